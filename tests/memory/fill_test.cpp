/*
 * Tests turning a translation memory into fills. FillsInTable and FillsInView propose a
 * translation for each untranslated entry whose original matches a pair in a MemoryIndex exactly,
 * taking the newest such pair. DropFillsXmlCannotCarry removes fills whose translation an XML file
 * cannot carry and returns how many it removed. IndexOf builds and finishes an index from pairs,
 * and Listed reduces fills to id and translation.
 */
#include "memory/fill.h"

#include <gtest/gtest.h>

#include "support/exchange_fixtures.h"

namespace quorvel::memory {
namespace {

MemoryIndex IndexOf(const std::vector<std::pair<std::string, std::string>>& pairs) {
  MemoryIndex index;
  std::int64_t row = 0;
  for (const auto& [original, translation] : pairs) {
    StoredPair s;
    // Row ids, origin ids and times all count up, so a later pair in the list is newer.
    s.rowId = ++row;
    s.sourceLang = "en";
    s.targetLang = "cs";
    s.original = original;
    s.translation = translation;
    s.originFile = "menus.std";
    s.originId = static_cast<std::int32_t>(row);
    s.time = row * 1000;  // later pairs are newer
    index.Add(s);
  }
  // Finish comes after the last Add and before any lookup.
  index.Finish();
  return index;
}

std::vector<std::pair<int, std::string>> Listed(const std::vector<Fill>& fills) {
  std::vector<std::pair<int, std::string>> out;
  for (const Fill& f : fills) out.emplace_back(f.id, f.translation);
  return out;
}

TEST(Fill, OnlyUntranslatedEntriesWithAnExactMatchTakeTheNewestTranslation) {
  TMainFile table =
      test::TableOf({"New game", "new game", "New game ", "Load game", "New game", "Quit", "Quit"});
  table.SetString(3, "Nahrát hru");  // translated already: kept, although the memory knows it
  table.SetString(6, "Konec");
  // Traced: "New game" has pairs at time 1000 and 3000, so entries 0 and 4 take the later "Nová
  // hra"; entry 5 takes "Ukončit", and 6 keeps "Konec".
  const MemoryIndex index = IndexOf({{"New game", "Nová hra (stará)"},
                                     {"Load game", "Načíst hru"},
                                     {"New game", "Nová hra"},
                                     {"Quit", "Ukončit"}});
  // Case and spacing make another original: 1 and 2 stay empty.
  EXPECT_EQ(Listed(FillsInTable(table, index)),
            (std::vector<std::pair<int, std::string>>{{0, "Nová hra"}, {4, "Nová hra"}, {5, "Ukončit"}}));
}

TEST(Fill, TranslationsNoXmlFileCanCarryAreTakenOutAndCounted) {
  const TMainFile table = test::TableOf({"Bell", "Gong", "Quit", "Tab"});
  const MemoryIndex index =
      IndexOf({{"Bell", "Zvon\x07"}, {"Gong", "Gong\xEF\xBF\xBF"}, {"Quit", "Konec"}, {"Tab", "a\tb\r\n"}});
  std::vector<Fill> fills = FillsInTable(table, index);
  ASSERT_EQ(fills.size(), 4u);
  // Two of the four translations are dropped; the tab, CR and LF of the last survive.
  EXPECT_EQ(DropFillsXmlCannotCarry(fills), 2u);
  EXPECT_EQ(Listed(fills), (std::vector<std::pair<int, std::string>>{{2, "Konec"}, {3, "a\tb\r\n"}}));
}

TEST(Fill, InViewTakesOnlyTheRowsOfTheView) {
  TMainFile table = test::TableOf({"Quit", "Options", "Quit", "Options"});
  const MemoryIndex index = IndexOf({{"Quit", "Konec"}, {"Options", "Možnosti"}});
  // The view keeps entries with ID 2 and 3, so entries 0 and 1 get no fill although they match.
  table.BuildView("", [](const TMainEntry& entry) { return entry.ID >= 2; });
  EXPECT_EQ(Listed(FillsInView(table, index)),
            (std::vector<std::pair<int, std::string>>{{2, "Konec"}, {3, "Možnosti"}}));
}

TEST(Fill, AnEmptyMemoryFillsNothing) {
  const TMainFile table = test::TableOf({"Quit"});
  // An index finished with no pairs gives no fill from the table or from its view.
  EXPECT_TRUE(FillsInTable(table, IndexOf({})).empty());
  EXPECT_TRUE(FillsInView(table, IndexOf({})).empty());
}

}  // namespace
}  // namespace quorvel::memory
