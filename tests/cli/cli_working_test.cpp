// The working file on the command line: --po, status, review marks and placeholder checks at save.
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

using Outcome = test::ProcessResult;

// Runs the CLI binary named by QUORVEL_CLI with the given arguments and returns its exit code
// together with its captured stdout and stderr.
Outcome RunCli(const std::vector<std::string>& args) {
  return test::RunProcess(QUORVEL_CLI, args);
}

// Builds table bytes with one entry per text, kept in order, so entry i holds texts[i].
std::string Table(const std::vector<std::string>& texts) {
  TableBuilder builder;
  for (const std::string& text : texts) builder.Text(text);
  return builder.Build();
}

// The XML from Translations covers only the first two entries, so "Potion" stays untranslated: one
// word and six characters in every Counts call below.
const std::vector<std::string> kEnglish = {"Sword", "Shield", "Potion"};

// Windows-1250 bytes: "Meč", "Štít".
std::string Translations() {
  return Document(
      "<b ID=\"0\"><Original>Sword</Original><Translation>Me\xE8</Translation></b>"
      "<b ID=\"1\"><Original>Shield</Original><Translation>\x8At\xEDt</Translation></b>");
}

// Builds the exact text that status prints. The entry count is fixed at 3, and the percentage is
// passed in rather than computed; 2 of 3 is written as 66. The argument order differs from the
// line order, because "to review" is printed last.
std::string Counts(int translated, int percent, int toReview, int untranslated, int words, int characters) {
  return "entries: 3\ntranslated: " + std::to_string(translated) + " (" + std::to_string(percent) +
         " %)\nuntranslated: " + std::to_string(untranslated) +
         "\nuntranslated words: " + std::to_string(words) +
         "\nuntranslated characters: " + std::to_string(characters) +
         "\nto review: " + std::to_string(toReview) + "\n";
}

// Runs the working file through one patch cycle: import with --po writes game.po beside the table,
// status reads it back, the table is replaced by a patched one, and a save with --po has to keep
// the pending review.
TEST(CliWorkingFile, SavedTableKeepsItsEnglishAndAPatchedOneShowsWhatToReview) {
  TempDir dir;
  const std::string game = dir.Write("game.std", Table(kEnglish));
  const std::string xml = dir.Write("cs.xml", Translations());
  Outcome r = RunCli({"import", game, xml, "--po"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string po = dir.File("game.po");
  // msgfmt -c checks that the generated PO file is well formed; this step expects msgfmt at
  // /usr/bin.
  const Outcome msgfmt = test::RunProcess("/usr/bin/msgfmt", {"-c", "-o", "/dev/null", po});
  EXPECT_EQ(msgfmt.exitCode, 0) << msgfmt.err;

  // The table holds the Czech now; its working file still knows the English.
  r = RunCli({"status", game});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, Counts(2, 66, 0, 1, 1, 6));
  r = RunCli({"find", game, "Sword", "--in", "original", "--no-po"});
  // --no-po makes find look in the table alone, and since the import the table holds the Czech for
  // entry 0. Exit code 1 therefore means not found.
  EXPECT_EQ(r.exitCode, 1) << "the table itself holds no English for entry 0";

  // The game is patched: the English of entry 1 changed.
  dir.Write("game.std", Table({"Sword", "Big shield", "Potion"}));
  // Once an entry needs review, status exits with 1. --list adds one line per such entry: its ID,
  // the English the working file knows, and the table's current English, separated by tabs.
  r = RunCli({"status", game, "--list"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, Counts(2, 66, 1, 1, 1, 6) + "1\tShield\tBig shield\n");

  // Saving with --po keeps the review and the English it was made for.
  r = RunCli({"save", game, "--po"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // "#| msgid" is the PO previous-msgid line; it keeps "Shield" as the English the translation was
  // made for.
  EXPECT_NE(ReadAll(po).find("#| msgid \"Shield\""), std::string::npos);
  // Naming the PO file explicitly must give the same result, which shows the review mark came
  // through the save.
  r = RunCli({"status", game, po, "--list"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, Counts(2, 66, 1, 1, 1, 6) + "1\tShield\tBig shield\n");
}

// The working file is named after the output table (out.po, never game.po), and it is written only
// when --po is given.
TEST(CliWorkingFile, WrittenBesideTheOutputAndOnlyWhenAsked) {
  TempDir dir;
  const std::string game = dir.Write("game.std", Table(kEnglish));
  const std::string xml = dir.Write("cs.xml", Translations());
  Outcome r = RunCli({"import", game, xml, "-o", dir.File("out.std")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(test::Exists(dir.File("out.po")));
  r = RunCli({"import", game, xml, "-o", dir.File("out.std"), "--po"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(test::Exists(dir.File("out.po")));
  EXPECT_FALSE(test::Exists(dir.File("game.po")));

  dir.Write("sub/a.std", Table(kEnglish));
  dir.Write("sub/a.xml", Translations());
  dir.Write("sub/b.std", Table(kEnglish));
  // batch-import with --po writes a working file only for tables that had an XML file beside them.
  r = RunCli({"batch-import", dir.File("sub"), "--po"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(test::Exists(dir.File("sub/a.po")));
  EXPECT_FALSE(test::Exists(dir.File("sub/b.po")));  // not imported, not saved
  // With no PO argument, status reads the working file beside the table, here sub/a.po.
  r = RunCli({"status", dir.File("sub/a.std")});
  EXPECT_EQ(r.out, Counts(2, 66, 0, 1, 1, 6));
}

TEST(CliWorkingFile, StatusFailuresAndUsage) {
  TempDir dir;
  const std::string game = dir.Write("game.std", Table(kEnglish));
  // The context "0" appears twice. Its second msgctxt is the fifth line (msgctxt, msgid, msgstr,
  // blank, msgctxt), so the expected error cites bad.po:5.
  const std::string bad = dir.Write(
      "bad.po",
      "msgctxt \"0\"\nmsgid \"Sword\"\nmsgstr \"x\"\n\nmsgctxt \"0\"\nmsgid \"Sword\"\nmsgstr \"y\"\n");
  // Every failing case must exit with 2, print nothing on stdout, and include err in stderr. An
  // empty err always matches, because std::string::find returns 0 for it, so the last case checks
  // only the exit code.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // part of stderr
  } cases[] = {
      {{"status", game}, 2, "game.po"},
      {{"status", game, bad}, 2, "bad.po:5: entry ID 0 appears twice"},
      {{"status"}, 2, "status needs a TABLE"},
      {{"status", game, bad, "more.po"}, 2, "at most one working file"},
      {{"status", game, bad, "--codepage", "nonsense"}, 2, ""},
  };
  for (const Case& c : cases) {
    const Outcome r = RunCli(c.args);
    // The argument count in the message tells which case failed.
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.size() << " " << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// The table already holds the patched English "Big shield" while the XML was made for "Shield".
// The import still succeeds, reports one entry for review on stderr, and records the old English
// in game.po.
TEST(CliImport, AnXmlForAnotherVersionSaysWhatNeedsReview) {
  TempDir dir;
  const std::string game = dir.Write("game.std", Table({"Sword", "Big shield", "Potion"}));
  const Outcome r = RunCli({"import", game, dir.Write("cs.xml", Translations()), "--po"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("1 entries need review: their original differs from the table's"), std::string::npos)
      << r.err;
  EXPECT_NE(ReadAll(dir.File("game.po")).find("#| msgid \"Shield\""), std::string::npos);
}

// Entry 0's translation drops the original's %d while entry 1 keeps {0} and {1}, so exactly one
// entry differs and entry 0 is the first. With --strict the run exits with 1 and leaves both the
// table bytes and the working file untouched. Without it, the table is rewritten and a warning
// prefixed with the table path is printed.
TEST(CliSave, PlaceholdersThatDifferWarnAndStrictWritesNothing) {
  TempDir dir;
  const std::string game = dir.Write("game.std", Table({"You have %d gold", "{0} of {1}"}));
  const std::string xml = dir.Write("cs.xml", Document("<b ID=\"0\"><Translation>Zlato</Translation></b><b "
                                                       "ID=\"1\"><Translation>{0} z {1}</Translation></b>"));
  const std::string before = ReadAll(game);
  Outcome r = RunCli({"import", game, xml, "--strict", "--po"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(
      r.err.find("1 entry has placeholders that differ from the original's (first: entry 0). Nothing written "
                 "(--strict)."),
      std::string::npos)
      << r.err;
  EXPECT_EQ(ReadAll(game), before);
  EXPECT_FALSE(test::Exists(dir.File("game.po")));

  r = RunCli({"import", game, xml});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(
      r.err.find(game +
                 ": warning: 1 entry has placeholders that differ from the original's (first: entry 0)."),
      std::string::npos)
      << r.err;
  EXPECT_NE(ReadAll(game), before);
}

}  // namespace
}  // namespace quorvel
