/*
 * Checks that WordBreaker follows Unicode default word boundaries: punctuation and spaces are
 * dropped, while apostrophes, inner dots and digit separators stay inside words. Each Word records
 * its offset, its length and whether it holds letters. A generated comparison makes sure the quick
 * path cuts text exactly as the ICU path does.
 */
#include "search/word_breaks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quorvel::search {

// Lives in the Word's own namespace, outside the anonymous one, so gtest finds it by
// argument-dependent lookup and prints failing words as {offset+length letters}.
void PrintTo(const Word& w, std::ostream* os) {
  *os << "{" << w.offset << "+" << w.length << (w.letters ? " letters}" : "}");
}

namespace {

// Turns each found Word back into its substring with WordText, so the cases compare plain strings.
std::vector<std::string> WordTexts(std::string_view text) {
  WordBreaker breaker;
  std::vector<Word> words;
  breaker.Find(text, words);
  std::vector<std::string> out;
  for (const Word& w : words) out.emplace_back(WordText(text, w));
  return out;
}

TEST(WordBreaks, CutsAsUnicodeDefaultWordBoundaries) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    V words;
  } cases[] = {
      {"", {}},
      {"  ,.!  ", {}},
      {"Žluťoučký kůň úpěl", {"Žluťoučký", "kůň", "úpěl"}},
      {"don't, e.g. l’homme", {"don't", "e.g", "l’homme"}},
      {"1,000.50 a 3;4", {"1,000.50", "a", "3;4"}},
      {"x12 abc_def _ __init__", {"x12", "abc_def", "__init__"}},
      {"„Legie“ – Ráchel…", {"Legie", "Ráchel"}},
      {"a:b %d {0} <b>tučně</b>", {"a", "b", "d", "0", "b", "tučně", "b"}},
      {"řádek\r\ndruhý\nřádek", {"řádek", "druhý", "řádek"}},
      {"Ελλάδα 日本語 кошка", {"Ελλάδα", "日本語", "кошка"}},  // through ICU
  };
  for (const Case& c : cases) EXPECT_EQ(WordTexts(c.text), c.words) << c.text;
}

TEST(WordBreaks, LetterFlagTellsWordsFromNumbers) {
  WordBreaker breaker;
  std::vector<Word> words;
  breaker.Find("abc 123 a1 1,5", words);
  ASSERT_EQ(words.size(), 4u);
  EXPECT_TRUE(words[0].letters);
  EXPECT_FALSE(words[1].letters);
  // "a1" holds a letter and counts as letters, while "1,5" stays one number.
  EXPECT_TRUE(words[2].letters);
  EXPECT_FALSE(words[3].letters);
}

// The quick path must cut every text it accepts exactly as ICU does.
TEST(WordBreaks, QuickPathAgreesWithIcuOnGeneratedTexts) {
  const std::vector<std::string> alphabet = {"a",  "Z", "é",  "ř", "Ů", "ß", "0", "7",  "_",  ".", "'",
                                             "’",  "‘", ",",  ";", ":", " ", " ", "\n", "\r", "-", "@",
                                             "\"", "/", "%",  "{", "}", "<", ">", "!",  "?",  "„", "“",
                                             "…",  "–", "\t", "#", "$", "&", "+", "·"};
  // A fixed seed makes every run generate the same 20000 texts, so a failure repeats.
  std::mt19937 random(12345);
  WordBreaker breaker;
  std::vector<Word> quick, icu;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    // Lengths run from 0 to 23, so the empty text is tried too.
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    breaker.Find(text, quick);
    breaker.FindWithIcu(text, icu);
    ASSERT_EQ(quick, icu) << "'" << text << "'";
  }
}

}  // namespace
}  // namespace quorvel::search
