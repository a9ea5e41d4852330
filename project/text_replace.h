// Replacing text in translations the way the editor's find matches it: letter case and
// diacritics ignored unless the case must match, optionally whole words only.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::search {
class TextFolder;
}
namespace re2 {
class RE2;
}

namespace quorvel::project {

struct ReplaceQuery {
  std::string find;  // not empty
  std::string replacement;
  bool matchCase = false;
  bool wholeWords = false;
  // `find` is a regular expression (RE2's syntax, which runs in time linear in the text, so no
  // pattern a translator writes can hang the search); \0 to \9 in the replacement stand for
  // the match and its groups, \\ for a backslash.
  bool regex = false;
};

// Why a pattern is not a regular expression, for the front end to word.
class PatternError : public std::runtime_error {
 public:
  PatternError(std::string pattern, std::string reason)
      : std::runtime_error("Not a regular expression: " + reason),
        pattern_(std::move(pattern)),
        reason_(std::move(reason)) {}
  const std::string& Pattern() const { return pattern_; }
  const std::string& Reason() const { return reason_; }  // RE2's own words

 private:
  std::string pattern_;
  std::string reason_;
};

class TextReplacer {
 public:
  // `folder` folds the texts when the case is ignored (null: the calling thread's). Throws
  // PatternError for a regular expression RE2 refuses, or a replacement naming a group it
  // lacks.
  explicit TextReplacer(ReplaceQuery query, search::TextFolder* folder = nullptr);
  ~TextReplacer();
  TextReplacer(const TextReplacer&) = delete;
  TextReplacer& operator=(const TextReplacer&) = delete;

  // Whether `text` holds a match.
  bool Contains(std::string_view text);
  // `text` (valid UTF-8) with every match replaced, left to right, none overlapping; nullopt
  // when nothing matched. The replacement is taken as written.
  std::optional<std::string> Replace(std::string_view text);
  // How many matches the last Replace replaced.
  std::size_t LastCount() const { return lastCount_; }

 private:
  bool AtWordEdges(std::string_view text, std::size_t begin, std::size_t end) const;
  // The text searched: `text` itself when the case counts, else its folded form (origin_ maps
  // it back).
  std::string_view Searched(std::string_view text);
  // The next match in `searched` at or after `from`, whole characters of the text at word edges
  // when asked: its span in the text, and the groups' (regular expressions).
  bool NextMatch(std::string_view text, std::string_view searched, std::size_t& from,
                 std::vector<std::pair<std::size_t, std::size_t>>& spans);
  void AppendReplacement(std::string& out, std::string_view text,
                         const std::vector<std::pair<std::size_t, std::size_t>>& spans) const;

  ReplaceQuery query_;
  search::TextFolder* folder_;
  std::string needle_;
  std::string folded_;
  std::vector<std::size_t> origin_;  // per byte of folded_: where its character starts in the text
  std::size_t lastCount_ = 0;
  std::unique_ptr<re2::RE2> pattern_;
};

}  // namespace quorvel::project
