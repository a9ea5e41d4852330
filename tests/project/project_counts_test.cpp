// A project's counts: the same as the table's own, from the cache while the files stay as
// they were, and a damaged or foreign cache never trusted.
#include "project/project_counts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "project/counts_cache.h"
#include "project_fixture.h"

namespace quorvel {
namespace {

using project::CountsCache;
using project::ReadCounts;
using project::ReadResult;
using test::FixtureTables;
using test::TempDir;

// Lists the project under root and keeps only its table paths. ExpectFixtureCounts pairs rows with
// FixtureTables by index, so it passes only if this order is a.std, sub/b.std, sub/c.std.
std::vector<std::string> Tables(const TempDir& root) {
  return project::ListProject(root.path()).tables;
}

// Checks every counted field against the fixture's hand-worked numbers, assuming ReadCounts
// returns one row per path in the order the paths were given.
void ExpectFixtureCounts(const TempDir& root, const ReadResult& result) {
  const std::vector<test::FixtureTable> fixture = FixtureTables();
  ASSERT_EQ(result.rows.size(), fixture.size());
  for (std::size_t i = 0; i < fixture.size(); ++i) {
    const test::FixtureTable& want = fixture[i];
    const project::TableRow& row = result.rows[i];
    SCOPED_TRACE(want.path);
    EXPECT_EQ(row.path, root.File(want.path));
    ASSERT_FALSE(row.Failed());
    EXPECT_EQ(row.counts.entries, want.entries);
    EXPECT_EQ(row.counts.translated, want.translated);
    EXPECT_EQ(row.counts.toReview, want.review);
    EXPECT_EQ(row.counts.untranslated, want.untranslated);
    // Without a kind, Warnings gives the total over all kinds, matched against the fixture's
    // single figure.
    EXPECT_EQ(row.counts.Warnings(), want.warnings);
    EXPECT_EQ(row.counts.words, want.words);
  }
}

TEST(ProjectCounts, EachTableCountsAsItsDocumentWithTheWorkingFileAndTheWarningsByKind) {
  TempDir root;
  test::WriteFixture(root);
  // No cache is passed, so every table is read from disk and read equals the three fixture tables.
  const ReadResult result = ReadCounts(Tables(root), nullptr, {});
  ExpectFixtureCounts(root, result);
  EXPECT_EQ(result.read, 3u);
  EXPECT_EQ(result.rows[0].counts.Warnings(checks::WarningKind::Placeholders), 1u);
  EXPECT_EQ(result.rows[1].counts.Warnings(checks::WarningKind::Spacing), 1u);
  EXPECT_TRUE(result.rows[1].counts.Finished());
  // Total sums the rows: entries 4+2+3 = 9, translated 2+2+1 = 5, to review 0+0+1 = 1,
  // untranslated 2+0+2 = 4, words 4+0+5 = 9.
  const project::TableCounts total = result.Total();
  EXPECT_EQ(total.entries, 9u);
  EXPECT_EQ(total.translated, 5u);
  EXPECT_EQ(total.toReview, 1u);
  EXPECT_EQ(total.untranslated, 4u);
  EXPECT_EQ(total.words, 9u);
}

TEST(ProjectCounts, AnOpenTableCountsAsItIsEditedNotAsOnDisk) {
  TempDir root;
  test::WriteFixture(root);
  working::TranslationDocument document = working::TranslationDocument::Open(root.File("a.std"));
  TMainFile& table = document.Table();
  table.SetString(1, "Stit Legie ");  // "Shield of Legion" (3 words) translated, white space added
  table.SetString(2, "Lektvar %d");   // the placeholder mended
  // Counts the table held in memory, with the edits above, rather than the file on disk.
  const project::TableCounts counts = project::CountsOf(table, {});
  // Entries 0, 1 and 2 now have translations, so translated rises from 2 to 3. Only "Bread" stays
  // untranslated: 1 entry of 1 word where the fixture had 2 entries of 4 words.
  EXPECT_EQ(counts.translated, 3u);
  EXPECT_EQ(counts.untranslated, 1u);
  EXPECT_EQ(counts.words, 1u);
  // Entry 2's translation now keeps the original's placeholder, so its warning is gone, while the
  // trailing space adds a spacing warning.
  EXPECT_EQ(counts.Warnings(checks::WarningKind::Placeholders), 0u);
  EXPECT_EQ(counts.Warnings(checks::WarningKind::Spacing), 1u);
  EXPECT_EQ(ReadCounts({root.File("a.std")}, nullptr, {}).rows[0].counts.translated, 2u)
      << "the disk is unchanged";
}

TEST(ProjectCounts, WithoutItsWorkingFileATableHoldsOnlyOriginals) {
  TempDir root;
  test::WriteFixture(root);
  // The table on disk holds the translations in place of the English; without the working
  // file they count as originals, as the editor sees such a table.
  project::ReadOptions options;
  // Reads sub/b.std, whose two entries are both translated in the fixture, to show that
  // translations count only through the working file.
  options.settings.workingFile = false;
  const ReadResult result = ReadCounts({root.File("sub/b.std")}, nullptr, options);
  ASSERT_FALSE(result.rows[0].Failed());
  EXPECT_EQ(result.rows[0].counts.translated, 0u);
  EXPECT_EQ(result.rows[0].counts.untranslated, 2u);
}

TEST(ProjectCounts, OnlyTablesWhoseFilesChangedAreReadAgain) {
  TempDir root, cacheHome;
  test::WriteFixture(root);
  CountsCache cache(cacheHome.File("quorvel/projects.sqlite"));
  EXPECT_FALSE(cache.SetAside());
  EXPECT_EQ(ReadCounts(Tables(root), &cache, {}).read, 3u);

  std::set<std::string> rowsSeen;
  project::ReadOptions options;
  // Collects each reported path, to show that rows taken from the cache are still passed to onRow.
  options.onRow = [&](std::size_t, const project::TableRow& row) { rowsSeen.insert(row.path); };
  ReadResult warm = ReadCounts(Tables(root), &cache, options);
  EXPECT_EQ(warm.read, 0u);
  EXPECT_EQ(rowsSeen.size(), 3u);
  ExpectFixtureCounts(root, warm);

  // The third table translated further, as a save writes it: table and working file change.
  const std::string third = root.File("sub/c.std");
  // Editing and saving c.std changes both its table and its working file, so only its cached row
  // goes stale.
  working::TranslationDocument document = working::TranslationDocument::Open(third);
  document.Table().SetString(1, "Otevri branu");
  working::DocumentSaveOptions save;
  document.Save(third, save);
  const ReadResult after = ReadCounts(Tables(root), &cache, {});
  EXPECT_EQ(after.read, 1u);
  EXPECT_TRUE(after.rows[0].fromCache);
  EXPECT_TRUE(after.rows[1].fromCache);
  EXPECT_FALSE(after.rows[2].fromCache);
  // Entry 1 is now translated, so translated goes from 1 to 2. Words fall from 5 to 2, as only
  // "Close it" is left untranslated.
  EXPECT_EQ(after.rows[2].counts.translated, 2u);
  EXPECT_EQ(after.rows[2].counts.words, 2u);

  // Only the working file's time moves: the table is read again all the same.
  const std::string po = root.File("sub/b.po");
  // UTIME_OMIT keeps the access time; b.po's modification time becomes 12345 seconds while no
  // table is touched.
  const timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, po.c_str(), times, 0), 0);
  const ReadResult touched = ReadCounts(Tables(root), &cache, {});
  // A cached row depends on the working file's time as well as on the table's.
  EXPECT_EQ(touched.read, 1u);
  EXPECT_FALSE(touched.rows[1].fromCache);
  // Another code page makes other counts: nothing is taken from the cache.
  project::ReadOptions ascii;
  // The settings are part of what a cached row must match, so all three tables are read again
  // although no file changed.
  ascii.settings.save.ascii = true;
  EXPECT_EQ(ReadCounts(Tables(root), &cache, ascii).read, 3u);
}

void Overwrite(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs SQL on a cache file as another program would.
void Sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  // Inside a void helper an assertion only returns from the helper; the failure is still recorded
  // and the test goes on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(ProjectCounts, ADamagedOrForeignCacheIsSetAsideAndRebuilt) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> spoil;
  };
  const std::vector<Case> cases = {
      {"not a database", [](const std::string& p) { Overwrite(p, std::string(5000, 'x')); }},
      {"another program's database",
       [](const std::string& p) {
         // Removed first, so the new database holds only this table, which has the cache's table
         // name but other columns.
         std::remove(p.c_str());
         Sql(p, "CREATE TABLE table_counts(path TEXT, entries INTEGER)");
       }},
      {"another version", [](const std::string& p) { Sql(p, "PRAGMA user_version=99"); }},
      {"a damaged page",
       [](const std::string& p) {
         std::string bytes = test::ReadAll(p);
         // Overwrites bytes 4096 to 8191, as far as the file reaches, leaving the first 4096 bytes
         // with the header untouched.
         for (std::size_t i = 4096; i < bytes.size() && i < 8192; ++i) bytes[i] = '\x5a';
         Overwrite(p, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root, cacheHome;
    test::WriteFixture(root);
    const std::string path = cacheHome.File("projects.sqlite");
    {
      CountsCache cache(path);
      ReadCounts(Tables(root), &cache, {});
    }
    c.spoil(path);
    CountsCache cache(path);
    // The spoiled file is moved aside to path + ".damaged", and a new cache starts in its place.
    EXPECT_TRUE(cache.SetAside());
    EXPECT_TRUE(test::Exists(path + ".damaged"));
    const ReadResult result = ReadCounts(Tables(root), &cache, {});
    EXPECT_EQ(result.read, 3u);
    ExpectFixtureCounts(root, result);
    EXPECT_EQ(ReadCounts(Tables(root), &cache, {}).read, 0u) << "the new cache is used";
  }
}

TEST(ProjectCounts, ACachedRowThatCannotBeATablesCountsIsReadAgain) {
  TempDir root, cacheHome;
  test::WriteFixture(root);
  const std::string path = cacheHome.File("projects.sqlite");
  {
    CountsCache cache(path);
    ReadCounts(Tables(root), &cache, {});
  }
  // a.std has 4 entries, so 1000 translated cannot be its counts; the row is rejected while the
  // cache file itself is kept.
  Sql(path, "UPDATE table_counts SET translated = 1000 WHERE path LIKE '%a.std'");
  CountsCache cache(path);
  EXPECT_FALSE(cache.SetAside());
  const ReadResult result = ReadCounts(Tables(root), &cache, {});
  // Only a.std is read again; the other two rows still come from the cache.
  EXPECT_EQ(result.read, 1u);
  ExpectFixtureCounts(root, result);
}

TEST(ProjectCounts, ATableThatCannotBeReadIsARowWithItsErrorAndTheRestAreCounted) {
  TempDir root;
  test::WriteFixture(root);
  root.Write("sub/notes.std", "These are notes, not a string table.\n");
  root.Write("tiny.std", "junk");
  root.Write("sub/d.std", test::TableBuilder().Text("Fine").Build());
  // A valid table whose working file holds an unterminated string: the broken working file makes
  // the table's row fail.
  root.Write("sub/d.po", "msgid \"unterminated\n");
  std::vector<std::string> tables = Tables(root);
  tables.push_back(root.File("gone.std"));
  const ReadResult result = ReadCounts(tables, nullptr, {});
  std::set<std::string> failed;
  for (const project::TableRow& row : result.rows)
    if (row.Failed()) failed.insert(row.path.substr(root.path().size() + 1));
  EXPECT_EQ(failed, (std::set<std::string>{"sub/notes.std", "sub/d.std", "gone.std", "tiny.std"}));
  EXPECT_EQ(result.Errors(), 4u);
  // The three fixture tables still give 4+2+3 entries, and the failing tables add none.
  EXPECT_EQ(result.Total().entries, 9u) << "the readable tables are all counted";
}

TEST(ProjectCounts, ACancelledReadingLeavesTheTablesNotStarted) {
  TempDir root;
  test::WriteFixture(root);
  // Cancelled before reading starts, so no table is read and the result reports the cancellation.
  std::atomic<bool> cancel{true};
  project::ReadOptions options;
  options.cancel = &cancel;
  const ReadResult result = ReadCounts(Tables(root), nullptr, options);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.read, 0u);
}

TEST(ProjectCounts, ListedPathsAreRelativeToTheFolderOnlyInsideIt) {
  struct Case {
    const char* root;
    const char* table;
    const char* listed;
  };
  // Covers a trailing slash on the root, a root that is only a prefix of the folder's name, and
  // the file system's root.
  for (const Case& c : std::vector<Case>{{"/g/strings", "/g/strings/ui/menu.std", "ui/menu.std"},
                                         {"/g/strings/", "/g/strings/menu.std", "menu.std"},
                                         {"/g/str", "/g/strings/menu.std", "/g/strings/menu.std"},
                                         {"/", "/menu.std", "menu.std"}})
    EXPECT_EQ(project::RelativePath(c.root, c.table), c.listed) << c.root << " " << c.table;
}

}  // namespace
}  // namespace quorvel
