/*
 * Checks that TextFolder turns text into a lowercase form without diacritics for matching. Latin
 * letters lose both case and marks, while other scripts only lose case. Malformed UTF-8 becomes
 * the replacement character, and FoldAppend adds its result to an existing string.
 */
#include "search/fold.h"

#include <gtest/gtest.h>

namespace quorvel::search {
namespace {

TEST(Fold, IgnoresCaseAndDiacriticsOfEveryLatinScript) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"Plain ASCII 123 !?", "plain ascii 123 !?"},
      {"Žluťoučký kůň", "zlutoucky kun"},
      {"PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ", "prilis zlutoucky kun"},
      {"Łódź", "lodz"},
      {"Søren Ærø", "soren aero"},
      {"Đorđe", "dorde"},
      {"Straße", "strasse"},
      {"ÉCOLE Über ñandú", "ecole uber nandu"},
      {"Z\xCC\x8Clutoučky\xCC\x81", "zlutoucky"},    // combining caron and acute
      {"Ελλάδα 日本", "ελλάδα 日本"},                // other scripts only lose their case
      {"\xF0\x9F\x98\x80 a", "\xF0\x9F\x98\x80 a"},  // beyond the basic plane
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},  // malformed: U+FFFD
  };
  TextFolder folder;
  for (const Case& c : cases) {
    EXPECT_EQ(folder.Fold(c.in), c.out) << c.in;
    // Folding the same text a second time must give the same answer, so whatever the folder keeps
    // between calls cannot change its output.
    EXPECT_EQ(folder.Fold(c.in), c.out) << c.in << " (from the table)";
  }
}

TEST(Fold, AppendsToWhatIsThere) {
  std::string out = "x";
  SharedFolder().FoldAppend("ÁB", out);
  EXPECT_EQ(out, "xab");
}

}  // namespace
}  // namespace quorvel::search
