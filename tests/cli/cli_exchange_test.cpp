// quorvel-cli's exchange commands, run as a separate program the way a script runs them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "exchange/xml_exchange.h"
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

// Runs the tool with stdout and stderr going to files, so stderr is not a terminal.
Outcome RunCli(const std::vector<std::string>& args) {
  return test::RunProcess(QUORVEL_CLI, args);
}

// Two untranslated entries, "one" and "two", at indexes 0 and 1; every Block ID in this file
// addresses one of these indexes.
std::string TwoEntries() {
  return TableBuilder().Text("one").Text("two").Build();
}

// Builds one block that carries only a translation for the entry at index id; the text is pasted
// in unescaped, so callers pass text that is already valid XML.
std::string Block(int id, const std::string& translation) {
  return "<block ID=\"" + std::to_string(id) + "\"><Translation>" + translation + "</Translation></block>";
}

// The XML is compared byte for byte with what the library's own PatchesXMLBytes produces for the
// same table. With --all it carries every entry; without it, only translated ones. The default
// output is t.xml beside t.std, and a successful run prints nothing on either stream.
TEST(CliExport, WritesBesideTheTableByDefault) {
  TempDir dir;
  const std::string table = dir.Write("t.std", TwoEntries());
  const Outcome all = RunCli({"export", table, "--all"});
  EXPECT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(all.out + all.err, "");
  EXPECT_EQ(ReadAll(dir.File("t.xml")), PatchesXMLBytes(TMainFile(table), true));

  const Outcome translated = RunCli({"export", table, "-q"});
  EXPECT_EQ(translated.exitCode, 0) << translated.err;
  EXPECT_EQ(ReadAll(dir.File("t.xml")), PatchesXMLBytes(TMainFile(table), false));
}

// Later --from files win for each entry. Entry 0 gets "prvni" from first.xml, then "jedna" from
// second.xml. Entry 1 keeps "dva", since second.xml does not touch it. With -o, nothing may be
// written to the default t.xml.
TEST(CliExport, ImportsEachFromFileInOrderFirst) {
  TempDir dir;
  const std::string table = dir.Write("t.std", TwoEntries());
  const std::string first = dir.Write("first.xml", Document(Block(0, "prvni") + Block(1, "dva")));
  const std::string second = dir.Write("second.xml", Document(Block(0, "jedna")));
  const Outcome outcome =
      RunCli({"export", table, "--from", first, "--from", second, "-o", dir.File("out.xml")});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  TMainFile expected(table);
  expected.SetString(0, "jedna");
  expected.SetString(1, "dva");
  EXPECT_EQ(ReadAll(dir.File("out.xml")), PatchesXMLBytes(expected, false));
  EXPECT_FALSE(test::Exists(dir.File("t.xml")));
}

// Index 5 is beyond the two entries, so applying the --from file fails. Export must stop with exit
// 1 and create no t.xml, which means every --from file is applied before anything is written.
TEST(CliExport, ABadFromFileWritesNothing) {
  TempDir dir;
  const std::string table = dir.Write("t.std", TwoEntries());
  const std::string bad = dir.Write("bad.xml", Document(Block(5, "x")));
  const Outcome outcome = RunCli({"export", table, "--from", bad});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.err, "List index out of bounds (5)\n");
  EXPECT_FALSE(test::Exists(dir.File("t.xml")));
}

// Writing with -o must leave the source table's bytes untouched; the later run without -o writes
// the table in place.
TEST(CliImport, ImportsInOrderAndSaves) {
  TempDir dir;
  const std::string table = dir.Write("t.std", TwoEntries());
  const std::string before = ReadAll(table);
  // The table ends up holding a different, multi-byte form of these bytes, so import converts the
  // XML's single-byte text rather than copying it.
  const std::string first = dir.Write("a.xml", Document(Block(0, "P\xF8\xEDli\x9A") + Block(1, "dva")));
  const std::string second = dir.Write("b.xml", Document(Block(1, "t\xF8i")));

  const Outcome toOut = RunCli({"import", table, first, second, "-o", dir.File("out.std")});
  EXPECT_EQ(toOut.exitCode, 0) << toOut.err;
  EXPECT_EQ(toOut.out + toOut.err, "");
  TMainFile out(dir.File("out.std"));
  EXPECT_EQ(out.EntryAt(0).ItemText, "P\xC5\x99\xC3\xADli\xC5\xA1");
  EXPECT_EQ(out.EntryAt(1).ItemText, "t\xC5\x99i");
  EXPECT_EQ(ReadAll(table), before);

  // With --ascii the non-ASCII letters are reduced to plain ones, so entry 0 reads "Prilis".
  const Outcome inPlace = RunCli({"import", table, first, "--ascii"});
  EXPECT_EQ(inPlace.exitCode, 0) << inPlace.err;
  EXPECT_EQ(TMainFile(table).EntryAt(0).ItemText, "Prilis");
}

// bad.xml ends in an unclosed block and missing.xml does not exist. In each case the table keeps
// its bytes and no o.std appears, even when good.xml came first. So all input is read before
// anything is written.
TEST(CliImport, AFailedImportWritesNothing) {
  TempDir dir;
  const std::string table = dir.Write("t.std", TwoEntries());
  const std::string before = ReadAll(table);
  const std::string good = dir.Write("good.xml", Document(Block(0, "x")));
  const std::string bad = dir.Write("bad.xml", Document(Block(1, "y") + "<block ID=\"1\">"));
  for (const std::vector<std::string>& args : {std::vector<std::string>{"import", table, good, bad},
                                               {"import", table, good, bad, "-o", dir.File("o.std")},
                                               {"import", table, dir.File("missing.xml")}}) {
    const Outcome outcome = RunCli(args);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err, "");
    EXPECT_EQ(ReadAll(table), before);
    EXPECT_FALSE(test::Exists(dir.File("o.std")));
  }
  // A parse error reports where it happened, in a "Line: " part on its own line.
  EXPECT_NE(RunCli({"import", table, bad}).err.find("\nLine: "), std::string::npos);
}

// Call mistakes exit with 2, unlike failures of the work itself, which exit with 1: no XML to
// import, an unknown codepage, no table, --from without a value, no folder, or --all given to
// batch-import.
TEST(CliUsage, MistakesInTheCallExitWithTwo) {
  TempDir dir;
  const std::string table = dir.Write("t.std", TwoEntries());
  const std::string xml = dir.Write("t.xml", Document(""));
  for (const std::vector<std::string>& args : {std::vector<std::string>{"import", table},
                                               {"import", table, xml, "--codepage", "no-such-page"},
                                               {"export"},
                                               {"export", table, "--from"},
                                               {"batch-export"},
                                               {"batch-import", dir.path(), "--all"}}) {
    const Outcome outcome = RunCli(args);
    EXPECT_EQ(outcome.exitCode, 2) << args[0];
    EXPECT_NE(outcome.err, "");
  }
}

// The folder is walked into subfolders, so sub/b.std is counted and gets its sub/b.xml. An empty
// folder named with a trailing slash still reports "Done : 0 files".
TEST(CliBatch, ExportCountsTheTables) {
  TempDir dir;
  dir.Write("a.std", TwoEntries());
  dir.Write("sub/b.std", TwoEntries());
  const Outcome outcome = RunCli({"batch-export", dir.path()});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "Done : 2 files\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_TRUE(test::Exists(dir.File("sub/b.xml")));

  TempDir empty;
  EXPECT_EQ(RunCli({"batch-export", empty.path() + "/"}).out, "Done : 0 files\n");
}

// a.xml is applied before b.xml's index 7 fails. The count on stdout includes the failing table,
// the error is prefixed with the XML path, and a.std keeps its import.
TEST(CliBatch, ImportPrintsTheCountThenTheErrorThatStoppedIt) {
  TempDir dir;
  const std::string a = dir.Write("a.std", TwoEntries());
  dir.Write("b.std", TwoEntries());
  dir.Write("a.xml", Document(Block(0, "jedna")));
  dir.Write("b.xml", Document(Block(7, "x")));
  const Outcome outcome = RunCli({"batch-import", dir.path(), "--codepage", "utf-8"});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.out, "Done : 2 files\n");
  EXPECT_EQ(outcome.err, dir.File("b.xml") + ": List index out of bounds (7)\n");
  EXPECT_EQ(TMainFile(a).EntryAt(0).ItemText, "jedna");

  // A folder that does not exist reports zero files on stdout, and the open error on stderr, with
  // exit 1.
  const Outcome missing = RunCli({"batch-import", dir.File("missing")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "Done : 0 files\n");
  EXPECT_NE(missing.err.find("Cannot open file"), std::string::npos);
}

TEST(CliBatch, AnUnreadableSubfolderFailsTheRunAfterTheReadableTables) {
  TempDir dir;
  // The unprivileged run must be able to enter and list the test folder, whatever mode it was
  // created with.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string a = dir.Write("a.std", TwoEntries());
  dir.Write("a.xml", Document(Block(0, "jedna")));
  dir.Write("locked/c.std", TwoEntries());
  dir.Write("locked/c.xml", Document(Block(0, "tri")));
  // Ownership goes to an unprivileged uid and the tool runs as that uid, because mode 0 on locked/
  // only stops a process that cannot bypass permission bits.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
    ASSERT_EQ(::chown(entry.path().c_str(), test::kUnprivilegedUser, test::kUnprivilegedUser), 0);
  ASSERT_EQ(::chown(dir.path().c_str(), test::kUnprivilegedUser, test::kUnprivilegedUser), 0);
  ASSERT_EQ(::chmod(dir.File("locked").c_str(), 0), 0);
  test::ProcessOptions asUser;
  asUser.uid = test::kUnprivilegedUser;
  const Outcome outcome = test::RunProcess(QUORVEL_CLI, {"batch-import", dir.path()}, asUser);
  // Only a.std was processed. locked/ is reported after the count, named with a trailing slash,
  // and the readable table's import is kept.
  EXPECT_EQ(outcome.out, "Done : 1 files\n");
  EXPECT_EQ(outcome.err, "Cannot open file \"" + dir.path() + "/locked/\". Permission denied\n");
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(TMainFile(a).EntryAt(0).ItemText, "jedna");
}

}  // namespace
}  // namespace quorvel
