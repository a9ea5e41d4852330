// Finding text in a table's originals and translations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/unt_translation.h"

namespace quorvel::search {

class TextFolder;

enum class Field { Original, Translation, Both };

// "original", "translation" or "both"; nullopt for anything else.
std::optional<Field> FieldNamed(std::string_view name);

struct Query {
  std::string text;
  Field in = Field::Both;
  // Exact text: case and diacritics both count. Otherwise both are ignored (see fold.h).
  bool matchCase = false;
  // The translators' notes are searched too, whatever `in` says.
  bool notes = false;
};

// Tells whether texts contain the query's text.
class Matcher {
 public:
  explicit Matcher(const Query& query, TextFolder* folder = nullptr);

  // Whether `text` (valid UTF-8) contains the query's text.
  bool Contains(std::string_view text);
  // Whether the entry's original or translation, as the query's field says, or its note when the
  // query looks at notes, contains it. An entry without a translation has the empty text there.
  bool Matches(const TMainFile& file, const TMainEntry& entry);

  const Query& CurrentQuery() const { return query_; }
  // The text looked for, folded unless the case counts.
  const std::string& Needle() const { return needle_; }

 private:
  bool Holds(std::string_view text) const;

  Query query_;
  TextFolder& folder_;
  std::string needle_;
  std::string buffer_;
  // Made once for the needle: texts are many and short, so no per-text setup.
  std::optional<std::boyer_moore_horspool_searcher<std::string::const_iterator>> searcher_;
};

// Walks over more entries than this are shared among threads.
inline constexpr std::size_t kEntriesPerThread = 100000;

// The folded originals of one table in one block, so that searching every original is one pass
// over memory. Built once per table (originals never change); searching it costs no folding.
class FoldedOriginals {
 public:
  // With a `folder` the work stays on the calling thread.
  explicit FoldedOriginals(const TMainFile& file, TextFolder* folder = nullptr,
                           std::size_t entriesPerThread = kEntriesPerThread);
  // Sets flags[id] for every entry whose folded original contains `foldedNeedle`.
  void MarkMatches(std::string_view foldedNeedle, std::vector<std::uint8_t>& flags) const;
  std::size_t Entries() const { return starts_.empty() ? 0 : starts_.size() - 1; }

 private:
  std::string text_;                 // folded originals, each followed by a zero byte
  std::vector<std::size_t> starts_;  // where each entry's text starts; one more for the end
};

// One flag per entry held (1: it matches), in ID order. `originals`, when given, must have been
// built from `file`; it only serves queries that ignore case. Without it, large tables are
// searched on several threads.
std::vector<std::uint8_t> MatchFlags(const TMainFile& file, const Query& query,
                                     const FoldedOriginals* originals = nullptr,
                                     std::size_t entriesPerThread = kEntriesPerThread);

}  // namespace quorvel::search
