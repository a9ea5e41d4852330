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

namespace {

// The most cells one comparison may fill (about a tenth of a second): two texts of a hundred
// thousand words that differ in a few words still settle at once, but a comparison of two
// long texts that wander far apart stops at the widest band this allows.
constexpr std::size_t kMostCells = std::size_t{1} << 24;

// The edit distance over the paths that keep within `below` diagonals under the main one and
// `above` over it (`a` the longer text, both bands reaching its end), or `cap` + 1 once every
// such path is sure to cost more than `cap`. Every cell outside the band counts as `cap` + 1.
std::size_t BandDistance(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
                         std::size_t below, std::size_t above, std::size_t cap) {
  const std::size_t m = a.size(), n = b.size();
  const std::size_t beyond = cap + 1;
  thread_local std::vector<std::size_t> row;
  row.assign(n + 1, beyond);
  for (std::size_t j = 0; j <= std::min(n, above); ++j) row[j] = std::min(j, beyond);
  for (std::size_t i = 1; i <= m; ++i) {
    const std::size_t first = i > below ? i - below : 0;
    const std::size_t last = std::min(n, i + above);
    std::size_t diagonal = first > 0 ? row[first - 1] : row[0];
    std::size_t left = beyond;  // the cell left of the band
    std::size_t smallest = beyond;
    std::size_t j = first;
    if (j == 0) {
      row[0] = left = smallest = std::min(i, beyond);
      j = 1;
    }
    const std::uint32_t word = a[i - 1];
    for (; j <= last; ++j) {
      const std::size_t up = row[j];
      const std::size_t value = std::min({diagonal + (word == b[j - 1] ? 0 : 1), up + 1, left + 1, beyond});
      diagonal = up;
      row[j] = left = value;
      smallest = std::min(smallest, value);
    }
    // Costs never fall along a path: a row beyond the cap ends the walk.
    if (smallest > cap) return beyond;
  }
  return row[n];
}

// The cost of the better of two plain alignments of `b` (the shorter) against `a`: word for word
// from the start and the rest of `a` deleted, or the same from the end. A real alignment, so
// never less than the distance, and linear: the answer for texts too far apart in length for
// any band.
std::size_t StraightAlignment(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
                              std::size_t limit) {
  const std::size_t shift = a.size() - b.size();
  std::size_t fromStart = shift, fromEnd = shift;
  for (std::size_t j = 0; j < b.size(); ++j) {
    fromStart += a[j] != b[j];
    fromEnd += a[shift + j] != b[j];
  }
  const std::size_t best = std::min(fromStart, fromEnd);
  return best > limit ? limit + 1 : best;
}

}  // namespace

std::size_t WordEditDistance(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
                             std::size_t limit) {
  if (a.size() < b.size()) std::swap(a, b);
  // Words both texts start or end with cost nothing: what is left between them is all that
  // needs comparing, so a long text with a few edits costs about its length.
  while (!b.empty() && a.front() == b.front()) {
    a = a.subspan(1);
    b = b.subspan(1);
  }
  while (!b.empty() && a.back() == b.back()) {
    a = a.first(a.size() - 1);
    b = b.first(b.size() - 1);
  }
  const std::size_t m = a.size(), n = b.size(), shift = m - n;
  if (shift > limit) return limit + 1;
  if (n == 0) return m;
  // A path that costs t at most never strays more than (t + shift) / 2 diagonals under the main
  // one nor (t - shift) / 2 over it, since it must come back to the end's diagonal. So a band
  // of about t diagonals settles every distance up to t, and t doubles until it does or the
  // limit is reached: the work is about the length times the distance, not the length squared.
  const auto bandFor = [shift](std::size_t t, std::size_t& below, std::size_t& above) {
    below = (t + shift + 1) / 2;
    above = (t - shift + 1) / 2;
  };
  for (std::size_t t = std::max<std::size_t>(shift, 8);; t *= 2) {
    t = std::min(t, limit);
    std::size_t below = 0, above = 0;
    bandFor(t, below, above);
    if (m * (below + above + 1) > kMostCells) {
      // Past what one comparison may cost: the best path within the widest band the budget
      // allows (never narrower than the ends need) is a real alignment, so its cost is an
      // upper bound, and the true distance where no path strays further.
      const std::size_t width = kMostCells / m;
      if (width <= shift) return StraightAlignment(a, b, limit);
      below = std::max(shift, (width + shift) / 2);
      above = width > below + 1 ? width - below - 1 : 0;
      return BandDistance(a, b, below, above, limit);
    }
    const std::size_t distance = BandDistance(a, b, below, above, t);
    if (distance <= t) return distance;
    if (t == limit) return limit + 1;
  }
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
