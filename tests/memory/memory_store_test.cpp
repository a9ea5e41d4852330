/*
 * Exercises MemoryStore, a SQLite-backed store of translation pairs, through its Writer
 * transactions, reads, Forget, Stats, DefaultPath and the two access modes a file can be opened
 * with. Each test builds a store in a fresh TempDir and adds pairs built by PairOf inside a
 * Writer, which must Commit for them to stay. Results are checked through Rows, which turns
 * ForEach output into strings that compare as one vector. Several tests reach the file directly,
 * through the SQLite C API or by reading raw bytes, to check what the store refuses to open or
 * must leave unchanged on disk. A forked child checks reading from a read-only folder.
 */
#include "memory/memory_store.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "support/temp_dir.h"

namespace quorvel::memory {
namespace {

// Builds an en to cs pair with defaults for origin, id and time, so a test names only what it
// varies; the defaults make Rows strings that end in a.std:1@1000.
MemoryPair PairOf(std::string_view original, std::string_view translation, std::string_view origin = "a.std",
                  std::int32_t id = 1, std::int64_t time = 1000) {
  MemoryPair p;
  p.sourceLang = "en";
  p.targetLang = "cs";
  p.original = original;
  p.translation = translation;
  p.originFile = origin;
  p.originId = id;
  p.time = time;
  return p;
}

// Formats each stored pair as original|translation|origin:id@time, in the order ForEach yields
// them. Languages are left out, so pairs that differ only in their languages give equal strings.
std::vector<std::string> Rows(const MemoryStore& store) {
  std::vector<std::string> rows;
  store.ForEach([&](const StoredPair& p) {
    rows.push_back(std::string(p.original) + "|" + std::string(p.translation) + "|" +
                   std::string(p.originFile) + ":" + std::to_string(p.originId) + "@" +
                   std::to_string(p.time));
  });
  return rows;
}

// Opens the file with plain SQLite, outside MemoryStore, to build files the store must refuse. An
// ASSERT_ inside a void helper returns only from this helper, so a failure here is recorded but
// the calling test goes on.
void RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(MemoryStore, APairSeenAgainTakesTheNewOriginAndTimeAndIsNotNew) {
  test::TempDir dir;
  // The folders in this path do not exist yet, so the writes below succeed only if a read-write
  // open creates them.
  MemoryStore store(dir.File("nested/folder/memory.sqlite"));
  {
    MemoryStore::Writer w(store);
    EXPECT_TRUE(w.Add(PairOf("Legion", "Legie", "a.std", 1, 1000)));
    EXPECT_TRUE(w.Add(PairOf("Legion", "Legion", "a.std", 2, 1000)));  // another translation
    // Same original and translation as the first Add: it returns false, and that row now shows
    // b.std:7@2000, as Rows confirms below.
    EXPECT_FALSE(w.Add(PairOf("Legion", "Legie", "b.std", 7, 2000)));  // the same pair
    EXPECT_FALSE(w.Add(PairOf("", "Legie")));                          // nothing to learn
    EXPECT_FALSE(w.Add(PairOf("Legion", "")));
    w.Commit();
    // Added counts only the true results, which are two of the five calls.
    EXPECT_EQ(w.Added(), 2u);
  }
  // Two rows, not three: the repeated pair was updated in place, and the pair with another
  // translation is kept as its own row.
  EXPECT_EQ(Rows(store),
            (std::vector<std::string>{"Legion|Legie|b.std:7@2000", "Legion|Legion|a.std:2@1000"}));
  // Another program opening the same file sees the same pairs.
  EXPECT_EQ(Rows(MemoryStore(store.Path())), Rows(store));
}

// A write into an empty memory finds the pairs it has written in memory and makes the key
// index at its commit; one into a memory that holds pairs finds them through that index. Both
// must tell a pair seen again from a new one alike, and leave the index in place either way.
TEST(MemoryStore, PairsSeenAgainAreFoundInAnEmptyMemoryAndInAFullOne) {
  // Joins the names of every index in the file, sorted, so a single index gives exactly its name
  // and any extra or missing index changes the string.
  const auto indexes = [](const std::string& path) {
    std::string names;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(
        db, "SELECT name FROM sqlite_master WHERE type='index' ORDER BY name",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) += values[0];
          return 0;
        },
        &names, nullptr);
    sqlite3_close(db);
    return names;
  };
  // Runs the same checks once on an empty store and once on a store that already holds one pair,
  // which exercises the two ways of finding repeats described above.
  for (const bool full : {false, true}) {
    test::TempDir dir;
    MemoryStore store(dir.File("memory.sqlite"));
    if (full) {
      MemoryStore::Writer w(store);
      w.Add(PairOf("Salt", "S\xC5\xAFl"));
      w.Commit();
    }
    {
      // Rolled back: whatever the write did to the index is undone with it.
      MemoryStore::Writer w(store);
      w.Add(PairOf("Legion", "Legie"));
    }
    // After the rolled-back write the key index is there in both cases.
    EXPECT_EQ(indexes(store.Path()), "pairs_by_key") << full;
    MemoryStore::Writer w(store);
    // A trailing space in the translation and a lower-case original each make a distinct pair, so
    // both texts are matched exactly. The fourth Add repeats the first and only moves its origin
    // and time. The fifth repeats the committed pair only when full, hence !full.
    const std::vector<bool> added = {w.Add(PairOf("Legion", "Legie", "a.std", 1, 1000)),
                                     w.Add(PairOf("Legion", "Legie ", "a.std", 2, 1000)),
                                     w.Add(PairOf("legion", "Legie", "a.std", 3, 1000)),
                                     w.Add(PairOf("Legion", "Legie", "b.std", 4, 3000)),
                                     w.Add(PairOf("Salt", "S\xC5\xAFl", "c.std", 5, 4000))};
    w.Commit();
    EXPECT_EQ(added, (std::vector<bool>{true, true, true, false, !full})) << full;
    EXPECT_EQ(indexes(store.Path()), "pairs_by_key") << full;
    // Sorted, because this test does not check the order in which ForEach yields pairs.
    std::vector<std::string> rows = Rows(store);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"Legion|Legie |a.std:2@1000", "Legion|Legie|b.std:4@3000",
                                              "Salt|S\xC5\xAFl|c.std:5@4000", "legion|Legie|a.std:3@1000"}))
        << full;
    // The next write, into a memory that now holds pairs, finds them through the index.
    MemoryStore::Writer again(store);
    // Seen again, because the third pair of the previous write is now committed.
    EXPECT_FALSE(again.Add(PairOf("legion", "Legie")));
    EXPECT_TRUE(again.Add(PairOf("Legie", "Legion")));
    again.Commit();
    // Five: the four rows from before plus Legie|Legion. In the full case the four are Salt and
    // three new pairs; in the empty case they are four new pairs.
    EXPECT_EQ(store.Count(), 5) << full;
  }
}

TEST(MemoryStore, AWriteThatDoesNotCommitLeavesNothing) {
  test::TempDir dir;
  MemoryStore store(dir.File("memory.sqlite"));
  {
    MemoryStore::Writer w(store);
    w.Add(PairOf("Legion", "Legie"));
  }
  // The Writer was destroyed without Commit, so its Add was rolled back and nothing remains.
  EXPECT_EQ(store.Count(), 0);
}

TEST(MemoryStore, TextIsStoredAsGivenNeverAsSql) {
  test::TempDir dir;
  MemoryStore store(dir.File("memory.sqlite"));
  // Holds a quote, a statement terminator, a comment marker, a newline, a format specifier and
  // non-ASCII bytes. Splicing any of these into SQL text would break the statement or change the
  // table, so an exact round trip shows the values were kept as data.
  const std::string nasty = "it's'); DROP TABLE pairs; --\n\"%s\" \xC5\xBE";
  MemoryStore::Writer w(store);
  w.Add(PairOf(nasty, nasty, nasty));
  w.Commit();
  EXPECT_EQ(Rows(store), (std::vector<std::string>{nasty + "|" + nasty + "|" + nasty + ":1@1000"}));
}

TEST(MemoryStore, StatsCountLanguagesAndOrigins) {
  test::TempDir dir;
  MemoryStore store(dir.File("memory.sqlite"));
  MemoryStore::Writer w(store);
  w.Add(PairOf("a", "A", "x.std"));
  w.Add(PairOf("b", "B", "y.tmx"));
  w.Add(PairOf("c", "C", "y.tmx"));
  MemoryPair german = PairOf("d", "D", "y.tmx");
  german.targetLang = "de";
  w.Add(german);
  w.Commit();
  const MemoryStats stats = store.Stats();
  EXPECT_EQ(stats.pairs, 4);
  // Languages are reported as "source -> target" with their counts. The origins list is ordered by
  // count, largest first.
  EXPECT_EQ(stats.languages,
            (std::vector<std::pair<std::string, std::int64_t>>{{"en -> cs", 3}, {"en -> de", 1}}));
  EXPECT_EQ(stats.origins, (std::vector<std::pair<std::string, std::int64_t>>{{"y.tmx", 3}, {"x.std", 1}}));
}

TEST(MemoryStore, RefusesWhatIsNotItsOwnMemory) {
  test::TempDir dir;
  // 4096 bytes that are not a SQLite database.
  const std::string text = dir.Write("text.sqlite", std::string(4096, 'x'));
  EXPECT_THROW(MemoryStore{text}, MemoryError);

  const std::string foreign = dir.File("foreign.sqlite");
  // A valid SQLite database that lacks the store's schema.
  RunSql(foreign, "CREATE TABLE t(x)");
  EXPECT_THROW(MemoryStore{foreign}, MemoryError);

  const std::string newer = dir.File("newer.sqlite");
  { MemoryStore made(newer); }
  RunSql(newer, "PRAGMA user_version=2");
  try {
    MemoryStore store(newer);
    FAIL() << "a newer schema was opened";
  } catch (const MemoryError& e) {
    EXPECT_NE(std::string(e.what()).find("newer version"), std::string::npos) << e.what();
  }
  // Refusing a file that is not a database must not write to it.
  EXPECT_EQ(test::ReadAll(text), std::string(4096, 'x'));  // untouched
}

// The journal mode SQLite keeps in a database's header: 1 a rollback journal, 2 the write-ahead log.
int JournalByte(const std::string& path) {
  // at() throws if the file is shorter than 19 bytes.
  return static_cast<unsigned char>(test::ReadAll(path).at(18));
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

TEST(MemoryStore, ADatabaseOfAnotherProgramIsRefusedAsItIs) {
  test::TempDir dir;
  const std::string foreign = dir.File("foreign.sqlite");
  RunSql(foreign, "CREATE TABLE t(x); INSERT INTO t VALUES (1)");
  const std::string before = test::ReadAll(foreign);
  // A fresh database made by plain SQLite uses a rollback journal. This check makes the later byte
  // comparison meaningful: an open that switched the file to the write-ahead log would change this
  // byte.
  ASSERT_EQ(JournalByte(foreign), 1);
  // Both access modes must refuse the file before writing anything.
  for (const MemoryAccess access : {MemoryAccess::ReadWrite, MemoryAccess::ReadOnly}) {
    try {
      MemoryStore store(foreign, access);
      ADD_FAILURE() << "another program's database was opened";
    } catch (const MemoryError& e) {
      EXPECT_NE(std::string(e.what()).find("not a translation memory"), std::string::npos) << e.what();
    }
    EXPECT_EQ(test::ReadAll(foreign), before);  // still in its own journal mode, not a byte changed
    // No write-ahead log file may appear beside the database either.
    EXPECT_FALSE(Exists(foreign + "-wal"));
  }
}

TEST(MemoryStore, ReadingChangesNothingOnDisk) {
  test::TempDir dir;
  // No memory yet: an empty one, and no file or folder made for it.
  const std::string missing = dir.File("none/memory.sqlite");
  {
    // A read-only open of a missing file gives an empty store instead of failing.
    const MemoryStore store(missing, MemoryAccess::ReadOnly);
    EXPECT_EQ(store.Count(), 0);
    EXPECT_TRUE(Rows(store).empty());
  }
  EXPECT_FALSE(Exists(dir.File("none")));

  const std::string path = dir.File("memory.sqlite");
  {
    MemoryStore made(path);
    MemoryStore::Writer w(made);
    w.Add(PairOf("Legion", "Legie"));
    w.Commit();
  }
  const std::string before = test::ReadAll(path);
  {
    MemoryStore store(path, MemoryAccess::ReadOnly);
    EXPECT_EQ(Rows(store), (std::vector<std::string>{"Legion|Legie|a.std:1@1000"}));
    // On a read-only store, constructing a Writer throws and so does Forget. The byte comparison
    // after this scope shows that neither touched the file.
    EXPECT_THROW(MemoryStore::Writer{store}, MemoryError);
    const std::string legie = "Legie";
    EXPECT_THROW(store.Forget("Legion", &legie), MemoryError);
  }
  EXPECT_EQ(test::ReadAll(path), before);
}

// Opens `path` for reading in a child process that sees `folder` mounted read-only (as root, in
// a mount namespace of its own; otherwise through the folder's mode), and returns what the
// child said: the number of pairs read, -1 for a MemoryError, or -2 when no read-only folder
// could be made.
int CountInReadOnlyFolder(const std::string& folder, const std::string& path) {
  // The child reports only through its exit status: 100 when it could not make the folder
  // read-only, 99 for a MemoryError, and otherwise the number of pairs.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0) {
      // Root ignores file modes, so chmod would not stop its writes. The child instead unshares
      // its mount namespace, marks all mounts private so nothing spreads back to the parent,
      // bind-mounts the folder onto itself and remounts that bind read-only.
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
          ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        ::_exit(100);
    } else if (::chmod(folder.c_str(), 0555) != 0 || ::chmod(path.c_str(), 0444) != 0) {
      ::_exit(100);
    }
    int status = 101;
    try {
      const MemoryStore store(path, MemoryAccess::ReadOnly);
      status = static_cast<int>(store.Count());
    } catch (const MemoryError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      status = 99;
    }
    ::_exit(status);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The parent gives back write permission so TempDir can delete the folder. As root, the
  // read-only mount lived only in the child's namespace and ended with the child.
  if (::geteuid() != 0) {
    ::chmod(folder.c_str(), 0755);
    ::chmod(path.c_str(), 0644);
  }
  if (!WIFEXITED(status)) return -3;
  // Maps the exit status back: 100 becomes -2, 99 becomes -1 and any other value is the count. A
  // child that did not exit normally, for example one killed by a signal, gives -3.
  return WEXITSTATUS(status) == 100 ? -2 : WEXITSTATUS(status) == 99 ? -1 : WEXITSTATUS(status);
}

TEST(MemoryStore, AMemoryOnAReadOnlyMediumCanBeRead) {
  test::TempDir dir;
  const std::string folder = dir.File("memory");
  const std::string path = folder + "/memory.sqlite";
  {
    MemoryStore made(path);
    MemoryStore::Writer w(made);
    w.Add(PairOf("Legion", "Legie"));
    w.Add(PairOf("Rook", "Věž"));
    w.Commit();
  }
  // Closed cleanly: the log and its shared memory are gone, and cannot be made again there.
  ASSERT_FALSE(Exists(path + "-wal"));
  const int count = CountInReadOnlyFolder(folder, path);
  if (count == -2) GTEST_SKIP() << "no read-only folder could be made here";
  // Both committed pairs must be read; a MemoryError in the child would give -1.
  EXPECT_EQ(count, 2);
}

TEST(MemoryStore, ForgetRemovesAnOriginalsPairsOrOneTranslation) {
  test::TempDir dir;
  MemoryStore store(dir.File("memory.sqlite"));
  {
    MemoryStore::Writer w(store);
    w.Add(PairOf("Legion", "Legie"));
    w.Add(PairOf("Legion", "Legion"));
    MemoryPair german = PairOf("Legion", "Legie");
    german.targetLang = "de";
    w.Add(german);
    w.Add(PairOf("Legion!", "Legie!"));
    w.Add(PairOf("Rook", "Věž"));
    w.Commit();
  }
  const std::string wrong = "Legion";
  // With a translation given, only that exact pair goes: Legion|Legion in en to cs. A second call
  // finds nothing left to remove.
  EXPECT_EQ(store.Forget("Legion", &wrong), 1u);
  EXPECT_EQ(store.Forget("Legion", &wrong), 0u);
  // Every pair of the original, in every pair of languages; a longer original is another one.
  EXPECT_EQ(store.Forget("Legion", nullptr), 2u);
  EXPECT_EQ(Rows(store), (std::vector<std::string>{"Legion!|Legie!|a.std:1@1000", "Rook|Věž|a.std:1@1000"}));
  // Another program sees it gone.
  EXPECT_EQ(MemoryStore(store.Path(), MemoryAccess::ReadOnly).Count(), 2);
}

TEST(MemoryStore, DefaultPathFollowsXdgDataHome) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string savedValue = saved ? saved : "";
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  // An absolute XDG_DATA_HOME is used as is, with quorvel/memory.sqlite appended.
  EXPECT_EQ(MemoryStore::DefaultPath(), "/data/home/quorvel/memory.sqlite");
  ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  ::setenv("HOME", "/home/translator", 1);
  // A relative XDG_DATA_HOME is ignored and HOME/.local/share is used in its place.
  EXPECT_EQ(MemoryStore::DefaultPath(), "/home/translator/.local/share/quorvel/memory.sqlite");
  ::setenv("HOME", savedHome.c_str(), 1);
  if (saved)
    ::setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

TEST(Languages, NormalizeAndMatchVariants) {
  // Normalization lowercases the language, uppercases the region and turns an underscore into a
  // hyphen. For matching, an empty wanted language matches any language, and a bare language
  // matches its regional variants but not the other way round. Whole subtags are compared, so csb
  // is not cs.
  EXPECT_EQ(NormalizeLanguage("cs_cz"), "cs-CZ");
  EXPECT_EQ(NormalizeLanguage("EN-us"), "en-US");
  EXPECT_TRUE(LanguageMatches("cs-CZ", "cs"));
  EXPECT_TRUE(LanguageMatches("cs_CZ", "CS-cz"));
  EXPECT_TRUE(LanguageMatches("de", ""));
  EXPECT_FALSE(LanguageMatches("csb", "cs"));
  EXPECT_FALSE(LanguageMatches("cs", "cs-CZ"));
}

}  // namespace
}  // namespace quorvel::memory
