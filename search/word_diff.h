// Which words of an English text a newer one no longer has: what a translator must look at
// when the text a translation was made for has changed.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quorvel::search {

struct WordSpan {
  std::size_t offset = 0;  // in bytes
  std::size_t length = 0;
};

// The words of `before` that are not in the longest common sequence of words it shares with
// `after`, in order, as byte spans of `before`. A word is a run of characters between white
// space (space, tab, CR, LF), compared byte for byte. Beyond kMaxComparedWords differing words
// on each side (after the common start and end are set aside) every differing word of `before`
// counts as changed, so that comparing two huge texts stays cheap.
std::vector<WordSpan> ChangedWords(std::string_view before, std::string_view after);

inline constexpr std::size_t kMaxComparedWords = 1000;

}  // namespace quorvel::search
