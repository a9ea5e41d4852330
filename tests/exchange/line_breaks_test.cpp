/*
 * Tests the conversion between line breaks and the <BR> and <BRR> markers used in exchange files,
 * and the derivation of a paired XML path from a table path. Every tag case must convert both
 * ways. Further checks show that only the exact markers are read, and that only the last extension
 * of the file name is replaced.
 */
#include <gtest/gtest.h>

#include "exchange/line_break_tags.h"
#include "exchange/xml_exchange.h"

namespace quorvel {
namespace {

struct TagCase {
  const char* name;
  std::string text;
  std::string tagged;
};

// Prints a case by name only, since its texts hold control characters.
void PrintTo(const TagCase& c, std::ostream* out) {
  *out << c.name;
}

class LineBreakTags : public ::testing::TestWithParam<TagCase> {};

// Each case must convert both ways, so every tagged form is exactly what LineBreaksToTags
// produces, with CR LF written as <BR> and a lone LF as <BRR>.
TEST_P(LineBreakTags, WritesMarkersAndReadsThemBack) {
  EXPECT_EQ(LineBreaksToTags(GetParam().text), GetParam().tagged);
  EXPECT_EQ(TagsToLineBreaks(GetParam().tagged), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, LineBreakTags,
                         ::testing::Values(TagCase{"Empty", "", ""}, TagCase{"Plain", "plain", "plain"},
                                           TagCase{"Both", "A\r\nB\nC", "A<BR>B<BRR>C"},
                                           TagCase{"TwoCrLf", "\r\n\r\n", "<BR><BR>"},
                                           TagCase{"TwoLf", "\n\n", "<BRR><BRR>"},
                                           // CR LF is taken first, so CR CR LF keeps its first CR.
                                           TagCase{"CrCrLf", "a\r\r\nb", "a\r<BR>b"},
                                           TagCase{"LoneCr", "lone\rcr", "lone\rcr"},
                                           TagCase{"CrLfLf", "\r\n\n", "<BR><BRR>"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TagsToLineBreaks, ReplacesMarkersATextHeldItself) {
  EXPECT_EQ(TagsToLineBreaks("x<BRR>y<BR>z"), "x\ny\r\nz");
  // Only the exact markers: letter case matters, and a half marker stays.
  EXPECT_EQ(TagsToLineBreaks("<br><Br><BR<BRRR><BR>>"), "<br><Br><BR<BRRR>\r\n>");
  // "<BRR>" first: "<BR<BRR>>" does not become a "<BR>" once its middle is replaced.
  EXPECT_EQ(TagsToLineBreaks("<BR<BRR>>"), "<BR\n>");
}

struct PathCase {
  const char* name;
  std::string table;
  std::string withoutExtension;
  std::string xml;
};

void PrintTo(const PathCase& c, std::ostream* out) {
  *out << c.name;
}

class TablePaths : public ::testing::TestWithParam<PathCase> {};

// Only the last extension is cut. A dot in a folder name is no extension, an upper-case extension
// goes too, and a name that is only an extension leaves the folder path ending in its slash.
TEST_P(TablePaths, ReplaceOnlyTheLastExtensionOfTheName) {
  EXPECT_EQ(PathWithoutExtension(GetParam().table), GetParam().withoutExtension);
  EXPECT_EQ(PairedXmlPath(GetParam().table), GetParam().xml);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, TablePaths,
    ::testing::Values(PathCase{"Table", "/game/texts.std", "/game/texts", "/game/texts.xml"},
                      PathCase{"TwoDots", "/game/texts.en.std", "/game/texts.en", "/game/texts.en.xml"},
                      PathCase{"DotInFolder", "/game.v2/texts", "/game.v2/texts", "/game.v2/texts.xml"},
                      PathCase{"Relative", "texts.STD", "texts", "texts.xml"},
                      PathCase{"OnlyExtension", "/game/.std", "/game/", "/game/.xml"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel
