#include "memory/similarity.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quorvel::memory
