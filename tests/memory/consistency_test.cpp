/*
 * Tests the two consistency checks. InconsistentEntries compares the entries of one table that
 * share an original and names, for each differing translated entry, one other entry it differs
 * from. ConsistencyCheck takes (original, translation, file, id) through AddPath or Add. Result
 * lists only originals given more than one translation, sorted, each translation with the places
 * it was seen.
 */
#include "memory/consistency.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "exchange/xml_exchange.h"
#include "support/exchange_fixtures.h"
#include "support/temp_dir.h"

namespace quorvel::memory {
namespace {

TEST(InconsistentEntries, NamesForEachEntryAnotherThatDiffers) {
  // Five entries read "Legion", two "Sword" and one "Shield".
  TMainFile table =
      test::TableOf({"Legion", "Legion", "Sword", "Legion", "Sword", "Legion", "Shield", "Legion"});
  table.SetString(0, "Legie");
  table.SetString(1, "Legie");
  table.SetString(2, "Meč");
  table.SetString(3, "Legion");
  table.SetString(4, "Meč");
  table.SetString(5, "Legie");
  table.SetString(6, "Štít");
  // 7 has no translation: it differs from nothing.
  const std::vector<InconsistentEntry> found = InconsistentEntries(table);
  std::vector<std::pair<int, int>> pairs;
  for (const InconsistentEntry& e : found) pairs.push_back({e.id, e.otherId});
  // Traced: entries 0, 1 and 5 say "Legie" and 3 says "Legion", so each of 0, 1, 5 names 3 and 3
  // names 0, the first that differs. The swords agree, the shield has no other entry, and 7 is
  // untranslated.
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {3, 0}, {5, 3}}));
}

TEST(ConsistencyCheck, ListsOnlyOriginalsTranslatedTwoWaysWithEveryPlace) {
  test::TempDir dir;
  // menus.std with menus.xml beside it, and a loose translation file in a subfolder; the
  // hidden folder is not read.
  dir.Write("game/menus.std", test::TableBuilder().Text("Legion").Text("New game").Text("Sword").Build());
  dir.Write("game/menus.xml", test::Document("<block ID=\"0\"><Translation>Legie</Translation></block>"
                                             "<block ID=\"1\"><Translation>Nov\xE1 hra</Translation></block>"
                                             "<block ID=\"2\"><Translation>Me\xE8</Translation></block>"));
  dir.Write("game/quests/quests.xml",
            test::Document(
                "<block ID=\"4\"><Original>Legion</Original><Translation>Legion</Translation></block>"
                "<block ID=\"5\"><Original>New game</Original><Translation>Nov\xE1 hra</Translation></block>"
                "<block ID=\"6\"><Original>Legion</Original><Translation>Legie</Translation></block>"
                "<block ID=\"7\"><Original>Sword</Original><Translation>Me\xE8</Translation></block>"));
  dir.Write("game/.backup/old.xml",
            test::Document(
                "<block ID=\"0\"><Original>Sword</Original><Translation>Ostr\xE9</Translation></block>"));
  ConsistencyCheck check;
  check.AddPath(dir.File("game"));
  // Two files: menus.std, read with the menus.xml beside it as one file, and quests.xml; the file
  // in the hidden folder is not counted.
  EXPECT_EQ(check.FilesRead(), 2u);
  const std::vector<InconsistentOriginal> result = check.Result();
  // Only "Legion" comes back: "New game" and "Sword" read the same in the table and in quests.xml,
  // and the hidden file's other "Sword" is not read.
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].original, "Legion");
  ASSERT_EQ(result[0].renderings.size(), 2u);
  EXPECT_EQ(result[0].renderings[0].translation, "Legie");
  ASSERT_EQ(result[0].renderings[0].places.size(), 2u);
  // A table entry's place names the .std file and the entry id, not the XML file its translation
  // came from.
  EXPECT_EQ(result[0].renderings[0].places[0].file, dir.File("game/menus.std"));
  EXPECT_EQ(result[0].renderings[0].places[0].id, 0);
  EXPECT_EQ(result[0].renderings[0].places[1].file, dir.File("game/quests/quests.xml"));
  EXPECT_EQ(result[0].renderings[0].places[1].id, 6);
  // Its one place, quests.xml:4, is not checked here.
  EXPECT_EQ(result[0].renderings[1].translation, "Legion");
}

TEST(ConsistencyCheck, ATableWithoutItsTranslationFileIsAnError) {
  test::TempDir dir;
  ConsistencyCheck check;
  // Both a table with no XML beside it and a path that does not exist throw FileError.
  EXPECT_THROW(check.AddPath(dir.Write("alone.std", test::TableBuilder().Text("x").Build())), FileError);
  EXPECT_THROW(check.AddPath(dir.File("missing.xml")), FileError);
}

// Thousands of originals, as a folder of tables brings: each text is kept once, and only the
// originals with a second translation come out, sorted, with their places in the order met.
TEST(ConsistencyCheck, AmongThousandsOfOriginalsFindsExactlyThoseTranslatedTwoWays) {
  ConsistencyCheck check;
  std::vector<std::string> expected;
  for (int file = 0; file < 3; ++file)
    for (int i = 0; i < 6000; ++i) {
      const std::string original = "Original " + std::to_string(i);
      // Every 97th original reads differently in the second file; all share translations.
      const bool other = i % 97 == 0 && file == 1;
      check.Add(original, other ? "B" : "A " + std::to_string(i % 10), "f" + std::to_string(file), i);
      // Taken from file 0 only, so each original is expected once.
      if (file == 0 && i % 97 == 0) expected.push_back(original);
    }
  // Result sorts originals as strings, so "Original 1067" comes before "Original 194".
  std::sort(expected.begin(), expected.end());
  const std::vector<InconsistentOriginal> result = check.Result();
  std::vector<std::string> originals;
  for (const InconsistentOriginal& item : result) {
    originals.push_back(item.original);
    ASSERT_EQ(item.renderings.size(), 2u) << item.original;
    // Skips the nine characters of "Original " to read the number back.
    const int id = std::stoi(item.original.substr(9));
    // The "A" translation, met in f0 and again in f2, comes first, with its places in the order
    // they were added.
    EXPECT_EQ(item.renderings[0].translation, "A " + std::to_string(id % 10));
    ASSERT_EQ(item.renderings[0].places.size(), 2u);
    EXPECT_EQ(item.renderings[0].places[0].file, "f0");
    EXPECT_EQ(item.renderings[0].places[1].file, "f2");
    EXPECT_EQ(item.renderings[0].places[1].id, id);
    EXPECT_EQ(item.renderings[1].translation, "B");
    ASSERT_EQ(item.renderings[1].places.size(), 1u);
    EXPECT_EQ(item.renderings[1].places[0].file, "f1");
  }
  EXPECT_EQ(originals, expected);
}

}  // namespace
}  // namespace quorvel::memory
