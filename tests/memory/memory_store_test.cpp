#include "memory/memory_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>

#include "support/temp_dir.h"

namespace quorvel::memory {
namespace {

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

std::vector<std::string> Rows(const MemoryStore& store) {
  std::vector<std::string> rows;
  store.ForEach([&](const StoredPair& p) {
    rows.push_back(std::string(p.original) + "|" + std::string(p.translation) + "|" +
                   std::string(p.originFile) + ":" + std::to_string(p.originId) + "@" +
                   std::to_string(p.time));
  });
  return rows;
}

void RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(MemoryStore, APairSeenAgainTakesTheNewOriginAndTimeAndIsNotNew) {
  test::TempDir dir;
  MemoryStore store(dir.File("nested/folder/memory.sqlite"));
  {
    MemoryStore::Writer w(store);
    EXPECT_TRUE(w.Add(PairOf("Legion", "Legie", "a.std", 1, 1000)));
    EXPECT_TRUE(w.Add(PairOf("Legion", "Legion", "a.std", 2, 1000)));  // another translation
    EXPECT_FALSE(w.Add(PairOf("Legion", "Legie", "b.std", 7, 2000)));  // the same pair
    EXPECT_FALSE(w.Add(PairOf("", "Legie")));                          // nothing to learn
    EXPECT_FALSE(w.Add(PairOf("Legion", "")));
    w.Commit();
    EXPECT_EQ(w.Added(), 2u);
  }
  EXPECT_EQ(Rows(store),
            (std::vector<std::string>{"Legion|Legie|b.std:7@2000", "Legion|Legion|a.std:2@1000"}));
  // Another program opening the same file sees the same pairs.
  EXPECT_EQ(Rows(MemoryStore(store.Path())), Rows(store));
}

// A write into an empty memory finds the pairs it has written in memory and makes the key
// index at its commit; one into a memory that holds pairs finds them through that index. Both
// must tell a pair seen again from a new one alike, and leave the index in place either way.
TEST(MemoryStore, PairsSeenAgainAreFoundInAnEmptyMemoryAndInAFullOne) {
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
    EXPECT_EQ(indexes(store.Path()), "pairs_by_key") << full;
    MemoryStore::Writer w(store);
    const std::vector<bool> added = {w.Add(PairOf("Legion", "Legie", "a.std", 1, 1000)),
                                     w.Add(PairOf("Legion", "Legie ", "a.std", 2, 1000)),
                                     w.Add(PairOf("legion", "Legie", "a.std", 3, 1000)),
                                     w.Add(PairOf("Legion", "Legie", "b.std", 4, 3000)),
                                     w.Add(PairOf("Salt", "S\xC5\xAFl", "c.std", 5, 4000))};
    w.Commit();
    EXPECT_EQ(added, (std::vector<bool>{true, true, true, false, !full})) << full;
    EXPECT_EQ(indexes(store.Path()), "pairs_by_key") << full;
    std::vector<std::string> rows = Rows(store);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"Legion|Legie |a.std:2@1000", "Legion|Legie|b.std:4@3000",
                                              "Salt|S\xC5\xAFl|c.std:5@4000", "legion|Legie|a.std:3@1000"}))
        << full;
    // The next write, into a memory that now holds pairs, finds them through the index.
    MemoryStore::Writer again(store);
    EXPECT_FALSE(again.Add(PairOf("legion", "Legie")));
    EXPECT_TRUE(again.Add(PairOf("Legie", "Legion")));
    again.Commit();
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
  EXPECT_EQ(store.Count(), 0);
}

TEST(MemoryStore, TextIsStoredAsGivenNeverAsSql) {
  test::TempDir dir;
  MemoryStore store(dir.File("memory.sqlite"));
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
  EXPECT_EQ(stats.languages,
            (std::vector<std::pair<std::string, std::int64_t>>{{"en -> cs", 3}, {"en -> de", 1}}));
  EXPECT_EQ(stats.origins, (std::vector<std::pair<std::string, std::int64_t>>{{"y.tmx", 3}, {"x.std", 1}}));
}

TEST(MemoryStore, RefusesWhatIsNotItsOwnMemory) {
  test::TempDir dir;
  const std::string text = dir.Write("text.sqlite", std::string(4096, 'x'));
  EXPECT_THROW(MemoryStore{text}, MemoryError);

  const std::string foreign = dir.File("foreign.sqlite");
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
  EXPECT_EQ(test::ReadAll(text), std::string(4096, 'x'));  // untouched
}

TEST(MemoryStore, DefaultPathFollowsXdgDataHome) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string savedValue = saved ? saved : "";
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(MemoryStore::DefaultPath(), "/data/home/quorvel/memory.sqlite");
  ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  ::setenv("HOME", "/home/translator", 1);
  EXPECT_EQ(MemoryStore::DefaultPath(), "/home/translator/.local/share/quorvel/memory.sqlite");
  ::setenv("HOME", savedHome.c_str(), 1);
  if (saved)
    ::setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

TEST(Languages, NormalizeAndMatchVariants) {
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
