// Replacing in a translation as the editor's find matches: case and diacritics ignored unless
// the case must match, whole words on request.
#include "project/text_replace.h"

#include <gtest/gtest.h>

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

TEST(TextReplacer, RegularExpressionsReplaceWithTheirGroups) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    bool matchCase;
    bool wholeWords;
    const char* want;  // null: nothing matches
  };
  const std::vector<Case> cases = {
      {"Zlato: 10 a 20", "[0-9]+", "<\\0>", true, false, "Zlato: <10> a <20>"},
      {"Tábor Legie", "(\\S+) (\\S+)", "\\2 \\1", true, false, "Legie Tábor"},
      // Ignoring case and diacritics: the pattern's accented letters match either form, and a
      // group gives back the text as written.
      {"TÁBOR legie", "tábor (l\\w+)", "[\\1]", false, false, "[legie]"},
      {"tabor", "TÁBOR", "x", true, false, nullptr},
      {"a\\b", "\\\\", "\\\\\\\\", true, false, "a\\\\b"},
      // An expression that matches the empty text replaces nothing.
      {"abc", "x*", "-", true, false, nullptr},
      {"legie legiemi", "legie\\w*", "L", false, true, "L L"},
      {"(a)(b)", "\\(b\\)$", "", true, false, "(a)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
    project::TextReplacer replacer({c.pattern, c.replacement, c.matchCase, c.wholeWords, true});
    const std::optional<std::string> got = replacer.Replace(c.text);
    if (!c.want) {
      EXPECT_FALSE(got.has_value()) << *got;
      EXPECT_FALSE(replacer.Contains(c.text));
    } else {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, c.want);
      EXPECT_TRUE(replacer.Contains(c.text));
    }
  }
}

TEST(TextReplacer, ABadPatternOrAGroupItLacksIsRefusedWithRe2sReason) {
  for (const auto& [pattern, replacement] :
       std::vector<std::pair<const char*, const char*>>{{"(unclosed", ""}, {"a{2,1}", ""}, {"(a)", "\\2"}}) {
    SCOPED_TRACE(pattern);
    try {
      project::TextReplacer replacer({pattern, replacement, true, false, true});
      ADD_FAILURE() << "accepted";
    } catch (const project::PatternError& e) {
      EXPECT_EQ(e.Pattern(), pattern);
      EXPECT_FALSE(e.Reason().empty());
    }
  }
}

}  // namespace
}  // namespace quorvel
