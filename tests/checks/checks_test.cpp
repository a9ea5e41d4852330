/*
 * Drives CheckEntry through table-driven cases. Each case holds an original, a translation, the
 * save code page, the ASCII flag and the exact warnings expected. For each case the warnings must
 * match in count, in order, in kind, in their English text from cli::WarningText and in their byte
 * spans into the translation. HasWarnings must then agree with whether any warnings were expected.
 * The suites group cases by check: clean pairs, lost characters, line breaks, placeholders,
 * spacing, and one entry that draws every kind and so fixes their output order.
 */
#include "checks/checks.h"

#include <gtest/gtest.h>

#include <ostream>

#include "cli/messages.h"

namespace quorvel::checks {
namespace {

using Kind = WarningKind;

// One expected warning. Positions are byte spans into the translation's UTF-8, so a two-byte
// letter such as 'ñ' has length 2.
struct Expected {
  Kind kind;
  std::string message;
  std::vector<Span> positions;
};

// A test case. codePage is a name handed to CodePage::ForName and defaults to windows-1250. ascii
// selects the ASCII save mode, in which folding diacritics is intended rather than reported.
struct Case {
  const char* name;
  std::string original;
  std::string translation;
  std::vector<Expected> warnings;
  const char* codePage = "windows-1250";
  bool ascii = false;
};

// Lets gtest name a failing case by its name field instead of dumping its strings.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class CheckEntryCases : public testing::TestWithParam<Case> {};

TEST_P(CheckEntryCases, FindsExactlyTheseWarnings) {
  const Case& c = GetParam();
  const std::vector<Warning> got =
      CheckEntry(c.original, c.translation, SaveSettings{CodePage::ForName(c.codePage), c.ascii});
  // ASSERT stops the test on a count mismatch, so the loop below never indexes past either vector.
  ASSERT_EQ(got.size(), c.warnings.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, c.warnings[i].kind) << i;
    // The tool's English wording shows every field of the warning's data.
    const std::string message = cli::WarningText(got[i]);
    EXPECT_EQ(message, c.warnings[i].message) << i;
    // The message is printed on a span mismatch, because the spans alone do not show which warning
    // failed.
    EXPECT_EQ(got[i].positions, c.warnings[i].positions) << message;
  }
  // HasWarnings, given the same settings, must say yes exactly when at least one warning was
  // expected.
  EXPECT_EQ(HasWarnings(c.original, c.translation, SaveSettings{CodePage::ForName(c.codePage), c.ascii}),
            !c.warnings.empty());
}

// Czech text whose letters all exist in windows-1250, so it loses nothing in that page; the ASCII
// cases fold it instead.
const std::string kCs = "Příliš žluťoučký kůň";

// Pairs that must draw no warning. An empty translation is skipped even when the original has a
// placeholder, a break and a leading space. \r\n, \r and \n each count as one break. A '%'
// followed by a space, or doubled, is no conversion. Positional and brace placeholders may be
// reordered, and doubled braces are literal.
INSTANTIATE_TEST_SUITE_P(
    Clean, CheckEntryCases,
    testing::Values(Case{"PlainText", "Hello", "Ahoj", {}}, Case{"CzechIn1250", "Horse", kCs, {}},
                    Case{"EmptyTranslationIsNotChecked", " %d\n", "", {}},
                    Case{"SameBreaksWrittenDifferently", "a\r\nb\rc", "a\nb\nc", {}},
                    Case{"CrLfBeforeTheEndIsSpaceBothWays", "Hello\r\n", "Ahoj\n", {}},
                    Case{"PercentWithSpaceIsNoConversion", "100% sure", "100% jistě", {}},
                    Case{"DoublePercentIsNoConversion", "%%d done", "hotovo %%", {}},
                    Case{"ReorderedPositionalConversions", "%1$s of %2$s", "%2$s z %1$s", {}},
                    Case{"ReorderedBraceFields", "{0} and {name:N2}", "{name:N2} a {0}", {}},
                    Case{"DoubledBracesAreNoFields", "{{0}} left", "zbývá {{1}}", {}},
                    Case{"Utf8LosesNothing", "Señor", "Señor → Øl 日本", {}, "utf-8"},
                    Case{"EnyeHeldIn1252", "Señor", "Señor Øl", {}, "windows-1252"}));

// Spans are byte offsets into the translation. In "Señor → Øl 日本", 'ñ' sits at 2 with length 2,
// '→' at 7 with 3, 'Ø' at 11 with 2, and '日' and '本' at 15 and 18 with 3 each. A character is
// named once in the message but marked at each occurrence. The page decides what is lost:
// windows-1252 keeps 'í' and 'š' but not 'ř', and in ASCII mode 'ñ' in "kůň ñ" is still reported
// at byte 6.
INSTANTIATE_TEST_SUITE_P(
    LostCharacters, CheckEntryCases,
    testing::Values(Case{"EveryCharacterNamedOnceWithWhatItBecomes",
                         "Señor",
                         "Señor → Øl 日本",
                         {{Kind::LostCharacters,
                           "'ñ' will be saved as 'n', '→' as '?', 'Ø' as '?', '日' as '?', '本' as '?'",
                           {{2, 2}, {7, 3}, {11, 2}, {15, 3}, {18, 3}}}}},
                    Case{"RepeatedCharacterMarkedEachTime",
                         "x",
                         "ñañ",
                         {{Kind::LostCharacters, "'ñ' will be saved as 'n'", {{0, 2}, {3, 2}}}}},
                    Case{"BeyondTheBasicPlane",
                         "x",
                         "a😀",
                         {{Kind::LostCharacters, "'😀' will be saved as '?'", {{1, 4}}}}},
                    Case{"CzechLettersIn1252",
                         "x",
                         "Příliš",
                         {{Kind::LostCharacters, "'ř' will be saved as 'r'", {{1, 2}}}},
                         "windows-1252"},
                    Case{"CyrillicPage",
                         "x",
                         "Жř",
                         {{Kind::LostCharacters, "'ř' will be saved as 'r'", {{2, 2}}}},
                         "windows-1251"},
                    // ASCII mode: the folding of the thirty letters is intended, every other change is not.
                    Case{"AsciiModeFoldsCzechSilently", "x", kCs, {}, "windows-1250", true},
                    Case{"AsciiModeKeepsOtherLettersIn1250", "x", "ľä", {}, "windows-1250", true},
                    Case{"AsciiModeStillReportsOtherLosses",
                         "x",
                         "kůň ñ",
                         {{Kind::LostCharacters, "'ñ' will be saved as 'n'", {{6, 2}}}},
                         "windows-1250",
                         true},
                    Case{"AsciiModeIn1252FoldIsIntendedOtherwiseNot",
                         "x",
                         "čľ",
                         {{Kind::LostCharacters, "'ľ' will be saved as 'l'", {{2, 2}}}},
                         "windows-1252",
                         true}));

// A lone \r, a lone \n and \r\n each count as one break, so "a\rb\nc\r\nd" has 3. Spans mark only
// the translation's breaks, so there are none when it has none, while "a\nb\r\n" gets {1,1} and
// {3,2}. A trailing \r\n is also trailing white space, so the same bytes draw a Spacing warning
// too.
INSTANTIATE_TEST_SUITE_P(
    LineBreaks, CheckEntryCases,
    testing::Values(
        Case{"JoinedOnOneLine",
             "a\r\nb",
             "a b",
             {{Kind::LineBreaks, "Line breaks: 1 in the original, 0 here", {}}}},
        Case{"EachKindCountsOnce",
             "a\rb\nc\r\nd",
             "a\nb",
             {{Kind::LineBreaks, "Line breaks: 3 in the original, 1 here", {{1, 1}}}}},
        Case{"AddedBreaksArePointedAt",
             "ab",
             "a\nb\r\n",
             {{Kind::LineBreaks, "Line breaks: 0 in the original, 2 here", {{1, 1}, {3, 2}}},
              {Kind::Spacing, "Spacing: ends with white space, the original does not", {{3, 2}}}}}));

// Placeholders compare by their whole text, flags and width included, and as a multiset. Spans
// mark only the translation's extra placeholders, since missing ones have no place in it. In
// "Zlato: %s" the extra '%s' starts at byte 7; in "%s %d %s" the unmatched second '%s' starts at
// byte 6.
INSTANTIATE_TEST_SUITE_P(
    Placeholders, CheckEntryCases,
    testing::Values(
        Case{"ChangedConversion",
             "Gold: %d",
             "Zlato: %s",
             {{Kind::Placeholders, "Placeholders: '%d' missing here; '%s' not in the original", {{7, 2}}}}},
        Case{"FlagsAndWidthMatter",
             "%-5.2f",
             "%5.2f",
             {{Kind::Placeholders,
               "Placeholders: '%-5.2f' missing here; '%5.2f' not in the original",
               {{0, 5}}}}},
        Case{"CountedAsAMultiset",
             "%d of %d",
             "%d",
             {{Kind::Placeholders, "Placeholders: '%d' missing here", {}}}},
        Case{"AddedBraceField",
             "Gold",
             "{0} zlata",
             {{Kind::Placeholders, "Placeholders: '{0}' not in the original", {{0, 3}}}}},
        Case{"LengthModifiers", "%lld %hhx %zu", "%zu %hhx %lld", {}},
        // Each placeholder of the translation takes the first of the original's still free: the
        // second "%d" is the one missing, the second "%s" the one extra.
        Case{"RepeatsMatchInOrder",
             "%d %s %d",
             "%s %d %s",
             {{Kind::Placeholders, "Placeholders: '%d' missing here; '%s' not in the original", {{6, 2}}}}},
        Case{"EveryRepeatMatched", "%d%s%d%s%d", "%s%d%s%d%d", {}}));

// Only whether each end is white space is compared. Spans mark the translation's white space at an
// end, so a dropped leading space has no span. U+00A0 counts as white space and takes 2 bytes. A
// translation of only white space gets a single span {0,2} covering both ends, and the two
// findings are joined by "; ".
INSTANTIATE_TEST_SUITE_P(
    Spacing, CheckEntryCases,
    testing::Values(
        Case{"LeadingSpaceDropped",
             " Hello",
             "Ahoj",
             {{Kind::Spacing, "Spacing: does not start with white space, the original does", {}}}},
        Case{"TrailingSpaceAdded",
             "Hello",
             "Ahoj ",
             {{Kind::Spacing, "Spacing: ends with white space, the original does not", {{4, 1}}}}},
        Case{"BothEnds",
             "Hi ",
             "\tAhoj",
             {{Kind::Spacing,
               "Spacing: starts with white space, the original does not; does not end with white space, the "
               "original does",
               {{0, 1}}}}},
        Case{"NoBreakSpaceIsWhiteSpace",
             "a",
             "\u00A0b",
             {{Kind::Spacing, "Spacing: starts with white space, the original does not", {{0, 2}}}}},
        Case{"OnlyWhiteSpace",
             "a",
             "  ",
             {{Kind::Spacing,
               "Spacing: starts with white space, the original does not; ends with white space, the original "
               "does not",
               {{0, 2}}}}}));

// In "Zlato: %s ñ " the '%s' is at byte 7, 'ñ' at 10 and the trailing space at 12. The warnings
// still come out in kind order, so 'ñ' is listed before the earlier '%s'.
INSTANTIATE_TEST_SUITE_P(
    Together, CheckEntryCases,
    testing::Values(Case{
        "OneOfEachKindInOrder",
        "Gold: %d\nok",
        "Zlato: %s ñ ",
        {{Kind::LostCharacters, "'ñ' will be saved as 'n'", {{10, 2}}},
         {Kind::LineBreaks, "Line breaks: 1 in the original, 0 here", {}},
         {Kind::Placeholders, "Placeholders: '%d' missing here; '%s' not in the original", {{7, 2}}},
         {Kind::Spacing, "Spacing: ends with white space, the original does not", {{12, 1}}}}}));

}  // namespace
}  // namespace quorvel::checks
