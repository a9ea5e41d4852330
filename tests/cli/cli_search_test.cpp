// quorvel-cli find and stats, run as a script runs them.
#include <gtest/gtest.h>

#include "support/exchange_fixtures.h"
#include "support/run_process.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::RunProcess;

// Path of the built tool, taken from the QUORVEL_CLI macro.
const std::string kCli = QUORVEL_CLI;

// A fresh temporary table of four entries, plus an XML file that translates entries 1 and 3. Each
// test builds its own copy, so one command's output cannot spoil the next test.
struct Files {
  test::TempDir dir;
  std::string table, xml;
  Files() {
    table = dir.Write("en.std", test::TableBuilder()
                                    .Text("Žluťoučký kůň")
                                    .Text("Tab\there\\back")
                                    .Text("two\r\nlines")
                                    .Text("nothing")
                                    .Build());
    // The file declares Windows-1250: "Kůň a<TAB>kůň" and "nic<BRR>dál".
    xml = dir.Write(
        "cs.xml", test::Document("<block ID=\"1\"><Translation>K\xF9\xF2 a\tk\xF9\xF2</Translation></block>"
                                 "<block ID=\"3\"><Translation>nic&lt;BRR&gt;d\xE1l</Translation></block>"));
  }
};

// One find call: the arguments that follow "find TABLE", where the word XML stands for the
// fixture's XML path, then the expected status and stdout.
struct FindCase {
  const char* name;
  std::vector<std::string> args;  // after "find TABLE"
  int exitCode;
  std::string out;
};

// Lets gtest name a failing parameter by its name instead of dumping its bytes.
void PrintTo(const FindCase& c, std::ostream* os) {
  *os << c.name;
}

class CliFind : public testing::TestWithParam<FindCase> {};

// Each output row is index, original and translation, separated by tabs and escaped. The table's
// bytes are read before and after the run to show that find never writes.
TEST_P(CliFind, PrintsMatchesAsGrepDoes) {
  const FindCase& c = GetParam();
  Files files;
  std::vector<std::string> args = {"find", files.table};
  // XML is swapped in here because the fixture's path exists only once Files is built.
  for (const std::string& a : c.args) args.push_back(a == "XML" ? files.xml : a);
  const std::string before = test::ReadAll(files.table);
  auto r = RunProcess(kCli, args);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(test::ReadAll(files.table), before);  // nothing is written
}

// Status 0 means a match, 1 means none, and 2 means a bad argument or file, as with grep. The
// translation column stays empty when no file supplies one. The <BRR> in entry 3 reads as a line
// break, which a query holding \n matches and the output writes as \n.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliFind,
    testing::Values(
        FindCase{"IgnoresCaseAndDiacritics", {"ZLUTOUCKY kun"}, 0, "0\tŽluťoučký kůň\t\n"},
        FindCase{"EscapesTabBackslashAndBreaks", {"e"}, 0, "1\tTab\\there\\\\back\t\n2\ttwo\\r\\nlines\t\n"},
        FindCase{"AppliesXmlInMemory",
                 {"kun", "XML"},
                 0,
                 "0\tŽluťoučký kůň\t\n1\tTab\\there\\\\back\tKůň a\\tkůň\n"},
        FindCase{"OnlyTranslations",
                 {"kun", "XML", "--in", "translation"},
                 0,
                 "1\tTab\\there\\\\back\tKůň a\\tkůň\n"},
        FindCase{"OnlyOriginals", {"NIC", "XML", "--in=original"}, 1, ""},
        FindCase{"TranslationLineBreak", {"nic\ndal", "XML"}, 0, "3\tnothing\tnic\\ndál\n"},
        FindCase{"MatchCase",
                 {"kůň", "XML", "--match-case"},
                 0,
                 "0\tŽluťoučký kůň\t\n1\tTab\\there\\\\back\tKůň a\\tkůň\n"},
        FindCase{"MatchCaseCountsDiacritics", {"kun", "--match-case"}, 1, ""},
        FindCase{"NothingMatches", {"zebra"}, 1, ""}, FindCase{"BadField", {"x", "--in", "notes"}, 2, ""},
        FindCase{"NoText", {}, 2, ""}, FindCase{"MissingXml", {"x", "/nonexistent/cs.xml"}, 2, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike stats, find reports a table that cannot be opened with status 2, using the file error's
// wording.
TEST(CliFind, MissingTableFailsWithStatus2) {
  auto r = RunProcess(kCli, {"find", "/nonexistent/x.std", "a"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "Cannot open file \"/nonexistent/x.std\". No such file or directory\n");
}

// Word and character counts cover untranslated entries only. With the XML, 2 of 4 entries are
// translated, giving 50 %, and the counts fall from 7 words and 41 characters to 4 and 21.
TEST(CliStats, CountsWhatIsLeft) {
  Files files;
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string out;
  } cases[] = {
      {{"stats", files.table},
       0,
       "entries: 4\ntranslated: 0 (0 %)\nuntranslated: 4\nuntranslated words: 7\n"
       "untranslated characters: 41\nto review: 0\n"},
      {{"stats", files.table, files.xml},
       0,
       "entries: 4\ntranslated: 2 (50 %)\nuntranslated: 2\nuntranslated words: 4\n"
       "untranslated characters: 21\nto review: 0\n"},
      {{"stats"}, 2, ""},
      {{"stats", files.table, "--bogus"}, 2, ""},
      {{"stats", "/nonexistent/x.std"}, 1, ""},
  };
  for (const Case& c : cases) {
    auto r = RunProcess(kCli, c.args);
    // The argument count in the message identifies which case failed.
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.size() << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

// With no entries the percentage still prints as 0 %, so a zero entry count must not reach the
// division.
TEST(CliStats, EmptyAndFullyTranslatedTables) {
  test::TempDir dir;
  const std::string empty = dir.Write("empty.std", test::TableBuilder().Build());
  auto r = RunProcess(kCli, {"stats", empty});
  EXPECT_EQ(r.out,
            "entries: 0\ntranslated: 0 (0 %)\nuntranslated: 0\nuntranslated words: 0\n"
            "untranslated characters: 0\nto review: 0\n");
  const std::string one = dir.Write("one.std", test::TableBuilder().Text("a").Build());
  const std::string xml =
      dir.Write("one.xml", test::Document("<block ID=\"0\"><Translation>b</Translation></block>"));
  r = RunProcess(kCli, {"stats", one, xml});
  EXPECT_EQ(r.out,
            "entries: 1\ntranslated: 1 (100 %)\nuntranslated: 0\nuntranslated words: 0\n"
            "untranslated characters: 0\nto review: 0\n");
  // An "export everything" file brings the originals of what it does not translate: those are
  // stored, but nothing is translated by them.
  const std::string everything = dir.Write(
      "all.xml", test::Document("<block ID=\"0\"><Original>a</Original><Translation></Translation></block>"));
  r = RunProcess(kCli, {"stats", one, everything});
  EXPECT_EQ(r.out,
            "entries: 1\ntranslated: 0 (0 %)\nuntranslated: 1\nuntranslated words: 1\n"
            "untranslated characters: 1\nto review: 0\n");
}

// The exact synopsis strings are matched, so a renamed option or command fails here.
TEST(CliHelp, CoversFindAndStats) {
  auto r = RunProcess(kCli, {"--help"});
  EXPECT_NE(r.out.find("find TABLE TEXT [FILE...] [--in original|translation|both] [--match-case]"),
            std::string::npos);
  EXPECT_NE(r.out.find("stats TABLE [FILE...]"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
