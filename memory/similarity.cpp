#include "memory/similarity.h"

#include <algorithm>
#include <unordered_map>

#include "search/fold.h"

namespace quorvel::memory {

namespace {
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

int ScoreOf(std::size_t distance, std::size_t m, std::size_t n, bool identical) {
  if (identical) return 100;
  const std::size_t longest = std::max(m, n);
  if (longest == 0) return 99;  // two blank texts that differ in their white space
  if (distance > longest) distance = longest;
  // Rounded half up in whole numbers: (200 × (M − d) + M) / 2M.
  const std::size_t score = (200 * (longest - distance) + longest) / (2 * longest);
  return static_cast<int>(std::min<std::size_t>(score, 99));
}

std::size_t MaxDistanceFor(std::size_t longest, int minimum) {
  // score >= minimum  ⇔  100 (M − d) / M >= minimum − 0.5  ⇔  d <= M (201 − 2 minimum) / 200
  if (minimum <= 0) return longest;
  const long long numerator = static_cast<long long>(longest) * (201 - 2LL * minimum);
  return numerator <= 0 ? 0 : static_cast<std::size_t>(numerator / 200);
}

std::size_t WordEditDistance(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
                             std::size_t limit) {
  if (a.size() < b.size()) std::swap(a, b);
  const std::size_t m = a.size(), n = b.size();
  if (m - n > limit) return limit + 1;
  if (n == 0) return m;
  // Only the cells within `band` of the diagonal can lie on a path that costs `band` or less, so
  // each row is computed there alone and every cell outside counts as `band` + 1. A row whose
  // smallest cell is beyond the limit ends the walk: no later row can come back under it.
  const std::size_t band = std::min(limit, m);
  const std::size_t beyond = band + 1;
  thread_local std::vector<std::size_t> row;
  row.resize(n + 1);
  for (std::size_t j = 0; j <= n; ++j) row[j] = j <= band ? j : beyond;
  for (std::size_t i = 1; i <= m; ++i) {
    const std::size_t first = i > band ? i - band : 1;
    const std::size_t last = std::min(n, i + band);
    if (first > last) return limit + 1;
    std::size_t diagonal = row[first - 1];
    // The cell left of the band: the first column while it is in reach, else out of it.
    std::size_t left = first == 1 && i <= band ? i : beyond;
    row[first - 1] = left;
    std::size_t smallest = left;
    const std::uint32_t word = a[i - 1];
    for (std::size_t j = first; j <= last; ++j) {
      const std::size_t above = row[j];
      const std::size_t value =
          std::min({diagonal + (word == b[j - 1] ? 0 : 1), above + 1, left + 1, beyond});
      diagonal = above;
      row[j] = value;
      left = value;
      smallest = std::min(smallest, value);
    }
    if (smallest > limit) return limit + 1;
  }
  return row[n] > limit ? limit + 1 : row[n];
}

void FoldedWords(std::string_view text, search::TextFolder& folder, std::string& folded,
                 std::vector<std::string_view>& words) {
  folded.clear();
  folder.FoldAppend(text, folded);
  words.clear();
  const std::string_view all(folded);
  std::size_t i = 0;
  while (i < all.size()) {
    while (i < all.size() && IsSpace(all[i])) ++i;
    const std::size_t start = i;
    while (i < all.size() && !IsSpace(all[i])) ++i;
    if (i > start) words.push_back(all.substr(start, i - start));
  }
}

int Similarity(std::string_view a, std::string_view b) {
  search::TextFolder& folder = search::SharedFolder();
  std::string foldedA, foldedB;
  std::vector<std::string_view> wordsA, wordsB;
  FoldedWords(a, folder, foldedA, wordsA);
  FoldedWords(b, folder, foldedB, wordsB);
  std::unordered_map<std::string_view, std::uint32_t> ids;
  const auto idsOf = [&](const std::vector<std::string_view>& words) {
    std::vector<std::uint32_t> out;
    out.reserve(words.size());
    for (std::string_view w : words)
      out.push_back(ids.emplace(w, static_cast<std::uint32_t>(ids.size())).first->second);
    return out;
  };
  const std::vector<std::uint32_t> idsA = idsOf(wordsA), idsB = idsOf(wordsB);
  const std::size_t longest = std::max(idsA.size(), idsB.size());
  return ScoreOf(WordEditDistance(idsA, idsB, longest), idsA.size(), idsB.size(), a == b);
}

}  // namespace quorvel::memory
