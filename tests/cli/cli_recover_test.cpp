// quorvel-cli recover: the editor's recovery files, listed and put back into a changed table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "recovery/recovery.h"
#include "support/run_process.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::TableBuilder;
using test::TempDir;

TEST(CliRecover, ListsThenRestoresOntoAPatchedTable) {
  TempDir dir;
  ::setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);
  const std::string table =
      dir.Write("en.std", TableBuilder().Text("Sword", 10).Text("Shield", 11).Text("Boots", 12).Build());
  TMainFile edited(table);
  edited.SetString(0, "Me\xC4\x8D");
  edited.SetString(2, "Boty");
  recovery::Snapshot snapshot;
  snapshot.CopyAll(edited);
  const std::string file = recovery::Directory() + "/" + recovery::FileNameFor(table, 1'000'000, 7);
  recovery::Write(snapshot, recovery::StampOf(table), {}, file, 1'700'000'000);
  // The game's patch drops the first entry and rewords the last.
  dir.Write("en.std", TableBuilder().Text("Shield", 11).Text("Leather boots", 12).Build());

  const auto listed = test::RunProcess(QUORVEL_CLI, {"recover", table});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out, file + "\t1700000000\t2\tchanged\n");

  const std::string saved = dir.File("out.std");
  const auto restored = test::RunProcess(QUORVEL_CLI, {"recover", table, file, "-o", saved, "-q"});
  EXPECT_EQ(restored.exitCode, 0) << restored.err;
  EXPECT_EQ(restored.out, "1 restored, 1 kept in the recovery file\n" + table +
                              ":1: review: the original has changed since it was translated\n");
  const TMainFile result(saved);
  EXPECT_EQ(result.EntryAt(0).ItemText, "Shield");
  EXPECT_EQ(result.EntryAt(1).ItemText, "Boty");
  EXPECT_EQ(recovery::ReadInfo(file).entries, 1u) << "what fit nowhere stays";

  const auto missing = test::RunProcess(QUORVEL_CLI, {"recover", table, dir.File("none.xml"), "-o", saved});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("none.xml"), std::string::npos) << missing.err;
  ::unsetenv("XDG_STATE_HOME");
}

// A table named any other way ("./", "//", "..", a symbolic link) is the same table: its
// recovery files are listed, rather than nothing, which would read as "nothing to recover".
TEST(CliRecover, AnyNameOfTheTableListsItsFiles) {
  TempDir dir;
  ::setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);
  const std::string table = dir.Write("x/t/demo.std", TableBuilder().Text("Sword", 10).Build());
  ASSERT_EQ(::symlink(table.c_str(), dir.File("link.std").c_str()), 0);
  TMainFile edited(table);
  edited.SetString(0, "Me\xC4\x8D");
  recovery::Snapshot snapshot;
  snapshot.CopyAll(edited);
  const std::string file = recovery::Directory() + "/" + recovery::FileNameFor(table, 1'000'000, 7);
  recovery::Write(snapshot, recovery::StampOf(table), {}, file, 1'700'000'000);
  const std::string listing = file + "\t1700000000\t1\tunchanged\n";

  test::ProcessOptions inX;
  inX.cwd = dir.File("x");
  for (const std::string& name :
       {std::string("t/demo.std"), std::string("./t/demo.std"), std::string("t//demo.std"),
        std::string("../x/t/demo.std"), std::string("t/../t/./demo.std"), dir.File("link.std")}) {
    const auto listed = test::RunProcess(QUORVEL_CLI, {"recover", name}, inX);
    EXPECT_EQ(listed.exitCode, 0) << name << ": " << listed.err;
    EXPECT_EQ(listed.out, listing) << name;
  }
  // The editor may have opened the table through the link: its file is found by the table's name.
  const std::string throughLink =
      recovery::Directory() + "/" + recovery::FileNameFor(dir.File("link.std"), 2'000'000, 8);
  recovery::Write(snapshot, recovery::StampOf(dir.File("link.std")), {}, throughLink, 1'700'000'100);
  const auto both = test::RunProcess(QUORVEL_CLI, {"recover", "t/demo.std"}, inX);
  EXPECT_EQ(both.out, throughLink + "\t1700000100\t1\tunchanged\n" + listing);
  ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace quorvel
