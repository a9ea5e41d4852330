/*
 * Finds the words an older text lost in a newer one. Both texts are cut into byte spans of
 * non-blank runs, and the shared leading and trailing words are set aside. The rest is compared
 * through a longest-common-subsequence table, and a walk of that table reports each word of
 * `before` left off the common sequence.
 */
#include "search/word_diff.h"

#include <algorithm>
#include <cstdint>

namespace quorvel::search {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Runs of blanks, and blanks at either end, make no empty words; an empty or all-blank text gives
// none.
std::vector<WordSpan> WordsOf(std::string_view text) {
  std::vector<WordSpan> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsSpace(text[i])) ++i;
    if (i > start) words.push_back({start, i - start});
  }
  return words;
}

}  // namespace

std::vector<WordSpan> ChangedWords(std::string_view before, std::string_view after) {
  const std::vector<WordSpan> a = WordsOf(before);
  const std::vector<WordSpan> b = WordsOf(after);
  auto same = [&](std::size_t i, std::size_t j) {
    return before.substr(a[i].offset, a[i].length) == after.substr(b[j].offset, b[j].length);
  };
  // The common start and end cost nothing to set aside, and are most of a small edit.
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && same(head, head)) ++head;
  std::size_t tail = 0;
  // Bounded by what head left, so head and tail never count the same word twice.
  while (tail < a.size() - head && tail < b.size() - head && same(a.size() - 1 - tail, b.size() - 1 - tail))
    ++tail;
  const std::size_t n = a.size() - head - tail;
  const std::size_t m = b.size() - head - tail;

  std::vector<WordSpan> changed;
  // Nothing of `before` lies between head and tail, so nothing was removed, even if `after` added
  // words.
  if (n == 0) return changed;
  // The table holds (n + 1) × (m + 1) counters, so past the limit the whole middle is reported
  // without building it.
  if (m == 0 || n > kMaxComparedWords || m > kMaxComparedWords) {
    changed.assign(a.begin() + static_cast<std::ptrdiff_t>(head),
                   a.end() - static_cast<std::ptrdiff_t>(tail));
    return changed;
  }
  // lcs[i][j]: the longest common sequence of the middle words of `before` from i and of
  // `after` from j.
  const std::size_t width = m + 1;
  std::vector<std::uint32_t> lcs((n + 1) * width, 0);
  // Filled from the end backwards, so each cell reads cells below and to the right that are
  // already known.
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      lcs[i * width + j] = same(head + i, head + j)
                               ? lcs[(i + 1) * width + j + 1] + 1
                               : std::max(lcs[(i + 1) * width + j], lcs[i * width + j + 1]);
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n) {
    if (j < m && same(head + i, head + j)) {
      ++i;
      ++j;
    } else if (j < m && lcs[i * width + j + 1] > lcs[(i + 1) * width + j]) {
      ++j;
    } else {
      changed.push_back(a[head + i]);
      ++i;
    }
  }
  return changed;
}

}  // namespace quorvel::search
