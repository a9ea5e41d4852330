// Other tools' PO files into a table: where an entry without msgctxt lands, what a fuzzy mark
// and a translator's comment become.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exchange/po_file.h"
#include "exchange/translation_files.h"
#include "support/exchange_fixtures.h"

namespace quorvel {
namespace {

using test::TableOf;

// The table's English: a repeated text, a unique one, the empty text the header must never
// fill, line breaks, and a text whose English changed since a file was made.
const std::vector<std::string> kEnglish = {"Gold", "Gold", "Silver", "", "Two\r\nlines", "New English"};

const std::string kHeader = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// What an entry holds after the import.
struct Outcome {
  // The defaults let a case write an outcome as {"Zlato"}, meaning a translation with no review
  // mark and no note, and add the other two fields only where they matter.
  Outcome(std::string t = {}, std::optional<std::string> r = std::nullopt, std::string n = {})
      : translation(std::move(t)), review(std::move(r)), note(std::move(n)) {}
  std::string translation;
  // std::nullopt means the entry is not marked. An empty string is a mark with nothing to review
  // against, as fuzzy_for_the_same_english_reviewed_against_nothing expects, and the two compare
  // unequal.
  std::optional<std::string> review;  // the English to review against, when it needs review
  std::string note;
  bool operator==(const Outcome&) const = default;
};

// Lets gtest print an outcome in a failed comparison. An unmarked review prints as none, so it is
// not confused with an empty original.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "{\"" << o.translation << "\" review=" << (o.review ? "\"" + *o.review + "\"" : "none")
             << " note=\"" << o.note << "\"}";
}

// Reads back what an import left: the translation only where HasFakeString holds, the review
// original only where NeedsReview holds, and the note of every entry.
std::map<int, Outcome> Outcomes(const TMainFile& table) {
  std::map<int, Outcome> out;
  for (int id = 0; id < table.Count(); ++id) {
    Outcome o;
    if (table.HasFakeString(id)) o.translation = std::string(table.GetFakeString(id));
    if (table.NeedsReview(id)) o.review = std::string(table.ReviewOriginal(id));
    o.note = std::string(table.Note(id));
    // Entries equal to a default Outcome are dropped, so an expected map names only the entries an
    // import touched, and an empty map means nothing changed. A note alone is enough to keep an
    // entry, as in a_note_without_translation.
    if (!(o == Outcome())) out[id] = o;
  }
  return out;
}

// One imported file and what it must leave behind. A non-empty error turns the case into one that
// expects a PoError and an untouched table.
struct Case {
  Case(const char* n, std::string p, bool f, std::map<int, Outcome> o, std::size_t skipped = 0,
       std::size_t toReview = 0, std::string e = {})
      : name(n),
        po(std::move(p)),
        fuzzy(f),
        outcome(std::move(o)),
        skippedFuzzy(skipped),
        fuzzyToReview(toReview),
        error(std::move(e)) {}
  const char* name;
  std::string po;
  bool fuzzy;
  std::map<int, Outcome> outcome;
  // Both counts are compared with the result: skippedFuzzy counts fuzzy entries left out because
  // options.fuzzy is false, and fuzzyToReview counts fuzzy entries taken and marked to review.
  std::size_t skippedFuzzy;
  std::size_t fuzzyToReview;
  std::string error;  // a failed import stores nothing
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.name;
}

class PoFromOtherTools : public ::testing::TestWithParam<Case> {};

// Every case starts from a fresh table of kEnglish, so IDs 0 and 1 share the English "Gold" and
// only a reference can tell them apart.
TEST_P(PoFromOtherTools, LandsWithItsStateAndNote) {
  const Case& c = GetParam();
  TMainFile table = TableOf(kEnglish);
  TranslationImportOptions options;
  options.fuzzy = c.fuzzy;
  // A refused file must change nothing, not even the entries it read before the failing one. In
  // repeated_english_without_reference_is_refused the valid Silver entry comes first and must
  // still be absent.
  if (!c.error.empty()) {
    try {
      LoadPatchesPOFromMemory(table, kHeader + c.po, "in.po", options);
      ADD_FAILURE() << "no error";
    } catch (const PoError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
    EXPECT_TRUE(Outcomes(table).empty()) << "a refused file changed the table";
    EXPECT_FALSE(table.Modified());
    return;
  }
  const TranslationImportResult result = LoadPatchesPOFromMemory(table, kHeader + c.po, "in.po", options);
  EXPECT_EQ(Outcomes(table), c.outcome);
  EXPECT_EQ(result.skippedFuzzy, c.skippedFuzzy);
  EXPECT_EQ(result.fuzzyToReview, c.fuzzyToReview);
  // However an entry was matched, whether by reference, by English or by msgctxt, the English text
  // must stay as it was.
  for (int id = 0; id < table.Count(); ++id)
    EXPECT_EQ(table.EntryAt(id).ItemText, kEnglish[static_cast<std::size_t>(id)]) << "the English of " << id;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PoFromOtherTools,
    ::testing::Values(
        // Placement of entries without msgctxt.
        Case{"our_reference_tells_repeated_english_apart",
             "#: table.std:1\nmsgid \"Gold\"\nmsgstr \"Zlato 1\"\n\n#: table.std:0\nmsgid \"Gold\"\nmsgstr "
             "\"Zlato 0\"\n",
             false,
             {{0, {"Zlato 0"}}, {1, {"Zlato 1"}}}},
        Case{"xliff2po_reference_is_the_id",
             "#: 1\nmsgid \"Gold\"\nmsgstr \"Zlato\"\n",
             false,
             {{1, {"Zlato"}}}},
        Case{"unique_english", "msgid \"Silver\"\nmsgstr \"Stříbro\"\n", false, {{2, {"Stříbro"}}}},
        Case{"unique_english_with_line_breaks",
             "msgid \"Two\\nlines\"\nmsgstr \"Dva\\nřádky\"\n",
             false,
             {{4, {"Dva\nřádky"}}}},
        Case{"another_tables_reference_yields_to_the_english",
             "#: other.std:0\nmsgid \"Silver\"\nmsgstr \"Stříbro\"\n",
             false,
             {{2, {"Stříbro"}}}},
        Case{"reference_to_changed_english_is_reviewed",
             "#: table.std:5\nmsgid \"Old English\"\nmsgstr \"Stará\"\n",
             false,
             {{5, {"Stará", "Old English"}}}},
        Case{"repeated_english_without_reference_is_refused",
             "msgid \"Silver\"\nmsgstr \"Stříbro\"\n\nmsgid \"Gold\"\nmsgstr \"Zlato\"\n",
             false,
             {},
             0,
             0,
             "in.po:7: the entry has no msgctxt"},
        Case{"another_tables_reference_and_unknown_english_is_refused",
             "#: other.std:5\nmsgid \"Old English\"\nmsgstr \"Stará\"\n",
             false,
             {},
             0,
             0,
             "in.po:5: the entry has no msgctxt"},
        Case{"a_second_header_is_no_translation",
             "msgid \"Silver\"\nmsgstr \"Stříbro\"\n\nmsgid \"\"\nmsgstr \"Language: cs\\n\"\n",
             false,
             {{2, {"Stříbro"}}}},
        // Review states.
        Case{"fuzzy_skipped_and_counted",
             "#, fuzzy\nmsgctxt \"2\"\nmsgid \"Silver\"\nmsgstr \"Stříbro\"\n",
             false,
             {},
             1},
        Case{"fuzzy_taken_to_review_against_previous_msgid",
             "#, fuzzy\n#| msgid \"Silverish\"\nmsgctxt \"2\"\nmsgid \"Silver\"\nmsgstr \"Stříbro\"\n",
             true,
             {{2, {"Stříbro", "Silverish"}}},
             0,
             1},
        Case{"fuzzy_taken_to_review_against_its_own_msgid",
             "#, fuzzy\nmsgctxt \"5\"\nmsgid \"Old English\"\nmsgstr \"Stará\"\n",
             true,
             {{5, {"Stará", "Old English"}}},
             0,
             1},
        Case{"fuzzy_for_the_same_english_reviewed_against_nothing",
             "#, fuzzy\nmsgid \"Silver\"\nmsgstr \"Stříbro\"\n",
             true,
             {{2, {"Stříbro", ""}}},
             0,
             1},
        // Notes.
        Case{"translator_comments_become_the_note",
             "# first\n#\n#  indented\n#. type: 0\n#: table.std:2\n#, c-format\nmsgid \"Silver\"\nmsgstr "
             "\"Stříbro\"\n",
             false,
             {{2, {"Stříbro", std::nullopt, "first\n\n indented"}}}},
        Case{"a_note_without_translation",
             "# ask the writer\nmsgctxt \"3\"\nmsgid \"\"\nmsgstr \"\"\n",
             false,
             {{3, {"", std::nullopt, "ask the writer"}}}},
        Case{"a_skipped_fuzzy_entry_brings_its_note",
             "# check the gender\n#, fuzzy\nmsgctxt \"2\"\nmsgid \"Silver\"\nmsgstr \"Stříbro\"\n",
             false,
             {{2, {"", std::nullopt, "check the gender"}}},
             1}),
    [](const auto& info) { return std::string(info.param.name); });

// A file without translator's comments leaves the notes the table has; a file with them
// replaces them, as an edit.
TEST(PoNotes, ImportReplacesOnlyTheNotesItCarries) {
  TMainFile table = TableOf(kEnglish);
  table.SetLoadedNote(0, "kept");
  table.SetLoadedNote(2, "old");
  // Entry 0's block carries no translator's comment and entry 2's carries "# new"; the call uses
  // the default import options.
  LoadPatchesPOFromMemory(
      table,
      kHeader +
          "msgctxt \"0\"\nmsgid \"Gold\"\nmsgstr \"Zlato\"\n\n# new\nmsgctxt \"2\"\nmsgid "
          "\"Silver\"\nmsgstr \"Stříbro\"\n",
      "in.po");
  // A block without comments keeps the existing note, while a present comment replaces it and
  // counts as an edit of entry 2.
  EXPECT_EQ(table.Note(0), "kept");
  EXPECT_EQ(table.Note(2), "new");
  EXPECT_TRUE(table.EntryAt(2).Edited);
}

// The note goes out as translator's comments, before the comments the export writes itself,
// and comes back as it was.
TEST(PoNotes, ExportWritesThemAndImportReadsThemBack) {
  TMainFile table = TableOf(kEnglish);
  table.SetString(2, "Stříbro");
  // The note mixes a blank line, leading spaces and lines that themselves look like a translator's
  // comment and a flags line.
  table.SetNote(2, "line one\n\n  # not a flag\n#, nor this");
  PoExportOptions options;
  const std::string po = PatchesPOBytes(table, options);
  // Each note line is written as "# " followed by the line, and a blank line as a bare "#". So "
  // # not a flag" becomes "#   # not a flag" and "#, nor this" becomes "# #, nor this", and
  // neither reads as a flags line; the export's own "#. type: 0" follows.
  EXPECT_NE(po.find("# line one\n#\n#   # not a flag\n# #, nor this\n#. type: 0\n"), std::string::npos) << po;
  TMainFile back = TableOf(kEnglish);
  LoadPatchesPOFromMemory(back, po, "po");
  // Reading strips only the one space after each '#', as the " indented" note in
  // translator_comments_become_the_note shows, so this note comes back unchanged.
  EXPECT_EQ(back.Note(2), table.Note(2));
}

}  // namespace
}  // namespace quorvel
