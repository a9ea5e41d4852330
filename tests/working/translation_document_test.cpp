// The table and its working file as one document: the fingerprint, the table's text kept beside
// the English, entries keyed by ItemID, saves that fail, and working files that cannot be read.
#include "working/translation_document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

#include "exchange/po_file.h"
#include "support/exchange_fixtures.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace quorvel::working {
namespace {

using test::ReadAll;
using test::TempDir;

// A table of (ItemID, English) entries, in that order.
std::string TableBytes(const std::vector<std::pair<std::int32_t, std::string>>& entries) {
  test::TableBuilder builder;
  for (const auto& [itemId, text] : entries) builder.Text(text, itemId);
  return builder.Build();
}

std::set<int> Review(const TMainFile& file) {
  std::set<int> ids;
  for (std::size_t id = 0; id < file.EntriesHeld(); ++id)
    if (file.NeedsReview(static_cast<std::int32_t>(id))) ids.insert(static_cast<int>(id));
  return ids;
}

const std::vector<std::pair<std::int32_t, std::string>> kGame = {
    {7001, "Sword"}, {7002, "Shield"}, {7003, "Potion"}, {7004, "Gold"}};

// The game's table beside an empty folder, translated and saved through a document.
struct Translated {
  TempDir dir;
  std::string table = dir.Write("game.std", TableBytes(kGame));
  std::string po = dir.File("game.po");

  Translated() {
    TranslationDocument document = TranslationDocument::Open(table);
    document.Table().SetString(0, "Meč");
    document.Table().SetString(1, "Štít");
    document.Table().SetString(2, "Lektvar");
    document.Save(table);
  }
};

TEST(TranslationDocument, ASavedTableOpensAsItWasLeft) {
  Translated t;
  EXPECT_NE(ReadAll(t.po).find("X-Quorvel-Table: "), std::string::npos);
  const TranslationDocument document = TranslationDocument::Open(t.table);
  const TMainFile& table = document.Table();
  EXPECT_EQ(document.WorkingFile().status, WorkingFileStatus::Applied);
  EXPECT_TRUE(document.WorkingFile().tableUnchanged);
  EXPECT_EQ(table.EntryAt(1).ItemText, "Shield");
  EXPECT_EQ(table.GetFakeString(1), "Štít");
  EXPECT_EQ(table.EntryAt(3).ItemText, "Gold");
  EXPECT_TRUE(Review(table).empty());
  EXPECT_EQ(table.TableTextCount(), 0u);
}

// Another tool (or a merge) changed a translation in the working file: the table is the one the
// working file was written for, so the edit is just the translation.
TEST(TranslationDocument, ATranslationEditedInTheWorkingFileIsTheTranslation) {
  Translated t;
  std::string po = ReadAll(t.po);
  const std::string translation = "msgstr \"Štít\"";
  const std::size_t at = po.find(translation);
  ASSERT_NE(at, std::string::npos) << po;
  po.replace(at, translation.size(), "msgstr \"Pavéza\"");
  t.dir.Write("game.po", po);
  const TranslationDocument document = TranslationDocument::Open(t.table);
  const TMainFile& table = document.Table();
  EXPECT_EQ(table.EntryAt(1).ItemText, "Shield");
  EXPECT_EQ(table.GetFakeString(1), "Pavéza");
  EXPECT_TRUE(Review(table).empty());
  EXPECT_FALSE(table.HasTableText(1));
  EXPECT_FALSE(table.Modified());
}

// A save that wrote the working file but never the table (killed in between, or the table's
// write failed): the table still holds what an earlier save wrote. No translation may become
// the English, and neither text may be lost.
TEST(TranslationDocument, AWorkingFileForATableNeverWrittenKeepsBothTexts) {
  Translated t;
  const std::string earlier = ReadAll(t.table);  // holds "Meč", "Štít", "Lektvar"
  {
    TranslationDocument document = TranslationDocument::Open(t.table);
    document.Table().SetString(1, "Pavéza");
    document.Save(t.table);
  }
  t.dir.Write("game.std", earlier);  // as if the table's write never happened

  const TranslationDocument document = TranslationDocument::Open(t.table);
  const TMainFile& table = document.Table();
  EXPECT_FALSE(document.WorkingFile().tableUnchanged);
  EXPECT_EQ(table.EntryAt(0).ItemText, "Sword");  // the earlier save's translation is recognised
  EXPECT_EQ(table.EntryAt(1).ItemText, "Shield");
  EXPECT_EQ(table.GetFakeString(1), "Pavéza");
  EXPECT_EQ(table.TableText(1), "Štít");
  EXPECT_EQ(Review(table), (std::set<int>{1}));
  EXPECT_EQ(table.ReviewOriginal(1), "Shield");
  EXPECT_EQ(document.WorkingFile().counts.tableTexts, 1u);

  // Saved again, both texts travel in the working file and come back.
  document.Save(t.table);
  const TranslationDocument again = TranslationDocument::Open(t.table);
  EXPECT_TRUE(again.WorkingFile().tableUnchanged);
  EXPECT_EQ(again.Table().EntryAt(1).ItemText, "Shield");
  EXPECT_EQ(again.Table().TableText(1), "Štít");
  EXPECT_EQ(Review(again.Table()), (std::set<int>{1}));
}

// Saved in another code page than the next open assumes: the fingerprint says it is the same
// table, so nothing is guessed from its bytes.
TEST(TranslationDocument, ATableSavedInAnotherCodePageOpensAsItWasLeft) {
  Translated t;
  {
    TranslationDocument document = TranslationDocument::Open(t.table);
    document.Table().SetString(3, "Zlato ★");
    DocumentSaveOptions options;
    options.save.codePage = CodePage::ForName("utf-8");
    document.Save(t.table, options);
  }
  const TranslationDocument document = TranslationDocument::Open(t.table);
  const TMainFile& table = document.Table();
  EXPECT_TRUE(document.WorkingFile().tableUnchanged);
  for (int id = 0; id < 4; ++id) EXPECT_EQ(table.EntryAt(id).ItemText, kGame[id].second) << id;
  EXPECT_EQ(table.GetFakeString(3), "Zlato ★");
  EXPECT_TRUE(Review(table).empty());
}

TEST(TranslationDocument, TakingTheTablesTextMakesItTheEnglish) {
  Translated t;
  std::vector<std::pair<std::int32_t, std::string>> patched = kGame;
  patched[1].second = "Big shield";
  t.dir.Write("game.std", TableBytes(patched));
  TranslationDocument document = TranslationDocument::Open(t.table);
  TranslationDocument kept = TranslationDocument::Open(t.table);
  TMainFile& table = document.Table();
  ASSERT_EQ(table.TableText(1), "Big shield");
  EXPECT_EQ(table.EntryAt(1).ItemText, "Shield");
  EXPECT_FALSE(table.Modified());

  table.TakeTableText(1);
  EXPECT_EQ(table.EntryAt(1).ItemText, "Big shield");
  EXPECT_FALSE(table.HasTableText(1));
  EXPECT_EQ(table.GetFakeString(1), "Štít");
  EXPECT_EQ(table.ReviewOriginal(1), "Shield");  // still to review against the old English
  EXPECT_TRUE(table.Modified());
  EXPECT_THROW(table.TakeTableText(1), std::logic_error);

  document.Save(t.table);
  const TranslationDocument again = TranslationDocument::Open(t.table);
  EXPECT_EQ(again.Table().EntryAt(1).ItemText, "Big shield");
  EXPECT_EQ(again.Table().ReviewOriginal(1), "Shield");
  EXPECT_FALSE(again.Table().HasTableText(1));

  // Keeping the English instead: the review is done and the table's text forgotten.
  ASSERT_EQ(kept.Table().TableText(1), "Big shield");
  kept.Table().ClearReview(1);
  EXPECT_FALSE(kept.Table().HasTableText(1));
  EXPECT_EQ(kept.Table().EntryAt(1).ItemText, "Shield");
  EXPECT_TRUE(kept.Table().Modified());
}

// A game patch inserts an entry at the top and changes one English text: every translation
// stays on its own entry, and only the changed one needs review.
TEST(TranslationDocument, AnEntryInsertedAtTheTopMovesNoTranslation) {
  Translated t;
  std::vector<std::pair<std::int32_t, std::string>> patched = kGame;
  patched[2].second = "Healing potion";
  patched.insert(patched.begin(), {9000, "New quest"});
  t.dir.Write("game.std", TableBytes(patched));
  const TranslationDocument document = TranslationDocument::Open(t.table);
  const TMainFile& table = document.Table();
  EXPECT_FALSE(table.HasFakeString(0));
  EXPECT_EQ(table.GetFakeString(1), "Meč");
  EXPECT_EQ(table.GetFakeString(2), "Štít");
  EXPECT_EQ(table.GetFakeString(3), "Lektvar");
  EXPECT_FALSE(table.HasFakeString(4));
  EXPECT_EQ(Review(table), (std::set<int>{3}));
  EXPECT_EQ(table.EntryAt(3).ItemText, "Potion");
  EXPECT_EQ(table.TableText(3), "Healing potion");
  EXPECT_EQ(document.WorkingFile().counts.notInTable, 0u);
}

// A game may repeat an ItemID: the second entry is "ITEMID#2", and the key finds it again after a
// patch moved it, by its text.
TEST(TranslationDocument, RepeatedItemIdsAreToldApart) {
  TempDir dir;
  const std::string path = dir.Write("t.std", TableBytes({{5, "Open"}, {5, "Close"}, {6, "Door"}}));
  {
    TranslationDocument document = TranslationDocument::Open(path);
    document.Table().SetString(0, "Otevřít");
    document.Table().SetString(1, "Zavřít");
    document.Save(path);
  }
  const std::vector<PoEntry> entries = ReadPoFile(dir.File("t.po"));
  std::vector<std::string> keys;
  for (const PoEntry& e : entries)
    if (!e.IsHeader()) keys.push_back(*e.msgctxt);
  EXPECT_EQ(keys, (std::vector<std::string>{"5", "5#2", "6"}));
  {
    const TranslationDocument unchanged = TranslationDocument::Open(path);
    EXPECT_TRUE(unchanged.WorkingFile().tableUnchanged);
    EXPECT_EQ(unchanged.Table().EntryAt(1).ItemText, "Close");
    EXPECT_EQ(unchanged.Table().GetFakeString(1), "Zavřít");
  }

  // The patch swaps the two and puts an entry before them.
  dir.Write("t.std", TableBytes({{4, "Wall"}, {5, "Close"}, {5, "Open"}, {6, "Door"}}));
  const TranslationDocument document = TranslationDocument::Open(path);
  EXPECT_EQ(document.Table().GetFakeString(1), "Zavřít");
  EXPECT_EQ(document.Table().GetFakeString(2), "Otevřít");
  EXPECT_TRUE(Review(document.Table()).empty());
}

TEST(TranslationDocument, AWorkingFileWrittenBeforeTheKeyStillOpensByPosition) {
  TempDir dir;
  const std::string path = dir.Write("t.std", TableBytes({{5, "Open"}, {6, "Close"}}));
  dir.Write("t.po",
            "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
            "msgctxt \"1\"\nmsgid \"Close\"\nmsgstr \"Zavřít\"\n");
  const TranslationDocument document = TranslationDocument::Open(path);
  EXPECT_EQ(document.Table().GetFakeString(1), "Zavřít");
  EXPECT_FALSE(document.Table().HasFakeString(0));
}

// Failures that happen for real: a table the user may not write, a table only partly read, and
// a table whose last step (the rename) fails after the working file was replaced.
TEST(TranslationDocument, AFailedSaveLeavesBothFilesAsTheyWere) {
  struct Case {
    const char* name;
    bool workingFileBefore;
  };
  for (const Case c : {Case{"no working file before", false}, Case{"a working file before", true}}) {
    SCOPED_TRACE(c.name);
    // Read-only table.
    {
      Translated t;
      if (!c.workingFileBefore) {
        ASSERT_EQ(::unlink(t.po.c_str()), 0);
      }
      const std::string tableBefore = ReadAll(t.table);
      const std::string poBefore = c.workingFileBefore ? ReadAll(t.po) : "";
      TranslationDocument document = TranslationDocument::Open(t.table);
      document.Table().SetString(3, "Zlato");
      ASSERT_EQ(::chmod(t.table.c_str(), 0444), 0);
      EXPECT_THROW(document.Save(t.table), FileError);
      EXPECT_EQ(ReadAll(t.table), tableBefore);
      EXPECT_EQ(test::Exists(t.po), c.workingFileBefore);
      if (c.workingFileBefore) {
        EXPECT_EQ(ReadAll(t.po), poBefore);
      }
    }
    // The table's rename fails once the working file is in place.
    {
      Translated t;
      if (!c.workingFileBefore) {
        ASSERT_EQ(::unlink(t.po.c_str()), 0);
      }
      const std::string poBefore = c.workingFileBefore ? ReadAll(t.po) : "";
      TranslationDocument document = TranslationDocument::Open(t.table);
      document.Table().SetString(3, "Zlato");
      DocumentSaveOptions options;
      bool sabotaged = false;
      options.workingFileProgress = [&](std::size_t, std::size_t) {
        if (sabotaged) return;
        sabotaged = true;
        ::unlink(t.table.c_str());
        ::mkdir(t.table.c_str(), 0755);
      };
      EXPECT_THROW(document.Save(t.table, options), MyException);
      EXPECT_TRUE(sabotaged);
      EXPECT_EQ(test::Exists(t.po), c.workingFileBefore);
      if (c.workingFileBefore) {
        EXPECT_EQ(ReadAll(t.po), poBefore);
      }
      std::vector<std::string> names = test::Names(t.dir.path());
      EXPECT_EQ(names.size(), c.workingFileBefore ? 2u : 1u) << "a kept copy or a temporary file was left";
    }
  }
  // A table only partly read cannot be saved; nothing is written beside it.
  TempDir dir;
  const std::string bytes = TableBytes(kGame);
  const std::string cut = dir.Write("cut.std", bytes.substr(0, kHeaderSize + 2 * kItemSize + 5));
  TranslationDocument document = TranslationDocument::Open(cut);
  EXPECT_THROW(document.Save(cut), MyException);
  EXPECT_FALSE(test::Exists(dir.File("cut.po")));
}

TEST(TranslationDocument, AnUnreadableWorkingFileIsNeverWrittenOver) {
  const std::string header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
  const std::string cases[] = {
      header + "<<<<<<< HEAD\nmsgctxt \"0\"\nmsgid \"Sword\"\nmsgstr \"Meč\"\n",
      header +
          "msgctxt \"0\"\nmsgid \"Sword\"\nmsgstr \"a\"\n\nmsgctxt \"0\"\nmsgid \"Sword\"\nmsgstr \"b\"\n",
      header + "msgctxt \"0\"\nmsgid \"Sword\"\nmsgstr \"Me",
  };
  for (const std::string& po : cases) {
    TempDir dir;
    const std::string path = dir.Write("t.std", TableBytes(kGame));
    dir.Write("t.po", po);
    TranslationDocument document = TranslationDocument::Open(path);
    EXPECT_EQ(document.WorkingFile().status, WorkingFileStatus::Unreadable) << po;
    EXPECT_EQ(document.WorkingFile().path, dir.File("t.po"));
    EXPECT_THROW(std::rethrow_exception(document.WorkingFile().error), PoError);
    document.Table().SetString(0, "Meč");
    EXPECT_THROW(document.Save(path), WorkingFileUnreadable);
    EXPECT_EQ(ReadAll(path), TableBytes(kGame));
    DocumentSaveOptions tableOnly;
    tableOnly.tableOnly = true;
    document.Save(path, tableOnly);
    EXPECT_NE(ReadAll(path), TableBytes(kGame));
    EXPECT_EQ(ReadAll(dir.File("t.po")), po);
  }
}

TEST(TranslationDocument, AWorkingFileThatIsALinkIsReplacedNotWrittenThrough) {
  Translated t;
  const std::string elsewhere = t.dir.Write("elsewhere.po", ReadAll(t.po));
  ASSERT_EQ(::unlink(t.po.c_str()), 0);
  ASSERT_EQ(::symlink(elsewhere.c_str(), t.po.c_str()), 0);
  const std::string before = ReadAll(elsewhere);
  TranslationDocument document = TranslationDocument::Open(t.table);
  EXPECT_EQ(document.Table().GetFakeString(0), "Meč");  // read through the link
  document.Table().SetString(3, "Zlato");
  document.Save(t.table);
  struct stat st {};
  ASSERT_EQ(::lstat(t.po.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(ReadAll(elsewhere), before);
  EXPECT_NE(ReadAll(t.po).find("Zlato"), std::string::npos);
}

TEST(TranslationDocument, WithoutTheWorkingFile) {
  Translated t;
  DocumentOptions options;
  options.workingFile = false;
  TranslationDocument document = TranslationDocument::Open(t.table, options);
  EXPECT_EQ(document.WorkingFile().status, WorkingFileStatus::None);
  EXPECT_EQ(document.Table().EntryAt(0).ItemText, "Meč");
  const std::string po = ReadAll(t.po);
  DocumentSaveOptions save;
  save.workingFile = false;
  document.Save(t.dir.File("copy.std"), save);
  EXPECT_FALSE(test::Exists(t.dir.File("copy.po")));
  EXPECT_EQ(ReadAll(t.po), po);
}

TEST(NamesWorkingFile, ComparesCanonicalPaths) {
  TempDir dir;
  const std::string table = dir.Write("t/demo.std", "");
  ASSERT_EQ(::symlink(dir.File("t").c_str(), dir.File("link").c_str()), 0);
  char* previous = ::getcwd(nullptr, 0);
  ASSERT_NE(previous, nullptr);
  const std::string back = previous;
  std::free(previous);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const struct {
    std::string path;
    bool names;
  } cases[] = {
      {dir.File("t/demo.po"), true},
      {"t/demo.po", true},
      {"./t//demo.po", true},
      {"t/../t/demo.po", true},
      {dir.File("link/demo.po"), true},
      {"t/demo.export.po", false},
      {"t/other.po", false},
      {"demo.po", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesWorkingFile(table, c.path), c.names) << c.path;
  EXPECT_TRUE(NamesWorkingFile("./t/demo.std", dir.File("t/demo.po")));
  ASSERT_EQ(::chdir(back.c_str()), 0);
}

}  // namespace
}  // namespace quorvel::working
