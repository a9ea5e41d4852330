// Translations imported from a file made for another version of a table are marked to review.
#include <gtest/gtest.h>

#include <set>

#include "exchange/xml_exchange.h"
#include "support/exchange_fixtures.h"

namespace quorvel {
namespace {

using test::Document;
using test::TableOf;

// Collects the IDs marked for review, walking every entry the file holds.
std::set<int> Marked(const TMainFile& file) {
  std::set<int> ids;
  for (std::size_t id = 0; id < file.EntriesHeld(); ++id)
    if (file.NeedsReview(static_cast<std::int32_t>(id))) ids.insert(static_cast<int>(id));
  return ids;
}

// The old table is exported with all five translations. The new one changed the English of IDs 1
// and 3, so exactly those two must be marked, each keeping its old English as the text to review
// against.
TEST(ReviewMarks, AnExportOfAnotherVersionMarksExactlyTheChangedEntries) {
  TMainFile old = TableOf({"Sword", "Shield", "Two\r\nlines", "Potion", "Gold"});
  for (int id = 0; id < 5; ++id) old.SetString(id, "cs " + std::to_string(id));
  const std::string xml = PatchesXMLBytes(old, true);

  TMainFile patched = TableOf({"Sword", "Big shield", "Two\r\nlines", "Potion of health", "Gold"});
  ImportReport report;
  LoadPatchesXMLFromMemory(patched, xml, {}, &report);
  EXPECT_EQ(Marked(patched), (std::set<int>{1, 3}));
  EXPECT_EQ(report.toReview, 2u);
  EXPECT_EQ(patched.ReviewOriginal(1), "Shield");
  EXPECT_EQ(patched.ReviewOriginal(3), "Potion");
  // Marked entries are imported all the same.
  EXPECT_EQ(patched.GetFakeString(1), "cs 1");
  // All five still count as translated: a mark does not hold an entry back.
  EXPECT_EQ(patched.TranslatedCount(), 5u);
}

// Each block is imported into a table holding "Sword" and "Stit". In "table holds the
// translation", entry 1's English already equals the block's Translation, so its differing
// Original marks nothing. A later block for the same ID clears an earlier mark.
TEST(ReviewMarks, BlocksThatSayNothingAboutTheOriginalMarkNothing) {
  struct Case {
    const char* name;
    std::string body;
    std::set<int> marked;
  } cases[] = {
      {"no original", "<s ID=\"0\"><Translation>Mec</Translation></s>", {}},
      {"empty original", "<s ID=\"0\"><Original></Original><Translation>Mec</Translation></s>", {}},
      // A table saved with its translations holds the translation where the English was.
      {"table holds the translation",
       "<s ID=\"1\"><Original>Shield</Original><Translation>Stit</Translation></s>",
       {}},
      {"original of another entry",
       "<s ID=\"0\"><Original>Shield</Original><Translation>Mec</Translation></s>",
       {0}},
      {"empty translation takes the original",
       "<s ID=\"0\"><Original>Sabre</Original><Translation></Translation></s>",
       {0}},
      {"a later block for the entry takes the mark away",
       "<s ID=\"0\"><Original>Sabre</Original><Translation>Savle</Translation></s>"
       "<s ID=\"0\"><Original>Sword</Original><Translation>Mec</Translation></s>",
       {}},
  };
  // report.toReview must equal the number of marked entries in every case.
  for (const Case& c : cases) {
    TMainFile file = TableOf({"Sword", "Stit"});
    ImportReport report;
    LoadPatchesXMLFromMemory(file, Document(c.body), {}, &report);
    EXPECT_EQ(Marked(file), c.marked) << c.name;
    EXPECT_EQ(report.toReview, c.marked.size()) << c.name;
  }
}

// The second block's ID "x" throws XmlError. The mark set by the first block stays, and the report
// still counts it.
TEST(ReviewMarks, ABadBlockKeepsTheMarksBeforeItAndReportsThem) {
  TMainFile file = TableOf({"Sword", "Shield"});
  ImportReport report;
  EXPECT_THROW(LoadPatchesXMLFromMemory(
                   file,
                   Document("<s ID=\"1\"><Original>Buckler</Original><Translation>Stit</Translation></s>"
                            "<s ID=\"x\"><Translation>Mec</Translation></s>"),
                   {}, &report),
               XmlError);
  EXPECT_EQ(Marked(file), (std::set<int>{1}));
  EXPECT_EQ(report.toReview, 1u);
}

}  // namespace
}  // namespace quorvel
