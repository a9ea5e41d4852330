/*
 * Checks TableConsistency, which keeps per-entry answers about entries that share an original but
 * disagree in translation, against the whole-table InconsistentEntries pass. WholeTable collects
 * that pass as an id to otherId map, and EntryByEntry builds the same map by asking OtherOf for
 * each id. The two maps must agree after every edit, once the edit has been reported through
 * Changed or AllChanged.
 */
#include "memory/table_consistency.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "memory/consistency.h"
#include "support/exchange_fixtures.h"

namespace quorvel::memory {
namespace {

// What the whole-table pass says, entry by entry.
std::map<int, int> WholeTable(const TMainFile& table) {
  std::map<int, int> out;
  for (const InconsistentEntry& e : InconsistentEntries(table)) out[e.id] = e.otherId;
  return out;
}

std::map<int, int> EntryByEntry(TableConsistency& consistency) {
  std::map<int, int> out;
  const auto count = static_cast<std::int32_t>(consistency.Table().EntriesHeld());
  for (std::int32_t id = 0; id < count; ++id)
    if (const std::optional<std::int32_t> other = consistency.OtherOf(id)) out[id] = *other;
  return out;
}

TEST(TableConsistency, AnswersAsTheWholeTablePassWhileTranslationsChange) {
  // Few originals and few translations, so groups are large and clash often.
  std::mt19937 random(20261217);
  const std::vector<std::string> originals = {"Legion", "Sword", "Shield", "OK", "Unique"};
  const std::vector<std::string> translations = {"Legie", "Legion", "Meč", "Štít", "OK", ""};
  std::vector<std::string> texts;
  // Four of the originals repeat at random and Unique is added once, so Unique never has a partner
  // to clash with.
  for (int i = 0; i < 60; ++i) texts.push_back(originals[random() % 4]);
  texts.push_back("Unique");
  TMainFile table = test::TableOf(texts);
  TableConsistency consistency(table);
  ASSERT_EQ(EntryByEntry(consistency), WholeTable(table));
  for (int step = 0; step < 400; ++step) {
    const auto id = static_cast<std::int32_t>(random() % table.EntriesHeld());
    const std::string& text = translations[random() % translations.size()];
    // An empty text from the list clears the translation instead of setting it.
    if (text.empty())
      table.ClearString(id);
    else
      table.SetString(id, text);
    // The table is edited directly, so each edit is reported to the consistency object before it
    // is queried again.
    consistency.Changed(id);
    ASSERT_EQ(EntryByEntry(consistency), WholeTable(table)) << "after step " << step;
  }
  // Many at once, then one word for them all.
  for (std::int32_t id = 0; id < 30; ++id) table.SetString(id, "Legie");
  // A single AllChanged covers the whole batch of edits in place of one Changed per id.
  consistency.AllChanged();
  EXPECT_EQ(EntryByEntry(consistency), WholeTable(table));
}

TEST(TableConsistency, NamesTheEntriesSharingAnOriginal) {
  const TMainFile table = test::TableOf({"Legion", "Sword", "Legion", "Shield", "Legion"});
  TableConsistency consistency(table);
  // Lists every id that shares the original, the asked id included, in ascending order. An entry
  // with a unique original, or an id past the table, gives an empty span.
  const std::span<const std::int32_t> legion = consistency.SameOriginal(2);
  EXPECT_EQ(std::vector<std::int32_t>(legion.begin(), legion.end()), (std::vector<std::int32_t>{0, 2, 4}));
  EXPECT_TRUE(consistency.SameOriginal(1).empty());  // alone
  EXPECT_TRUE(consistency.SameOriginal(9).empty());  // no such entry
  EXPECT_FALSE(consistency.OtherOf(9).has_value());
}

}  // namespace
}  // namespace quorvel::memory
