// Replacing text in translations the way the editor's find matches it: letter case and
// diacritics ignored unless the case must match, optionally whole words only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::search {
class TextFolder;
}

namespace quorvel::project {

struct ReplaceQuery {
  std::string find;  // not empty
  std::string replacement;
  bool matchCase = false;
  bool wholeWords = false;
};

class TextReplacer {
 public:
  // `folder` folds the texts when the case is ignored (null: the calling thread's).
  explicit TextReplacer(ReplaceQuery query, search::TextFolder* folder = nullptr);
  // `text` (valid UTF-8) with every match replaced, left to right, none overlapping; nullopt
  // when nothing matched. The replacement is taken as written.
  std::optional<std::string> Replace(std::string_view text);
  // How many matches the last Replace replaced.
  std::size_t LastCount() const { return lastCount_; }

 private:
  bool AtWordEdges(std::string_view text, std::size_t begin, std::size_t end) const;

  ReplaceQuery query_;
  search::TextFolder* folder_;
  std::string needle_;
  std::string folded_;
  std::vector<std::size_t> origin_;  // per byte of folded_: where its character starts in the text
  std::size_t lastCount_ = 0;
};

}  // namespace quorvel::project
