/*
 * Tests the batch layer. CollectFiles lists tables that match a wildcard, and BatchExport and
 * BatchImport walk a folder, writing or reading an XML file beside each table they find. Tables
 * are opened and closed through BatchHooks; Front supplies these hooks and records each open,
 * close and announcement so the tests can check order and counts. A BatchResult carries the number
 * of tables found, any failure as an exception_ptr, and whether a table was left open. Comparing
 * inodes before and after a run shows whether a table's path still names the same file.
 */
#include "exchange/batch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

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

// Builds a table with one entry; FolderTree passes each file's name, so no two tables hold the
// same text.
std::string Table(const std::string& text) {
  return TableBuilder().Text(text).Build();
}

// A failed stat marks the test as failed but still returns the zero-initialised inode.
ino_t Inode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

// Opens and closes tables as a front end does, and keeps count.
struct Front {
  std::optional<TMainFile> table;
  std::vector<std::string> opened;
  int closed = 0;
  std::vector<std::size_t> announced;

  BatchHooks Hooks() {
    BatchHooks hooks;
    // The returned reference points into the optional and stays valid until close or the next
    // open.
    hooks.open = [this](const std::string& path) -> TMainFile& {
      opened.push_back(path);
      return table.emplace(path);
    };
    hooks.close = [this] {
      table.reset();
      ++closed;
    };
    // Only the announced index is recorded; the other two arguments are ignored.
    hooks.table = [this](std::size_t index, std::size_t, const std::string&) { announced.push_back(index); };
    return hooks;
  }
};

// A tree with every kind of entry the search must tell apart.
class FolderTree : public ::testing::Test {
 protected:
  // Builds the cases the search must tell apart: a hidden file, an upper-case extension, a hidden
  // folder, a folder whose name ends in .std, nested subfolders, a non-table file, a symlink back
  // to the root, a symlink to a file, a dangling symlink and a FIFO.
  void SetUp() override {
    for (const char* name : {"b.std", "a.std", ".d.std", "UPPER.STD", ".hidden/c.std", "folder.std/e.std",
                             "sub/f.std", "sub/deeper/g.std"})
      dir.Write(name, Table(name));
    dir.Write("notes.txt", "not a table");
    // The loop links back to the tree's own root, so any walk that followed linked folders would
    // never end.
    ASSERT_EQ(::symlink(dir.path().c_str(), dir.File("loop").c_str()), 0);
    ASSERT_EQ(::symlink("a.std", dir.File("link.std").c_str()), 0);
    ASSERT_EQ(::symlink("missing.std", dir.File("dangling.std").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.File("fifo.std").c_str(), 0600), 0);
  }

  // Lists the tables in the order the search finds them: first the top folder's names in byte
  // order (".d.std" < "UPPER.STD" < "a.std", since '.' < 'U' < 'a'), then each deeper level. The
  // link to a file counts as a table; the hidden folder, the linked folder, the dangling link, the
  // FIFO and notes.txt do not.
  std::vector<std::string> Expected() const {
    std::vector<std::string> paths;
    for (const char* name : {".d.std", "UPPER.STD", "a.std", "b.std", "link.std", "folder.std/e.std",
                             "sub/f.std", "sub/deeper/g.std"})
      paths.push_back(dir.File(name));
    return paths;
  }

  TempDir dir;
};

TEST_F(FolderTree, CollectFilesWalksLevelByLevelAndSkipsHiddenFoldersAndLinkedFolders) {
  // found starts with "kept" to show that CollectFiles appends to the vector rather than clearing
  // it.
  std::vector<std::string> found{"kept"};
  CollectFiles(dir.path() + "/*.std", found, kCollectFullPath | kCollectRecursive);
  std::vector<std::string> expected{"kept"};
  for (const std::string& path : Expected()) expected.push_back(path);
  EXPECT_EQ(found, expected);
}

TEST_F(FolderTree, CollectFilesWithoutFlagsListsBareNamesOfTheFolderOnly) {
  std::vector<std::string> found;
  // The upper-case pattern still matches the lower-case .std names, so the match ignores case, and
  // ? stands for one character. With no flags, only bare names from the top folder come back.
  CollectFiles(dir.path() + "/*.S?D", found, 0);
  EXPECT_EQ(found, (std::vector<std::string>{".d.std", "UPPER.STD", "a.std", "b.std", "link.std"}));
}

TEST_F(FolderTree, BatchExportWritesEveryEntryBesideEveryTable) {
  // This existing b.xml must be overwritten by the export.
  dir.Write("b.xml", "replaced without asking");
  Front front;
  const BatchResult result = BatchExport(dir.path(), front.Hooks());
  EXPECT_FALSE(result.error);
  EXPECT_EQ(result.files, 8u);
  EXPECT_EQ(front.opened, Expected());
  EXPECT_EQ(front.closed, 8);
  EXPECT_EQ(front.announced, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  for (const std::string& table : Expected())
    EXPECT_EQ(ReadAll(PairedXmlPath(table)), PatchesXMLBytes(TMainFile(table), true)) << table;
  EXPECT_FALSE(test::Exists(dir.File(".hidden/c.xml")));
}

// Only b gets a translation. a.xml is a folder and does not count as an XML file, and c has no XML
// file at all, yet all three tables are opened, closed and counted. Unchanged inodes and bytes
// show that a and c were not rewritten. The trailing slash in the folder path is accepted.
TEST(BatchImport, PatchesOnlyTheTablesWithAnXmlFileBeside) {
  TempDir dir;
  const std::string a = dir.Write("a.std", Table("one"));
  const std::string b = dir.Write("b.std", Table("two"));
  const std::string c = dir.Write("sub/c.std", Table("three"));
  dir.Write("b.xml", Document("<block ID=\"0\"><Translation>dva</Translation></block>"));
  // A folder where an XML file would be is not one.
  ASSERT_EQ(::mkdir(dir.File("a.xml").c_str(), 0700), 0);
  const ino_t aBefore = Inode(a), cBefore = Inode(c);
  const std::string aBytes = ReadAll(a);

  Front front;
  // false leaves the saved texts as they are; the next test passes true to fold them to ASCII.
  const BatchResult result = BatchImport(dir.path() + "/", false, front.Hooks());
  EXPECT_FALSE(result.error);
  EXPECT_EQ(result.files, 3u);
  EXPECT_EQ(front.closed, 3);
  EXPECT_EQ(TMainFile(b).EntryAt(0).ItemText, "dva");
  EXPECT_EQ(Inode(a), aBefore);
  EXPECT_EQ(Inode(c), cBefore);
  EXPECT_EQ(ReadAll(a), aBytes);
  EXPECT_EQ(DoneMessage(result.files), "Done : 3 files");
}

TEST(BatchImport, AsciiFoldsTheSavedTexts) {
  TempDir dir;
  const std::string table = dir.Write("t.std", Table("original"));
  dir.Write("t.xml", Document("<block ID=\"0\"><Translation>P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2"
                              "</Translation></block>"));
  Front front;
  EXPECT_FALSE(BatchImport(dir.path(), true, front.Hooks()).error);
  EXPECT_EQ(TMainFile(table).EntryAt(0).ItemText, "Prilis zlutoucky kun");
}

// b.xml holds a block ID 99 for a one-entry table, so the run stops at b. files still counts all
// three tables found. a was patched and closed, c was never opened, and b stays open in Front with
// "dva" held in memory but not marked modified and not saved.
TEST(BatchImport, AFailingTableStopsTheRunAndStaysOpen) {
  TempDir dir;
  const std::string a = dir.Write("a.std", Table("one"));
  const std::string b = dir.Write("b.std", Table("two"));
  const std::string c = dir.Write("c.std", Table("three"));
  dir.Write("a.xml", Document("<block ID=\"0\"><Translation>jedna</Translation></block>"));
  dir.Write("b.xml", Document("<block ID=\"0\"><Translation>dva</Translation></block><block ID=\"99\"/>"));
  dir.Write("c.xml", Document("<block ID=\"0\"><Translation>t\xF8i</Translation></block>"));
  const ino_t bBefore = Inode(b), cBefore = Inode(c);

  Front front;
  const BatchResult result = BatchImport(dir.path(), false, front.Hooks());
  EXPECT_EQ(result.files, 3u);
  ASSERT_TRUE(result.error);
  try {
    std::rethrow_exception(result.error);
  } catch (const std::exception& e) {
    // The message names the XML file it came from.
    EXPECT_EQ(std::string(e.what()), dir.File("b.xml") + ": List index out of bounds (99)");
  }
  EXPECT_TRUE(result.tableLeftOpen);
  EXPECT_EQ(front.opened, (std::vector<std::string>{a, b}));
  EXPECT_EQ(front.closed, 1);
  ASSERT_TRUE(front.table);
  EXPECT_EQ(front.table->GetFakeString(0), "dva");  // stored before the bad block, never saved
  EXPECT_FALSE(front.table->Modified());
  EXPECT_EQ(TMainFile(a).EntryAt(0).ItemText, "jedna");
  EXPECT_EQ(Inode(b), bBefore);
  EXPECT_EQ(Inode(c), cBefore);
}

TEST(BatchRuns, ATableThatCannotBeOpenedStopsTheRun) {
  TempDir dir;
  dir.Write("a.std", Table("one"));
  Front front;
  BatchHooks hooks = front.Hooks();
  // The open hook throws before any table exists, so the run ends with the error, no table left
  // open and no XML written.
  hooks.open = [](const std::string& path) -> TMainFile& { throw FileError::CannotOpen(path, EACCES); };
  const BatchResult result = BatchExport(dir.path(), hooks);
  EXPECT_EQ(result.files, 1u);
  EXPECT_TRUE(result.error);
  EXPECT_FALSE(result.tableLeftOpen);
  EXPECT_FALSE(test::Exists(dir.File("a.xml")));
}

// A subfolder the user cannot read does not hide its tables silently: the tables that can be
// found are processed, and then the folder is reported as the run's error.
TEST(BatchRuns, AnUnreadableSubfolderIsReportedAfterTheRun) {
  TempDir dir;
  // Mode 0755 on the temp folder lets the unprivileged user reach the tree once it is handed over.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  dir.Write("a.std", Table("one"));
  dir.Write("sub/b.std", Table("two"));
  dir.Write("locked/c.std", Table("three"));
  dir.Write("locked/inner/d.std", Table("four"));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
    ASSERT_EQ(::lchown(entry.path().c_str(), test::kUnprivilegedUser, test::kUnprivilegedUser), 0);
  ASSERT_EQ(::chown(dir.path().c_str(), test::kUnprivilegedUser, test::kUnprivilegedUser), 0);
  // Mode 0 on "locked" hides both of its tables from the unprivileged user, so only a and sub/b
  // are found, exported and closed.
  ASSERT_EQ(::chmod(dir.File("locked").c_str(), 0), 0);

  const std::string outcome = test::RunAsUser(test::kUnprivilegedUser, [&] {
    Front front;
    const BatchResult result = BatchExport(dir.path(), front.Hooks());
    std::string report = std::to_string(result.files) + " files, " + std::to_string(front.closed) + " closed";
    try {
      if (result.error) std::rethrow_exception(result.error);
    } catch (const std::exception& e) {
      report += "; " + std::string(e.what());
    }
    return report;
  });
  // The error names the unreadable folder with a trailing slash.
  EXPECT_EQ(outcome,
            "2 files, 2 closed; Cannot open file \"" + dir.File("locked/") + "\". Permission denied");
  EXPECT_TRUE(test::Exists(dir.File("a.xml")));
  EXPECT_TRUE(test::Exists(dir.File("sub/b.xml")));
}

// A tree with no tables is not an error and reports "Done : 0 files". A folder that does not exist
// gives a FileError and no files.
TEST(BatchRuns, AnEmptyTreeFindsNothingAndAMissingFolderIsAnError) {
  TempDir dir;
  dir.Write("sub/readme.txt", "no tables");
  Front front;
  BatchResult result = BatchImport(dir.path(), false, front.Hooks());
  EXPECT_FALSE(result.error);
  EXPECT_EQ(result.files, 0u);
  EXPECT_TRUE(front.opened.empty());
  EXPECT_EQ(DoneMessage(result.files), "Done : 0 files");

  result = BatchExport(dir.File("missing"), front.Hooks());
  EXPECT_EQ(result.files, 0u);
  ASSERT_TRUE(result.error);
  EXPECT_THROW(std::rethrow_exception(result.error), FileError);
}

}  // namespace
}  // namespace quorvel
