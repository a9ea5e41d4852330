/*
 * Checks the counts behind translation statistics: CountText splits words on white space and
 * counts characters without CR or LF, PercentOf rounds down, and CountTable sums only entries that
 * lack a real translation.
 */
#include "search/stats.h"

#include <gtest/gtest.h>

#include "support/exchange_fixtures.h"

namespace quorvel::search {
namespace {

TEST(CountText, WordsAndCharacters) {
  struct Case {
    const char* text;
    std::uint64_t words, characters;
  } cases[] = {
      {"", 0, 0},
      {"one", 1, 3},
      {"  two  words ", 2, 13},
      {"a\r\nb\nc", 3, 3},  // CR and LF are not characters, but they part words
      {"kůň\xC2\xA0"
       "běží",
       2, 8},  // no-break space is white space
      {"a\xE3\x80\x80"
       "b\tc",
       3, 5},  // ideographic space
      {"日本語", 1, 3},
      {"\xF0\x9F\x98\x80!", 1, 2},
  };
  for (const Case& c : cases) {
    const TextCounts counts = CountText(c.text);
    EXPECT_EQ(counts.words, c.words) << c.text;
    EXPECT_EQ(counts.characters, c.characters) << c.text;
  }
}

TEST(PercentOf, RoundsDown) {
  // A total of zero yields 0 instead of a division by zero.
  EXPECT_EQ(PercentOf(0, 0), 0);
  EXPECT_EQ(PercentOf(0, 3), 0);
  EXPECT_EQ(PercentOf(1, 3), 33);
  EXPECT_EQ(PercentOf(2, 3), 66);
  // 999 of 1000 is 99.9 percent, rounded down to 99, so 100 appears only when every entry is done.
  EXPECT_EQ(PercentOf(999, 1000), 99);
  EXPECT_EQ(PercentOf(1000, 1000), 100);
}

TEST(CountTable, CountsWhatIsLeft) {
  TMainFile file = test::TableOf({"Yellow horse", "a b c", "kůň", ""});
  file.SetString(1, "přeloženo");
  file.SetString(2, "");                     // an empty translation counts as none
  file.SetStandInString(0, "Yellow horse");  // nor does an import's stand-in
  const TableStats stats = CountTable(file);
  EXPECT_EQ(stats.entries, 4u);
  EXPECT_EQ(stats.translated, 1u);
  EXPECT_EQ(stats.untranslated, 3u);
  // Entries 0, 2 and 3 remain: "Yellow horse" gives 2 words and 12 characters, "kůň" gives 1 and
  // 3, and the empty one gives nothing, so 3 words and 15 characters.
  EXPECT_EQ(stats.untranslatedText.words, 3u);
  EXPECT_EQ(stats.untranslatedText.characters, 15u);
  EXPECT_EQ(stats.toReview, 0u);
  file.MarkForReview(1, "a b");
  // Marking one entry for review raises the review count from 0 to 1.
  EXPECT_EQ(CountTable(file).toReview, 1u);
}

}  // namespace
}  // namespace quorvel::search
