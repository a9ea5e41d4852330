// Replacing in a translation as the editor's find matches: case and diacritics ignored unless
// the case must match, whole words on request.
#include <gtest/gtest.h>

#include "project/text_replace.h"

namespace quorvel {
namespace {

TEST(TextReplacer, ReplacesWhatTheFindWouldMatch) {
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    bool matchCase;
    bool wholeWords;
    const char* want;  // null: nothing matches
    std::size_t count;
  };
  const std::vector<Case> cases = {
      {"Legie a legie", "legie", "Legion", false, false, "Legion a Legion", 2},
      {"Legie a legie", "legie", "Legion", true, false, "Legie a Legion", 1},
      // Diacritics ignored: the whole accented characters are replaced, nothing half of one.
      {"Tábor LÉGIE", "legie", "Legie", false, false, "Tábor Legie", 1},
      {"Tábor LÉGIE", "legie", "Legie", true, false, nullptr, 0},
      {"legiemi a legie", "legie", "X", false, true, "legiemi a X", 1},
      {"legie, legie.", "legie", "X", false, true, "X, X.", 2},
      {"dalegie", "legie", "X", false, true, nullptr, 0},
      // The replacement holds the text looked for: replaced once, never again.
      {"aa", "a", "aa", true, false, "aaaa", 2},
      {"aa", "a", "aa", false, false, "aaaa", 2},
      {"čeština", "Č", "c", false, false, "ceština", 1},
      {"", "x", "y", false, false, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.find);
    project::TextReplacer replacer({c.find, c.replacement, c.matchCase, c.wholeWords});
    const std::optional<std::string> got = replacer.Replace(c.text);
    if (!c.want) {
      EXPECT_FALSE(got.has_value());
    } else {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, c.want);
    }
    EXPECT_EQ(replacer.LastCount(), c.count);
  }
}

}  // namespace
}  // namespace quorvel
