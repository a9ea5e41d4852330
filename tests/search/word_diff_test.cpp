/*
 * Tests ChangedWords, which compares an old and a new text word by word and returns spans into the
 * old text for the words it marks as changed. The cases expect words that are only added to count
 * for nothing. They expect any kind of white space to separate words alike. The Changed helper
 * turns the spans back into the old text's words, so most cases compare readable strings. The last
 * two tests check raw byte offsets and texts longer than kMaxComparedWords.
 */
#include "search/word_diff.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::search {
namespace {

// The changed words of `before`, joined by "|".
std::string Changed(std::string_view before, std::string_view after) {
  std::string out;
  for (const WordSpan& span : ChangedWords(before, after)) {
    if (!out.empty()) out += '|';
    // Spans are byte offsets into `before`, so substr recovers each word exactly as it stands
    // there, punctuation included.
    out.append(before.substr(span.offset, span.length));
  }
  return out;
}

TEST(ChangedWords, Cases) {
  struct Case {
    const char* before;
    const char* after;
    const char* changed;
  } cases[] = {
      {"You have %d gold", "You have %d gold", ""},
      {"You have %d gold", "You have %d silver", "gold"},
      {"You have %d gold", "You now have %d gold", ""},  // only words added
      {"Kill the wolf and the bear", "Kill the bear", "wolf|and|the"},
      {"The old text", "", "The|old|text"},
      {"", "A new text", ""},
      {"a b a b", "b a b a", "a"},                   // one word of the longest common sequence is left over
      {"Tab\tand\r\nbreaks", "Tab and breaks", ""},  // white space of any kind separates alike
      {"Meč  krále", "Meč královny", "krále"},
      {"same words, other punctuation.", "same words other punctuation", "words,|punctuation."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Changed(c.before, c.after), c.changed) << c.before << " / " << c.after;
}

TEST(ChangedWords, SpansPointIntoTheOldText) {
  const std::string before = "  Find the   sword ";
  const std::vector<WordSpan> spans = ChangedWords(before, "Find the shield");
  ASSERT_EQ(spans.size(), 1u);
  // "sword" starts after two spaces, "Find", one space, "the" and three spaces: 2 + 4 + 1 + 3 + 3
  // = 13.
  EXPECT_EQ(spans[0].offset, 13u);
  EXPECT_EQ(spans[0].length, 5u);
}

TEST(ChangedWords, HugeTextsKeepTheirCommonEnds) {
  std::string before = "start";
  std::string after = "start";
  // Both texts share "start" and "end", and every word between differs. So every middle word of
  // `before` is expected as changed, the first being "a0", even past kMaxComparedWords.
  for (std::size_t i = 0; i < kMaxComparedWords + 10; ++i) {
    before += " a" + std::to_string(i);
    after += " b" + std::to_string(i);
  }
  before += " end";
  after += " end";
  const std::vector<WordSpan> spans = ChangedWords(before, after);
  ASSERT_EQ(spans.size(), kMaxComparedWords + 10);
  EXPECT_EQ(before.substr(spans.front().offset, spans.front().length), "a0");
}

}  // namespace
}  // namespace quorvel::search
