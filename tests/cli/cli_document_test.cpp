// Every command over a saved table: the table holds the translations, its working file the
// English, the translations and the review marks. Each command must read both, and a command that
// writes the table must write the working file too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "exchange/po_file.h"
#include "recovery/recovery.h"
#include "support/exchange_fixtures.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "working/translation_document.h"

namespace quorvel {
namespace {

using test::Document;
using test::ReadAll;
using test::TableBuilder;
using test::TempDir;
using Outcome = test::ProcessResult;

Outcome RunCli(const std::vector<std::string>& args) {
  return test::RunProcess(QUORVEL_CLI, args);
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// game.std translated and saved by an import that kept its working file.
struct SavedGame {
  TempDir dir;
  std::string table = dir.Write("game.std", TableBuilder()
                                                .Text("Sword", 501)
                                                .Text("Shield", 502)
                                                .Text("You have %d gold", 503)
                                                .Text("Potion", 504)
                                                .Text("Gold", 505)
                                                .Build());
  std::string po = dir.File("game.po");

  SavedGame() {
    const std::string xml =
        dir.Write("first.xml", Document("<b ID=\"0\"><Translation>Mec</Translation></b>"
                                        "<b ID=\"1\"><Translation>Stit</Translation></b>"
                                        "<b ID=\"2\"><Translation>Mas zlato</Translation></b>"));
    const Outcome r = RunCli({"import", table, xml, "--po", "-q"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
};

std::string StatsStart(int translated, int percent, int untranslated) {
  return "entries: 5\ntranslated: " + std::to_string(translated) + " (" + std::to_string(percent) +
         " %)\nuntranslated: " + std::to_string(untranslated) + "\n";
}

TEST(CliDocument, EveryCommandReadsAndWritesTheWorkingFile) {
  SavedGame game;
  TempDir& dir = game.dir;
  const std::string savedPo = ReadAll(game.po);
  ASSERT_TRUE(Has(savedPo, "msgid \"Sword\"\nmsgstr \"Mec\"")) << savedPo;
  ASSERT_FALSE(Has(ReadAll(game.table), "Sword")) << "the table holds the translation";

  // export to XML: the English originals and the translations, as the editor shows them.
  Outcome r = RunCli({"export", game.table});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string xml = ReadAll(dir.File("game.xml"));
  EXPECT_TRUE(Has(xml, "<Original>Sword</Original>")) << xml;
  EXPECT_TRUE(Has(xml, "<Translation>Mec</Translation>")) << xml;
  EXPECT_FALSE(Has(xml, "<Original>Mec</Original>")) << xml;

  // export to PO: beside the working file, never over it.
  r = RunCli({"export", game.table, "--format", "po"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadAll(game.po), savedPo);
  const std::string exported = ReadAll(dir.File("game.export.po"));
  EXPECT_TRUE(Has(exported, "msgctxt \"501\"\nmsgid \"Sword\"\nmsgstr \"Mec\"")) << exported;
  for (const std::string& output : {game.po, dir.path() + "/./game.po", dir.path() + "//game.po"}) {
    r = RunCli({"export", game.table, "--format", "po", "-o", output});
    EXPECT_EQ(r.exitCode, 2) << output;
    EXPECT_TRUE(Has(r.err, "is the working file of " + game.table)) << r.err;
  }
  EXPECT_EQ(ReadAll(game.po), savedPo);

  // find, stats, check and status see the English and the translations.
  r = RunCli({"find", game.table, "sword"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "0\tSword\tMec\n");
  r = RunCli({"stats", game.table});
  EXPECT_EQ(r.out.rfind(StatsStart(3, 60, 2), 0), 0u) << r.out;
  r = RunCli({"check", game.table});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, game.table + ":2: warning: Placeholders: '%d' missing here\n");
  r = RunCli({"status", game.table});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "to review: 0\n")) << r.out;

  // import without flags brings its translation into the working file as well.
  r = RunCli({"import", game.table,
              dir.Write("more.xml", Document("<b ID=\"3\"><Original>Potion</Original>"
                                             "<Translation>Lektvar</Translation></b>")),
              "-q"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(Has(r.err, "changed since")) << "the import compared its original with the English: " << r.err;
  EXPECT_TRUE(Has(ReadAll(game.po), "msgid \"Potion\"\nmsgstr \"Lektvar\"")) << ReadAll(game.po);
  EXPECT_TRUE(Has(ReadAll(game.po), "msgid \"Sword\"\nmsgstr \"Mec\""));
  r = RunCli({"status", game.table});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out.rfind(StatsStart(4, 80, 1), 0), 0u) << r.out;

  // fill leaves out what is translated, since it sees the translations: the table alone would
  // offer "Mec" as an untranslated original.
  const std::string memory = dir.File("memory.sqlite");
  const std::string pairs = dir.Write("pairs.po",
                                      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                      "msgid \"Mec\"\nmsgstr \"Mec!\"\n\nmsgid \"Gold\"\nmsgstr \"Zlato\"\n");
  ASSERT_EQ(RunCli({"memory", "add", pairs, "--memory", memory}).exitCode, 0);
  r = RunCli({"fill", game.table, "-o", dir.File("fill.xml"), "--memory", memory});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Filled 1 entry\n");
  r = RunCli({"fill", game.table, "-o", dir.File("bare.xml"), "--memory", memory, "--no-po"});
  EXPECT_EQ(r.out, "Filled 2 entries\n");

  // batch-import writes the working file with the table.
  dir.Write("game.xml",
            Document("<b ID=\"4\"><Original>Gold</Original><Translation>Zlato</Translation></b>"));
  r = RunCli({"batch-import", dir.path(), "-q"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(ReadAll(game.po), "msgid \"Gold\"\nmsgstr \"Zlato\"")) << ReadAll(game.po);
  r = RunCli({"find", game.table, "Potion", "--in", "original"});
  EXPECT_EQ(r.out, "3\tPotion\tLektvar\n");

  // batch-export reads it: the English in the XML, and PO beside the working file.
  ASSERT_EQ(RunCli({"batch-export", dir.path()}).exitCode, 0);
  EXPECT_TRUE(Has(ReadAll(dir.File("game.xml")), "<Original>Gold</Original>"));
  const std::string before = ReadAll(game.po);
  ASSERT_EQ(RunCli({"batch-export", dir.path(), "--format", "po"}).exitCode, 0);
  EXPECT_EQ(ReadAll(game.po), before);
  EXPECT_TRUE(Has(ReadAll(dir.File("game.export.po")), "msgid \"Gold\"\nmsgstr \"Zlato\""));

  // save: the working file follows the table; --no-po writes the table alone.
  ASSERT_EQ(RunCli({"save", game.table, "-o", dir.File("copy.std")}).exitCode, 0);
  r = RunCli({"status", dir.File("copy.std")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind(StatsStart(5, 100, 0), 0), 0u) << r.out;
  ASSERT_EQ(RunCli({"save", game.table, "-o", dir.File("bare.std"), "--no-po"}).exitCode, 0);
  EXPECT_FALSE(test::Exists(dir.File("bare.po")));

  // recover puts the editor's unsaved work back and writes it into the working file.
  ::setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);
  {
    working::TranslationDocument edited = working::TranslationDocument::Open(game.table);
    edited.Table().SetString(1, "Pavéza");
    recovery::Snapshot snapshot;
    snapshot.CopyAll(edited.Table());
    const std::string file = recovery::Directory() + "/" + recovery::FileNameFor(game.table, 1'000'000, 7);
    recovery::Write(snapshot, recovery::StampOf(game.table), {}, file, 1'700'000'000);
    r = RunCli({"recover", game.table, file, "-q"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
  ::unsetenv("XDG_STATE_HOME");
  EXPECT_TRUE(Has(ReadAll(game.po), "msgid \"Shield\"\nmsgstr \"Pavéza\"")) << ReadAll(game.po);
  r = RunCli({"status", game.table});
  EXPECT_EQ(r.exitCode, 0) << r.out;
}

TEST(CliDocument, AnUnreadableWorkingFileStopsEveryCommand) {
  SavedGame game;
  const std::string broken = ReadAll(game.po) + "\n<<<<<<< HEAD\n";
  game.dir.Write("game.po", broken);
  const std::string tableBefore = ReadAll(game.table);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"save", game.table},
                                               {"import", game.table, game.dir.File("first.xml")},
                                               {"export", game.table},
                                               {"stats", game.table}}) {
    const Outcome r = RunCli(args);
    EXPECT_EQ(r.exitCode, 1) << args[0];
    EXPECT_TRUE(Has(r.err, "Cannot read the working file \"" + game.po + "\"")) << r.err;
    EXPECT_TRUE(Has(r.err, "--no-po")) << r.err;
  }
  EXPECT_EQ(ReadAll(game.po), broken);
  EXPECT_EQ(ReadAll(game.table), tableBefore);
  // The table alone, asked for.
  const Outcome r = RunCli({"save", game.table, "--no-po", "--codepage", "utf-8"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadAll(game.po), broken);
}

TEST(CliDocument, AFailedSaveLeavesNoNewWorkingFile) {
  SavedGame game;
  const std::string cut = game.dir.Write("short.std", ReadAll(game.table).substr(0, 10 + 2 * 20 + 3));
  const Outcome r = RunCli({"save", cut, "--po", "-q"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err, "Unable to save file")) << r.err;
  EXPECT_FALSE(test::Exists(game.dir.File("short.po")));
}

// A translation edited with Translate Toolkit: the table is the one the working file was written
// for, so the edit is the translation, and nothing needs review.
TEST(CliDocument, ATranslationEditedWithTranslateToolkitNeedsNoReview) {
  if (::access("/usr/bin/python3", X_OK) != 0 ||
      test::RunProcess("/usr/bin/python3", {"-c", "import translate.storage.po"}).exitCode != 0)
    GTEST_SKIP() << "Translate Toolkit is not installed (Debian: translate-toolkit)";
  SavedGame game;
  const Outcome edit = test::RunProcess("/usr/bin/python3", {"-c",
                                                             "import sys\n"
                                                             "from translate.storage import po\n"
                                                             "store = po.pofile.parsefile(sys.argv[1])\n"
                                                             "for unit in store.units:\n"
                                                             "    if unit.getcontext() == '502':\n"
                                                             "        unit.target = 'Pavéza'\n"
                                                             "store.save()\n",
                                                             game.po});
  ASSERT_EQ(edit.exitCode, 0) << edit.err;
  ASSERT_TRUE(Has(ReadAll(game.po), "Pavéza"));
  Outcome r = RunCli({"status", game.table, "--list"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "to review: 0\n")) << r.out;
  r = RunCli({"find", game.table, "Pavéza"});
  EXPECT_EQ(r.out, "1\tShield\tPavéza\n");
}

}  // namespace
}  // namespace quorvel
