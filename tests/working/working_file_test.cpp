// The working file beside a table: written at save, applied as the table is opened.
#include "working/working_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "exchange/po_file.h"
#include "model/model_errors.h"
#include "support/exchange_fixtures.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace quorvel::working {
namespace {

using test::TableOf;
using test::TempDir;

// Five entries. Id 3 keeps the game's CRLF line break and id 4 is empty, so both cases pass
// through every save and open.
const std::vector<std::string> kEnglish = {"Sword", "Shield", "You have %d gold", "Two\r\nlines", ""};

// The table as the translator left it: three entries translated, the table saved with them.
struct Saved {
  std::string table;  // the .std bytes the save wrote
  std::string po;     // the working file beside it
};

// Builds a table from `english`, translates the listed ids with SetString and lets `more` add
// marks or notes. It then saves the table and writes the working file from that same state. False
// is the non-ASCII mode, as the code-page test shows by passing its flag here.
Saved TranslateAndSave(const std::vector<std::string>& english,
                       const std::vector<std::pair<int, std::string>>& work,
                       const std::function<void(TMainFile&)>& more = {}) {
  TMainFile file = TableOf(english);
  for (const auto& [id, text] : work) file.SetString(id, text);
  if (more) more(file);
  return {file.SaveToBytes(false), WorkingFileBytes(file)};
}

// Opens as the editor does: the table bytes first, then the working file applied over them.
// "table.po" is the name error messages cite, as in "table.po:8" below.
TMainFile Open(const std::string& tableBytes, const std::string& po, WorkingFileCounts* counts = nullptr) {
  TMainFile file = TMainFile::FromBytes(tableBytes, "table.std");
  const WorkingFileCounts applied = ApplyWorkingFileBytes(file, po, "table.po");
  if (counts) *counts = applied;
  return file;
}

// Collects every held id marked for review, so a test compares the whole set, e.g. {1}, rather
// than one flag.
std::set<int> Review(const TMainFile& file) {
  std::set<int> ids;
  for (std::size_t id = 0; id < file.EntriesHeld(); ++id)
    if (file.NeedsReview(static_cast<std::int32_t>(id))) ids.insert(static_cast<int>(id));
  return ids;
}

// Translations for ids 0 to 2 only; ids 3 and 4 stay untranslated.
const std::vector<std::pair<int, std::string>> kWork = {{0, "Meč"}, {1, "Štít"}, {2, "Máš %d zlatých"}};

TEST(WorkingFile, TheSavedTableOpensWithItsEnglishAndItsTranslations) {
  const Saved saved = TranslateAndSave(kEnglish, kWork);
  WorkingFileCounts counts;
  // After opening, ItemText holds the English again and the translation comes from GetFakeString.
  const TMainFile file = Open(saved.table, saved.po, &counts);
  EXPECT_EQ(file.EntryAt(0).ItemText, "Sword");
  EXPECT_EQ(file.EntryAt(1).ItemText, "Shield");
  EXPECT_EQ(file.EntryAt(2).ItemText, "You have %d gold");
  EXPECT_EQ(file.GetFakeString(1), "Štít");
  EXPECT_EQ(file.TranslatedCount(), 3u);
  EXPECT_TRUE(Review(file).empty());
  // Applying the working file is not an edit, so neither the table nor any entry counts as
  // changed.
  EXPECT_FALSE(file.Modified());
  for (int id = 0; id < 5; ++id) EXPECT_FALSE(file.EntryAt(id).Edited) << id;
  EXPECT_EQ(counts.translations, 3u);
  EXPECT_EQ(counts.toReview, 0u);
  EXPECT_EQ(counts.translations, 3u);
  EXPECT_EQ(counts.toReview, 0u);
  // Saving again writes what the first save wrote.
  EXPECT_EQ(file.SaveToBytes(false), saved.table);
}

// The originals an import stored where it had no translation are saved, but the working file
// keeps those entries untranslated.
TEST(WorkingFile, AStandInStaysUntranslated) {
  // SetStandInString stores a text for id 3, yet after reopening only the three kWork translations
  // count.
  const Saved saved =
      TranslateAndSave(kEnglish, kWork, [](TMainFile& file) { file.SetStandInString(3, "Two\nlines"); });
  WorkingFileCounts counts;
  const TMainFile file = Open(saved.table, saved.po, &counts);
  EXPECT_EQ(counts.translations, 3u);
  EXPECT_FALSE(file.HasFakeString(3));
  EXPECT_EQ(file.TranslatedCount(), 3u);
}

TEST(WorkingFile, APatchedGameTableMarksOnlyTheChangedEnglish) {
  const Saved saved = TranslateAndSave(kEnglish, kWork);
  std::vector<std::string> patched = kEnglish;
  patched[1] = "Big shield";
  WorkingFileCounts counts;
  // Only the English of id 1 changes in the game's table. The working file still pairs "Štít" with
  // "Shield", so only id 1 disagrees and is marked.
  TMainFile file = Open(test::TableOf(patched).SaveToBytes(false), saved.po, &counts);
  EXPECT_EQ(Review(file), (std::set<int>{1}));
  EXPECT_EQ(file.ReviewOriginal(1), "Shield");
  // The English stays; the table's new text waits beside it for the translator to take.
  EXPECT_EQ(file.EntryAt(1).ItemText, "Shield");
  // TableText is the game's current text, kept apart from ItemText, which keeps the English the
  // translation answered.
  EXPECT_EQ(file.TableText(1), "Big shield");
  EXPECT_EQ(file.GetFakeString(1), "Štít");
  EXPECT_EQ(file.GetFakeString(0), "Meč");
  EXPECT_EQ(file.EntryAt(3).ItemText, "Two\r\nlines");  // the game's own line breaks stay
  EXPECT_EQ(counts.translations, 3u);
  EXPECT_EQ(counts.toReview, 1u);
  EXPECT_FALSE(file.Modified());

  // The review travels through the next save and comes back with the English it was made for.
  const std::string po = WorkingFileBytes(file);
  // The review is written as a previous-msgid line with the old English, which is what lets the
  // reopened table rebuild ReviewOriginal.
  EXPECT_NE(po.find("#| msgid \"Shield\""), std::string::npos) << po;
  const TMainFile again = Open(file.SaveToBytes(false), po);
  EXPECT_EQ(Review(again), (std::set<int>{1}));
  EXPECT_EQ(again.ReviewOriginal(1), "Shield");
  EXPECT_EQ(again.EntryAt(1).ItemText, "Shield");
  EXPECT_EQ(again.TableText(1), "Big shield");

  // Done with the entry: the mark goes, and stays gone.
  file.ClearReview(1);
  EXPECT_TRUE(Review(Open(file.SaveToBytes(false), WorkingFileBytes(file))).empty());
}

TEST(WorkingFile, TranslationsTheCodePageChangedAreStillRecognised) {
  // In both modes the table holds each translation as the mode could write it, no longer equal to
  // the working file's text. Still the English comes back and no review is raised.
  for (const bool ascii : {false, true}) {
    TMainFile file = TableOf({"Spain", "Horse"});
    file.SetString(0, "España");         // ñ is not in Windows-1250: saved as n
    file.SetString(1, "Žluťoučký kůň");  // folded in ASCII mode
    const std::string po = WorkingFileBytes(file);
    const TMainFile opened = Open(file.SaveToBytes(ascii), po);
    EXPECT_EQ(opened.EntryAt(0).ItemText, "Spain") << ascii;
    EXPECT_EQ(opened.GetFakeString(0), "España") << ascii;
    EXPECT_EQ(opened.EntryAt(1).ItemText, "Horse") << ascii;
    EXPECT_TRUE(Review(opened).empty()) << ascii;
  }
}

TEST(WorkingFile, NotesComeBackWithTheTableAndAreNoEdit) {
  // An untranslated entry's note too, and lines that look like the file's own comments.
  const Saved saved = TranslateAndSave(kEnglish, kWork, [](TMainFile& file) {
    // A line that reads like a PO extracted comment, a blank line and leading spaces must all come
    // back as note text.
    file.SetNote(1, "Shield or buckler?\n#. not extracted\n\n  indented");
    // Id 4 has empty English and no translation, so this note comes back only if an untranslated
    // entry keeps it.
    file.SetNote(4, "empty in the game");
  });
  const TMainFile file = Open(saved.table, saved.po);
  EXPECT_EQ(file.Note(1), "Shield or buckler?\n#. not extracted\n\n  indented");
  EXPECT_EQ(file.Note(4), "empty in the game");
  EXPECT_EQ(file.NoteCount(), 2u);
  EXPECT_FALSE(file.Modified());
  EXPECT_FALSE(file.EntryAt(1).Edited);
  EXPECT_EQ(file.GetFakeString(1), "Štít");
  // Written again as they came.
  TMainFile again = TMainFile::FromBytes(saved.table, "table.std");
  ApplyWorkingFileBytes(again, saved.po, "table.po");
  // Applying and rewriting gives the same bytes, so an untouched table does not change its working
  // file.
  EXPECT_EQ(WorkingFileBytes(again), saved.po);
}

TEST(WorkingFile, FuzzyMarksOfOtherToolsAreReviews) {
  // Written as another tool would: id 0 is fuzzy with a previous msgid, id 1 is fuzzy without one,
  // and id 2 has an empty msgstr.
  const std::string po =
      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
      "#, fuzzy\n#| msgid \"Old sword\"\nmsgctxt \"0\"\nmsgid \"Sword\"\nmsgstr \"Meč\"\n\n"
      "#, fuzzy\nmsgctxt \"1\"\nmsgid \"Shield\"\nmsgstr \"Štít\"\n\n"
      "msgctxt \"2\"\nmsgid \"Gold\"\nmsgstr \"\"\n";
  WorkingFileCounts counts;
  const TMainFile file = Open(TableOf({"Sword", "Shield", "Gold"}).SaveToBytes(false), po, &counts);
  // Without a "#|" line the review's original is empty, and the empty msgstr of id 2 is no
  // translation, giving 2 translations and 2 reviews.
  EXPECT_EQ(Review(file), (std::set<int>{0, 1}));
  EXPECT_EQ(file.ReviewOriginal(0), "Old sword");
  EXPECT_EQ(file.ReviewOriginal(1), "");
  EXPECT_FALSE(file.IsTranslated(2));
  EXPECT_EQ(counts.translations, 2u);
  EXPECT_EQ(counts.toReview, 2u);
}

TEST(WorkingFile, PairsMsgfmtWouldRefuseRoundTripWithoutAReview) {
  // A lost placeholder and a line break at one end only: msgfmt -c refuses such pairs unless
  // they are fuzzy.
  const Saved saved = TranslateAndSave({"You have %d gold", "Line\n", "%s hits %d"},
                                       {{0, "Máš zlato"}, {1, "Řádek"}, {2, "%d zasáhl %s"}});
  // Nothing was marked for review, so no previous-msgid line may appear, and reopening must not
  // turn these pairs into reviews.
  EXPECT_EQ(saved.po.find("#|"), std::string::npos) << saved.po;
  const TMainFile file = Open(saved.table, saved.po);
  EXPECT_TRUE(Review(file).empty());
  EXPECT_EQ(file.EntryAt(0).ItemText, "You have %d gold");
  EXPECT_EQ(file.GetFakeString(2), "%d zasáhl %s");
}

TEST(MsgfmtWouldRefuse, Cases) {
  // A lost or reordered printf conversion is refused, braces may swap order but not change their
  // set, and a line break at one end only is refused. An empty side is not refused here.
  struct Case {
    const char* original;
    const char* translation;
    bool refused;
  } cases[] = {
      {"You have %d gold", "Máš %d zlatých", false},
      {"You have %d gold", "Máš zlato", true},
      {"%s hits %d", "%d zasáhl %s", true},  // msgfmt compares conversions by position
      {"{0} of {1}", "{1} z {0}", false},
      {"{0} of {1}", "{0} z {2}", true},
      {"\nText", "Text", true},
      {"Text\n", "Text\n", false},
      {"Text", "Text\n", true},
      {"", "Text", false},
      {"Text", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MsgfmtWouldRefuse(c.original, c.translation), c.refused)
        << c.original << " / " << c.translation;
}

TEST(WorkingFile, MsgfmtAcceptsWhatIsWritten) {
  // Ids 1, 2, 3 and 7 are pairs msgfmt -c refuses on their own, id 8 stays untranslated, and id 6
  // tests quoting of quotes, backslash and tab.
  const Saved saved = TranslateAndSave({"Sword", "You have %d gold", "Line\r\n", "\nLead", "{0} of {1}", "",
                                        "Quote \"x\" \\ tab\t", "%s hits %d", "Plain"},
                                       {{0, "Meč"},
                                        {1, "Máš zlato"},
                                        {2, "Řádek"},
                                        {3, "Úvod"},
                                        {4, "{1} z {0}"},
                                        {5, "Něco"},
                                        {6, "Uvozovky"},
                                        {7, "%d zasáhl %s"}},
                                       [](TMainFile& file) {
                                         // Two real reviews, one with an old original and one with
                                         // an empty one, so msgfmt checks that output too.
                                         file.MarkForReview(0, "Old sword");
                                         file.MarkForReview(1, "");
                                       });
  TempDir dir;
  const std::string po = dir.Write("table.po", saved.po);
  // The test needs msgfmt at this path; on failure it prints msgfmt's complaint and the whole
  // file.
  const test::ProcessResult r = test::RunProcess("/usr/bin/msgfmt", {"-c", "-o", "/dev/null", po});
  EXPECT_EQ(r.exitCode, 0) << r.err << "\n" << saved.po;
}

TEST(WorkingFile, BadFilesChangeNothing) {
  const std::string header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
  struct Case {
    const char* name;
    std::string po;
    std::string error;
  } cases[] = {
      {"repeated ID",
       header + "msgctxt \"0\"\nmsgid \"A\"\nmsgstr \"a\"\n\nmsgctxt \"0\"\nmsgid \"A\"\nmsgstr \"b\"\n",
       "table.po:8: entry ID 0 appears twice"},
      {"no ID", header + "msgid \"A\"\nmsgstr \"a\"\n", "table.po:4: the entry has no msgctxt"},
      {"ID not a number", header + "msgctxt \"x\"\nmsgid \"A\"\nmsgstr \"a\"\n", "is not an entry ID"},
      {"not PO", "msgid \"A\nmsgstr", "table.po:1"},
  };
  for (const Case& c : cases) {
    TMainFile file = TableOf({"A", "B"});
    try {
      ApplyWorkingFileBytes(file, c.po, "table.po");
      ADD_FAILURE() << c.name << ": no error";
    } catch (const PoError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.name << ": " << e.what();
    }
    // Nothing of a refused file is applied, not even entries before the bad one.
    EXPECT_EQ(file.TranslatedCount(), 0u) << c.name;
    EXPECT_EQ(file.EntryAt(0).ItemText, "A") << c.name;
  }
}

TEST(WorkingFile, EntriesTheTableNoLongerHasAreCountedAndLeftOut) {
  // The working file knows ids 0 and 2 but the table has only ids 0 and 1, so id 2 goes to
  // notInTable and one translation is applied.
  const Saved saved = TranslateAndSave({"A", "B", "C"}, {{0, "a"}, {2, "c"}});
  WorkingFileCounts counts;
  const TMainFile file = Open(TableOf({"A", "B"}).SaveToBytes(false), saved.po, &counts);
  EXPECT_EQ(counts.notInTable, 1u);
  EXPECT_EQ(counts.translations, 1u);
  EXPECT_EQ(file.GetFakeString(0), "a");
}

TEST(WorkingFile, BesideTheTableOnOpenAndOnSave) {
  TempDir dir;
  const std::string table = dir.Write("game.std", test::TableBuilder().Text("Sword").Text("Shield").Build());
  TMainFile file(table);
  // Same folder and name, with .po in place of .std.
  EXPECT_EQ(WorkingFilePath(table), dir.File("game.po"));
  // No working file beside the table gives no counts rather than an error.
  EXPECT_FALSE(ApplyWorkingFileBeside(file).has_value());

  file.SetString(0, "Meč");
  SaveWithWorkingFile(file, table, false);
  EXPECT_TRUE(test::Exists(dir.File("game.po")));
  TMainFile reopened(table);
  // The saved table holds the translation in ItemText; applying the working file puts the English
  // back.
  EXPECT_EQ(reopened.EntryAt(0).ItemText, "Meč");
  const std::optional<WorkingFileCounts> counts = ApplyWorkingFileBeside(reopened);
  ASSERT_TRUE(counts.has_value());
  EXPECT_EQ(counts->translations, 1u);
  EXPECT_EQ(reopened.EntryAt(0).ItemText, "Sword");

  // A working file that cannot be written leaves the table unwritten too.
  const std::string other = dir.File("other.std");
  // A folder named other.po blocks the working file, so the save must fail and leave other.std
  // unwritten.
  ASSERT_EQ(::mkdir(dir.File("other.po").c_str(), 0755), 0);
  EXPECT_THROW(SaveWithWorkingFile(reopened, other, false), FileError);
  EXPECT_FALSE(test::Exists(other));

  // A named working file that is missing throws, unlike ApplyWorkingFileBeside, which returns
  // nothing.
  EXPECT_THROW(ApplyWorkingFile(reopened, dir.File("missing.po")), FileError);
}

}  // namespace
}  // namespace quorvel::working
