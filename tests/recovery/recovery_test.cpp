#include "recovery/recovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "support/exchange_fixtures.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::TableBuilder;
using test::TempDir;

TMainFile Table(int entries) {
  TableBuilder builder;
  for (int i = 0; i < entries; ++i) builder.Text("original " + std::to_string(i));
  return TMainFile::FromBytes(builder.Build(), "t.std");
}

// Translations that an export in Windows-1250 could lose or change if written carelessly.
TMainFile EditedTable() {
  TMainFile file = Table(6);
  file.SetString(0, "Me\xC4\x8D");                             // "Meč", in the code page
  file.SetString(1, "\xE2\x98\x85 \xE6\x97\xA5\xE6\x9C\xAC");  // "★ 日本", outside it
  // (A literal "<BR>" cannot be told from a line break in this format, so none is here.)
  file.SetString(2, "a\r\nb\nc <B> & \"q\" \r x\ty");
  file.SetString(4, "");  // an empty translation is kept as empty, not as the original
  return file;
}

TEST(Recovery, RestoresExactlyTheTranslationsWritten) {
  TempDir dir;
  const TMainFile edited = EditedTable();
  recovery::Snapshot snapshot;
  snapshot.CopyAll(edited);
  const std::string file = dir.File("r.xml");
  recovery::Write(snapshot, {"/t.std", 10, 20}, file, 1'700'000'000);

  TMainFile fresh = Table(6);
  EXPECT_EQ(recovery::Restore(fresh, file), 4u);
  for (std::int32_t id = 0; id < 6; ++id) {
    EXPECT_EQ(fresh.HasFakeString(id), edited.HasFakeString(id)) << id;
    EXPECT_EQ(fresh.GetFakeString(id), edited.GetFakeString(id)) << id;
  }
  EXPECT_TRUE(fresh.Modified());
}

TEST(Recovery, SlicedCopyEqualsWholeCopy) {
  const TMainFile edited = EditedTable();
  recovery::Snapshot whole, sliced;
  whole.CopyAll(edited);
  sliced.Begin();
  int calls = 0;
  while (!sliced.CopySome(edited, 2)) ++calls;
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(sliced.Entries(), whole.Entries());
  for (std::size_t i = 0; i < whole.Entries(); ++i) {
    EXPECT_EQ(sliced.Block(i).id, whole.Block(i).id);
    EXPECT_EQ(sliced.Block(i).translation, whole.Block(i).translation);
  }
}

TEST(Recovery, FileSaysWhichTableItBelongsTo) {
  TempDir dir;
  // Quotes, markup, a non-breaking space and a character Windows-1250 lacks.
  const std::string table = "/data/\"a\" <b> & c\xC2\xA0\xE2\x98\x85/en.std";
  recovery::Snapshot snapshot;
  snapshot.CopyAll(EditedTable());
  const std::string file = dir.File(recovery::FileNameFor(table, 1'700'000'000'123, 42));
  recovery::Write(snapshot, {table, 123456, 1'700'000'000'987654321}, file, 1'700'000'100);
  const recovery::FileInfo info = recovery::ReadInfo(file);
  EXPECT_EQ(info.stamp, (recovery::Stamp{table, 123456, 1'700'000'000'987654321}));
  EXPECT_EQ(info.writtenAt, 1'700'000'100);
  EXPECT_EQ(info.entries, 4u);
  EXPECT_EQ(info.file, file);
}

TEST(Recovery, FindsTheFilesOfOneTableNewestFirst) {
  TempDir dir;
  const std::string table = "/data/en.std";
  recovery::Snapshot snapshot;
  snapshot.CopyAll(EditedTable());
  const recovery::Stamp stamp{table, 1, 2};
  const std::string older = dir.File(recovery::FileNameFor(table, 1'000'000, 7));
  const std::string newer = dir.File(recovery::FileNameFor(table, 2'000'000, 7));
  recovery::Write(snapshot, stamp, newer, 2000);
  recovery::Write(snapshot, stamp, older, 1000);
  // Another table of the same name, a file of ours that is damaged, and a write's temporary file.
  recovery::Write(snapshot, {"/other/en.std", 1, 2},
                  dir.File(recovery::FileNameFor("/other/en.std", 3'000'000, 7)), 3000);
  const std::string damaged = dir.Write(recovery::FileNameFor(table, 4'000'000, 7), "<?xml version");
  dir.Write("." + recovery::FileNameFor(table, 5'000'000, 7) + ".Ab12Cd", "<strings table=\"/data/en.std\"");

  const std::vector<recovery::FileInfo> found = recovery::Find(dir.path(), table);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].file, newer);
  EXPECT_EQ(found[1].file, older);
  struct stat st {};
  EXPECT_EQ(::stat(damaged.c_str(), &st), 0) << "a file that cannot be read is left alone";
  EXPECT_TRUE(recovery::Find(dir.File("none"), table).empty());
}

TEST(Recovery, RunsOfOneTableNeverShareAFile) {
  const std::string a = recovery::FileNameFor("/t/en.std", 1'000'000, 1);
  EXPECT_NE(a, recovery::FileNameFor("/t/en.std", 1'000'001, 1));
  EXPECT_NE(a, recovery::FileNameFor("/t/en.std", 1'000'000, 2));
  EXPECT_NE(a, recovery::FileNameFor("/u/en.std", 1'000'000, 1));
}

TEST(Recovery, WriteMakesAPrivateFolderAndRemoveToleratesAMissingFile) {
  TempDir dir;
  recovery::Snapshot snapshot;
  snapshot.CopyAll(EditedTable());
  const std::string file = dir.File("state/quorvel/recovery/r.xml");
  recovery::Write(snapshot, {"/t.std", 1, 2}, file, 1);
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("state/quorvel/recovery").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(recovery::Remove(file));
  EXPECT_NE(::stat(file.c_str(), &st), 0);
  EXPECT_TRUE(recovery::Remove(file));
}

TEST(Recovery, DirectoryFollowsXdgStateHome) {
  const char* saved = std::getenv("XDG_STATE_HOME");
  const std::string keep = saved ? saved : "";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_STATE_HOME", "/var/x", 1);
  EXPECT_EQ(recovery::Directory(), "/var/x/quorvel/recovery");
  ::setenv("XDG_STATE_HOME", "relative/x", 1);  // not absolute: ignored, as the standard says
  ::setenv("HOME", "/home/u", 1);
  EXPECT_EQ(recovery::Directory(), "/home/u/.local/state/quorvel/recovery");
  ::setenv("HOME", home.c_str(), 1);
  if (saved)
    ::setenv("XDG_STATE_HOME", keep.c_str(), 1);
  else
    ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace quorvel
