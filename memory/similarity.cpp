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
  // One row of the table, over the shorter sequence; a row whose smallest cell is beyond the
  // limit ends the walk, since no later row can come back under it.
  thread_local std::vector<std::size_t> row;
  row.resize(n + 1);
  for (std::size_t j = 0; j <= n; ++j) row[j] = j;
  for (std::size_t i = 1; i <= m; ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    std::size_t smallest = row[0];
    const std::uint32_t word = a[i - 1];
    for (std::size_t j = 1; j <= n; ++j) {
      const std::size_t above = row[j];
      const std::size_t cost = diagonal + (word == b[j - 1] ? 0 : 1);
      row[j] = std::min({cost, above + 1, row[j - 1] + 1});
      diagonal = above;
      smallest = std::min(smallest, row[j]);
    }
    if (smallest > limit) return limit + 1;
  }
  return row[n];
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
    for (std::string_view w : words)
      out.push_back(ids.emplace(w, static_cast<std::uint32_t>(ids.size())).first->second);
    return out;
  };
  const std::vector<std::uint32_t> idsA = idsOf(wordsA), idsB = idsOf(wordsB);
  const std::size_t longest = std::max(idsA.size(), idsB.size());
  return ScoreOf(WordEditDistance(idsA, idsB, longest), idsA.size(), idsB.size(), a == b);
}

}  // namespace quorvel::memory
