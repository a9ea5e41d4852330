// quorvel-cli check, and what the commands that write tables do about characters they lose.
#include <gtest/gtest.h>

#include "support/exchange_fixtures.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::Document;
using test::ReadAll;
using test::TableBuilder;
using test::TempDir;

// Runs the quorvel-cli binary at QUORVEL_CLI and returns its stdout, stderr and exit status.
test::ProcessResult RunCli(const std::vector<std::string>& args) {
  return test::RunProcess(QUORVEL_CLI, args);
}

// One XML block for the entry with this ID. The translation is inserted as written, so callers
// escape tags with '&lt;' and write non-ASCII letters as numeric character references.
std::string Block(int id, const std::string& translation) {
  return "<block ID=\"" + std::to_string(id) + "\"><Translation>" + translation + "</Translation></block>";
}

// Replaces every "$T" with the table's path.
std::string WithTable(std::string text, const std::string& table) {
  // Searching resumes just past the inserted path, so a path that itself contains "$T" is not
  // replaced again.
  for (std::size_t at = text.find("$T"); at != std::string::npos; at = text.find("$T", at + table.size()))
    text.replace(at, 2, table);
  return text;
}

// The table holds the originals in order. Each XML body becomes in0.xml, in1.xml and so on, passed
// after the table and before the options. Warnings go to stdout as "table:id: warning: ..."; the
// summary goes to stderr.
struct CheckCase {
  const char* name;
  std::vector<std::string> originals;
  std::vector<std::string> xmlBodies;  // one XML file each, imported in order
  std::vector<std::string> options;
  std::string out;  // "$T" stands for the table's path
  std::string err;
  int exitCode;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

class CliCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(CliCheck, PrintsWarningsSummaryAndStatus) {
  const CheckCase& c = GetParam();
  TempDir dir;
  TableBuilder builder;
  for (const std::string& text : c.originals) builder.Text(text);
  const std::string table = dir.Write("t.std", builder.Build());
  const std::string before = ReadAll(table);
  std::vector<std::string> args = {"check", table};
  for (std::size_t i = 0; i < c.xmlBodies.size(); ++i)
    args.push_back(dir.Write("in" + std::to_string(i) + ".xml", Document(c.xmlBodies[i])));
  args.insert(args.end(), c.options.begin(), c.options.end());
  const test::ProcessResult r = RunCli(args);
  EXPECT_EQ(r.out, WithTable(c.out, table));
  EXPECT_EQ(r.err, WithTable(c.err, table));
  EXPECT_EQ(r.exitCode, c.exitCode);
  EXPECT_EQ(ReadAll(table), before);  // check writes nothing
}

// Status 0 means no warnings, 1 means warnings, and 2 means a failure or usage error. Only
// translated entries are checked, so the untranslated 'Señor' draws nothing. Warnings from all
// files come out sorted by entry id, one line per kind. An entry that only reorders its markup
// draws nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliCheck,
    testing::Values(
        CheckCase{"NoTranslationsNoWarnings", {"Señor", "%d"}, {}, {}, "", "0 warnings in 0 entries\n", 0},
        CheckCase{"CleanTranslations",
                  {"Gold: %d", "Hello"},
                  {Block(0, "Zlato: %d") + Block(1, "Ahoj")},
                  {},
                  "",
                  "0 warnings in 0 entries\n",
                  0},
        CheckCase{"WarningsInIdOrderFromEveryFile",
                  {"one", "Gold: %d", "a\r\nb", "ok"},
                  {Block(2, "a b") + Block(1, "Zlato: %s"), Block(0, "Se&#241;or &#26085;")},
                  {},
                  "$T:0: warning: 'ñ' will be saved as 'n', '日' as '?'\n"
                  "$T:1: warning: Placeholders: '%d' missing here; '%s' not in the original\n"
                  "$T:2: warning: Line breaks: 1 in the original, 0 here\n",
                  "3 warnings in 3 entries\n",
                  1},
        CheckCase{"SeveralKindsInOneEntry",
                  {"Gold: %d"},
                  {Block(0, " Zlato: %s")},
                  {},
                  "$T:0: warning: Placeholders: '%d' missing here; '%s' not in the original\n"
                  "$T:0: warning: Spacing: starts with white space, the original does not\n",
                  "2 warnings in 1 entries\n",
                  1},
        CheckCase{"MarkupLostAddedOrMisspelt",
                  {"<b>Gold</b> [KEY]", "Two\\nlines", "[b]Big[/b] <i>axe</i>"},
                  {Block(0, "&lt;B&gt;Zlato&lt;/b&gt;") + Block(1, "Dva r&#225;dky") +
                   Block(2, "&lt;i&gt;sekera&lt;/i&gt; [b]velk&#225;[/b]")},
                  {},
                  "$T:0: warning: markup differs: '<b>', '[KEY]' missing; '<B>' added\n"
                  "$T:1: warning: markup differs: '\\n' missing\n",
                  "2 warnings in 2 entries\n",
                  1},
        CheckCase{"OtherCodePage",
                  {"x", "y"},
                  {Block(0, "Se&#241;or") + Block(1, "P&#345;&#237;li&#353;")},
                  {"--codepage", "windows-1252"},
                  "$T:1: warning: 'ř' will be saved as 'r'\n",
                  "1 warnings in 1 entries\n",
                  1},
        CheckCase{"Utf8LosesNothing",
                  {"x"},
                  {Block(0, "&#26085;&#241;")},
                  {"--codepage=utf-8"},
                  "",
                  "0 warnings in 0 entries\n",
                  0},
        CheckCase{"AsciiFoldingIsIntended",
                  {"x", "y"},
                  {Block(0, "k&#367;&#328;") + Block(1, "k&#367;&#328; &#241;")},
                  {"--ascii"},
                  "$T:1: warning: 'ñ' will be saved as 'n'\n",
                  "1 warnings in 1 entries\n",
                  1},
        CheckCase{"BadXmlIsAFailure",
                  {"x"},
                  {"<block"},
                  {},
                  "",
                  "error parsing attribute name\nLine: 2\n<strings><block</strings>\n",
                  2},
        CheckCase{"UnknownCodePageIsAUsageError",
                  {"x"},
                  {},
                  {"--codepage", "nope"},
                  "",
                  "quorvel-cli check: Unknown code page \"nope\"\nTry 'quorvel-cli --help'.\n",
                  2}));

// Failures are reported on stderr in their own words; only the status is compared exactly.
TEST(CliCheck, FailuresExitWithTwo) {
  TempDir dir;
  // A missing table file and a missing TABLE argument both end with status 2.
  test::ProcessResult r = RunCli({"check", dir.File("missing.std")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("missing.std"), std::string::npos) << r.err;
  r = RunCli({"check"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("check needs a TABLE"), std::string::npos) << r.err;
}

struct LossCase {
  const char* name;
  std::vector<std::string> command;  // "T" is the table, "D" its folder, "X" the XML file, "O" the output
  bool strict;
};

void PrintTo(const LossCase& c, std::ostream* os) {
  *os << c.name << (c.strict ? " strict" : "");
}

class CliSaveLosses : public testing::TestWithParam<LossCase> {};

// Originals count too: "Señor" is narrowed whether or not it is translated.
TEST_P(CliSaveLosses, WarnOrWithStrictWriteNothing) {
  const LossCase& c = GetParam();
  TempDir dir;
  // Entry 0's untranslated 'Señor' loses 'ñ', and entry 2's translation '日本' loses two more. That
  // gives 3 characters in 2 entries, first entry 0.
  const std::string table = dir.Write("t.std", TableBuilder().Text("Señor").Text("one").Text("two").Build());
  dir.Write("t.xml", Document(Block(2, "&#26085;&#26412;")));
  const std::string out = dir.File("out.std");
  std::vector<std::string> args;
  std::string target = table;
  for (const std::string& a : c.command) {
    if (a == "T") {
      args.push_back(table);
    } else if (a == "D") {
      args.push_back(dir.path());
    } else if (a == "X") {
      args.push_back(dir.File("t.xml"));
    } else if (a == "O") {
      // The output file gets earlier contents so a strict run can be shown to leave it untouched
      // and a normal run to replace it.
      dir.Write("out.std", "previous contents");
      args.push_back(out);
      // The file whose bytes are compared becomes the output instead of the table.
      target = out;
    } else {
      args.push_back(a);
    }
  }
  if (c.strict) args.push_back("--strict");
  const std::string targetBefore = ReadAll(target);
  const test::ProcessResult r = RunCli(args);
  const std::string message = target +
                              ": %s: 3 characters in 2 entries cannot be written in windows-1250 and will be "
                              "replaced (first: entry 0, 'ñ' → 'n').";
  // The message is built once with a "%s" slot, filled with "warning" or "error", so both forms
  // carry the same path and text.
  const std::size_t at = message.find("%s");
  const std::string warning = message.substr(0, at) + "warning" + message.substr(at + 2);
  const std::string error = message.substr(0, at) + "error" + message.substr(at + 2);
  // With --strict the status is 1, the error is followed by "Nothing written (--strict)." and the
  // target keeps its bytes. Without it the status is 0, stderr holds only the warning, and 'ñ' is
  // written as 'n'.
  if (c.strict) {
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(error + " Nothing written (--strict).\n"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(target), targetBefore);  // byte-identical
  } else {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, warning + "\n");
    EXPECT_NE(ReadAll(target), targetBefore);
    EXPECT_NE(ReadAll(target).find("Senor"), std::string::npos);
  }
}

// Import to another file and batch import run both with and without --strict. In-place import runs
// only with it, where the table itself must stay unchanged.
INSTANTIATE_TEST_SUITE_P(Commands, CliSaveLosses,
                         testing::Values(LossCase{"ImportToOther", {"import", "T", "X", "-o", "O"}, false},
                                         LossCase{"ImportToOther", {"import", "T", "X", "-o", "O"}, true},
                                         LossCase{"ImportInPlace", {"import", "T", "X"}, true},
                                         LossCase{"BatchImport", {"batch-import", "D", "-q"}, false},
                                         LossCase{"BatchImport", {"batch-import", "D", "-q"}, true}));

TEST(CliSaveLosses, SaveCountsOriginalsAndCleanTextSaysNothing) {
  TempDir dir;
  // In windows-1250, "日 ñ" loses both characters in entry 1, named by the first, '日' → '?'.
  const std::string lossy = dir.Write("lossy.std", TableBuilder().Text("ok").Text("日 ñ").Build());
  const std::string clean = dir.Write("clean.std", TableBuilder().Text("Příliš").Build());
  const std::string before = ReadAll(lossy);
  // --strict with losses exits 1 and leaves the file as it was.
  test::ProcessResult r = RunCli({"save", lossy, "--strict"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(ReadAll(lossy), before);
  r = RunCli({"save", lossy, "-o", dir.File("out.std")});
  EXPECT_EQ(r.exitCode, 0);
  // The warning names the file actually written, here the -o output.
  EXPECT_EQ(r.err, dir.File("out.std") +
                       ": warning: 2 characters in 1 entries cannot be written in windows-1250 and will be "
                       "replaced (first: entry 1, '日' → '?').\n");
  // 'Příliš' fits windows-1250 and the lossy table fits utf-8, so --strict passes silently in
  // both.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"save", clean, "--strict"},
                                               {"save", lossy, "--strict", "--codepage", "utf-8"}}) {
    r = RunCli(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
}

TEST(CliMarkup, ListsTheOriginalsMarkupOfTablesAndFolders) {
  TempDir dir;
  // The texts carry explicit ids 7, 8 and 9, which the listing reports as first entries.
  dir.Write("game/en/a.std", TableBuilder().Text("<b>A</b> [KEY]", 7).Text("plain", 8).Build());
  dir.Write("game/en/sub/b.std", TableBuilder().Text("[KEY] \\n %d", 9).Build());
  // markup walks the folder, subfolders included, and prints the originals' markup as
  // tab-separated kind, text, count and first id.
  const test::ProcessResult r = RunCli({"markup", dir.File("game")});
  // Kinds come in the order tag, bracket, escape, placeholder, with texts sorted within a kind.
  // '[KEY]' counts 2 across both tables with 7 first. The escape's backslash is printed doubled.
  EXPECT_EQ(r.out,
            "tag\t</b>\t1\t7\n"
            "tag\t<b>\t1\t7\n"
            "bracket\t[KEY]\t2\t7\n"
            "escape\t\\\\n\t1\t9\n"
            "placeholder\t%d\t1\t9\n");
  // The summary on stderr counts 5 distinct texts from 2 tables.
  EXPECT_EQ(r.err, "5 markup texts in 2 tables\n");
  EXPECT_EQ(r.exitCode, 0);
  // A missing table here exits with 1, not the 2 that check uses.
  EXPECT_EQ(RunCli({"markup", dir.File("missing.std")}).exitCode, 1);
}

}  // namespace
}  // namespace quorvel
