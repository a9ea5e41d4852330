#include "memory/similarity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace quorvel::memory {
namespace {

TEST(Similarity, TableOfTexts) {
  struct Case {
    const char* a;
    const char* b;
    int score;
  } cases[] = {
      {"Open the old door", "Open the old door", 100},
      {"Open the old door", "open the OLD door", 99},    // case alone
      {"Open the old door", "Open  the old door ", 99},  // spacing alone
      {"Žluťoučký kůň", "Zlutoucky kun", 99},            // diacritics alone
      {"Open the old door", "Open the new door", 75},    // one word of four replaced
      {"Open the old door", "Open the door", 75},        // one of four deleted
      {"Sell the rusty sword", "Sell the sword", 75},
      {"Legion", "Legie", 0},
      {"one two three", "one two four", 67},  // 66.7 rounds up
      {"a b c d e f", "a b c x y z", 50},
      {"", "", 100},
      {"", "word", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Similarity(c.a, c.b), c.score) << c.a << " | " << c.b;
    EXPECT_EQ(Similarity(c.b, c.a), c.score) << "swapped: " << c.a << " | " << c.b;
  }
}

TEST(Similarity, RoundsHalfUpAndOnlyIdenticalTextsReach100) {
  EXPECT_EQ(ScoreOf(81, 200, 200, false), 60);  // 59.5
  EXPECT_EQ(ScoreOf(82, 200, 200, false), 59);
  EXPECT_EQ(ScoreOf(1, 300, 300, false), 99);  // 99.67 would round to 100
  EXPECT_EQ(ScoreOf(0, 4, 4, false), 99);
  EXPECT_EQ(ScoreOf(0, 4, 4, true), 100);
}

// The index skips every pair that needs more edits than this; a bound one too tight would hide
// suggestions, one too loose would only cost time.
TEST(Similarity, MaxDistanceIsTheLastDistanceThatReachesTheMinimum) {
  for (int minimum : {1, 50, 60, 75, 99})
    for (std::size_t longest = 1; longest <= 400; ++longest) {
      const std::size_t max = MaxDistanceFor(longest, minimum);
      EXPECT_GE(ScoreOf(max, longest, longest, false), minimum) << longest;
      if (max < longest) {
        EXPECT_LT(ScoreOf(max + 1, longest, longest, false), minimum) << longest;
      }
    }
}

TEST(WordEditDistance, CountsWholeWordsAndStopsPastTheLimit) {
  const std::vector<std::uint32_t> a = {1, 2, 3, 4, 5}, b = {1, 3, 4, 6, 5, 7}, none;
  EXPECT_EQ(WordEditDistance(a, b, 10), 3u);
  EXPECT_EQ(WordEditDistance(b, a, 10), 3u);
  EXPECT_EQ(WordEditDistance(a, a, 0), 0u);
  EXPECT_EQ(WordEditDistance(a, none, 10), 5u);
  EXPECT_GT(WordEditDistance(a, b, 2), 2u);
}

// The distance is computed within a band around the diagonal and given up on past the limit;
// within the limit it must be the plain table's answer, beyond it anything beyond the limit.
TEST(WordEditDistance, AgreesWithThePlainTableOnRandomSequences) {
  const auto plain = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::vector<std::vector<std::size_t>> t(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) t[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) t[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
      for (std::size_t j = 1; j <= b.size(); ++j)
        t[i][j] =
            std::min({t[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1), t[i - 1][j] + 1, t[i][j - 1] + 1});
    return t[a.size()][b.size()];
  };
  std::mt19937 random(11);
  for (int round = 0; round < 3000; ++round) {
    // Few distinct words, and the second sequence often an edited copy of the first, so that
    // distances near every limit come up.
    const std::uint32_t alphabet = 2 + random() % 6;
    std::vector<std::uint32_t> a(random() % 25), b;
    for (std::uint32_t& word : a) word = random() % alphabet;
    if (random() % 2) {
      b = a;
      for (std::uint32_t edits = random() % 8; edits > 0; --edits) {
        const std::size_t at = b.empty() ? 0 : random() % (b.size() + 1);
        switch (random() % 3) {
          case 0:
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), random() % alphabet);
            break;
          case 1:
            if (at < b.size()) b.erase(b.begin() + static_cast<std::ptrdiff_t>(at));
            break;
          default:
            if (at < b.size()) b[at] = random() % alphabet;
        }
      }
    } else {
      b.resize(random() % 25);
      for (std::uint32_t& word : b) word = random() % alphabet;
    }
    const std::size_t expected = plain(a, b);
    for (std::size_t limit = 0; limit <= std::max(a.size(), b.size()) + 1; ++limit) {
      const std::size_t got = WordEditDistance(a, b, limit);
      if (expected <= limit)
        ASSERT_EQ(got, expected) << "round " << round << ", limit " << limit;
      else
        ASSERT_GT(got, limit) << "round " << round << ", limit " << limit;
    }
  }
}

// The plain table in two rows, for sequences too long for a whole table.
std::size_t PlainDistance(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  std::vector<std::size_t> previous(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j)
      row[j] = std::min({previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1), previous[j] + 1, row[j - 1] + 1});
    std::swap(previous, row);
  }
  return previous[b.size()];
}

std::vector<std::uint32_t> RandomWords(std::size_t count, std::mt19937& random) {
  std::vector<std::uint32_t> words(count);
  for (std::uint32_t& word : words) word = random() % 5000;
  return words;
}

// Long texts: a few edits in a text of hundreds of thousands of words settle at once, and texts
// that differ more than one comparison may afford get the cost of a real alignment, never less
// than the distance.
TEST(WordEditDistance, LongTextsAreComparedWithinBoundedWork) {
  std::mt19937 random(5);
  const std::vector<std::uint32_t> a = RandomWords(300000, random);
  std::vector<std::uint32_t> b = a;
  b[10] = 9999;
  b.erase(b.begin() + 150000);
  b.insert(b.begin() + 200000, 9998);
  b[b.size() - 3] = 9997;
  EXPECT_EQ(WordEditDistance(a, b, MaxDistanceFor(a.size())), 4u);
  EXPECT_GT(WordEditDistance(b, a, 3), 3u);

  struct Case {
    const char* name;
    std::size_t words;
    std::size_t replaced, inserted, deleted;
  } cases[] = {
      // Replacements keep the alignment on its diagonal: the band finds the exact distance.
      {"scattered replacements", 12000, 2500, 0, 0},
      // Insertions and deletions make it wander off it.
      {"insertions and deletions", 12000, 500, 900, 900},
      // So far apart in length that no band fits the budget.
      {"lengths far apart", 6000, 50, 0, 2800},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint32_t> x = RandomWords(c.words, random);
    std::vector<std::uint32_t> y = x;
    for (std::size_t n = 0; n < c.replaced; ++n) y[random() % y.size()] = 6000 + random() % 100;
    for (std::size_t n = 0; n < c.inserted; ++n)
      y.insert(y.begin() + static_cast<std::ptrdiff_t>(random() % y.size()), 7000 + random() % 100);
    for (std::size_t n = 0; n < c.deleted; ++n)
      y.erase(y.begin() + static_cast<std::ptrdiff_t>(random() % y.size()));
    const std::size_t expected = PlainDistance(x, y);
    const std::size_t limit = MaxDistanceFor(std::max(x.size(), y.size()), 1);
    const std::size_t got = WordEditDistance(x, y, limit);
    EXPECT_GE(got, expected) << c.name;
    if (c.inserted == 0 && c.deleted == 0) {
      EXPECT_EQ(got, expected) << c.name;
    }
  }
}

}  // namespace
}  // namespace quorvel::memory
