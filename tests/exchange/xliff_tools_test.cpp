// Our XLIFF against the translators' tools: Translate Toolkit's converter and API on this machine,
// and the kinds of file other tools leave behind. Each unit lands on its entry with its state and
// note, or the file is refused with a message and nothing is stored; the English is never touched.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "exchange/translation_files.h"
#include "exchange/xml_exchange.h"
#include "support/exchange_fixtures.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::TempDir;

// "Gold" twice: only the place tells the two apart.
const std::vector<std::string> kEnglish = {"Gold", "Yes", "No", "Gold", "Shield"};

// What the translator left: entry 0 final with a note, 1 to review, 2 a note only, 3 final.
TMainFile Worked() {
  // Entry 4 ("Shield") is left untouched, so it has no translation, mark or note, and later cases
  // can fill it in without colliding with the translator's work.
  TMainFile table = test::TableOf(kEnglish);
  table.SetString(0, "Zlato");
  table.SetNote(0, "Keep it short\nsecond line");
  table.SetString(1, "Ano");
  table.MarkForReview(1, "");
  table.SetNote(2, "Ask the team");
  table.SetString(3, "Zlaťák");
  return table;
}

// One entry's translator-side state as the tests compare it. A default Entry means "nothing set",
// and the member defaults let cases write short forms such as {"Ano", true} or {"Zlaťák"}.
struct Entry {
  std::string translation{};
  bool review = false;
  std::string note{};
  bool operator==(const Entry&) const = default;
};

// Lets gtest print Entry values, and maps of them, when an EXPECT_EQ on Entries fails, showing the
// review flag as a word.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << "{\"" << e.translation << "\", " << (e.review ? "review" : "final") << ", \"" << e.note
             << "\"}";
}

// Keeps only entries that differ from an empty Entry, so a freshly built table gives an empty map
// and a refused import can be checked with empty(). For Worked() this yields ids 0 to 3, and id 4
// is absent.
std::map<int, Entry> Entries(const TMainFile& table) {
  std::map<int, Entry> entries;
  for (int id = 0; id < table.Count(); ++id) {
    Entry e{std::string(table.TranslationOf(id)), table.NeedsReview(id), std::string(table.Note(id))};
    if (!(e == Entry{})) entries[id] = e;
  }
  return entries;
}

// Both the po2xliff converter and the Python xliff module must be present. If either is missing,
// the cases that need the toolkit are skipped rather than failed.
bool HasTranslateToolkit() {
  return test::Exists("/usr/bin/po2xliff") &&
         test::RunProcess("/usr/bin/python3", {"-c", "import translate.storage.xliff"}).exitCode == 0;
}

std::string Xliff(const std::string& fileAttributes, const std::string& units) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff version=\"1.2\" "
         "xmlns=\"urn:oasis:names:tc:xliff:document:1.2\"><file original=\"t\" source-language=\"en\" " +
         fileAttributes + "><body>\n" + units + "</body></file></xliff>\n";
}

// Our PO export, every entry, the entry to review fuzzy, with translator comments as a
// translator adds them in a PO editor; then po2xliff.
std::string ThroughPo2xliff(const TempDir& dir) {
  // Kept as a named local because the review callback captures it by reference while
  // PatchesPOBytes runs.
  const TMainFile worked = Worked();
  PoExportOptions options;
  options.all = true;
  // Marks an entry fuzzy exactly when Worked() flagged it for review, so only entry 1 ("Ano") goes
  // out fuzzy.
  options.review = [&worked](const TMainEntry& e) {
    EntryReview review;
    review.fuzzy = worked.NeedsReview(e.ID);
    return review;
  };
  // The export writes each entry's note as translator's comments, which po2xliff carries over.
  const std::string po = PatchesPOBytes(worked, options);
  const std::string in = dir.Write("export.po", po);
  const std::string out = dir.File("export.xlf");
  // The converter writes out the .xlf file. A non-zero exit turns into an empty path, which the
  // test reports as "the tool failed".
  const test::ProcessResult r = test::RunProcess("/usr/bin/po2xliff", {"--progress=none", in, out});
  return r.exitCode == 0 ? out : std::string();
}

// Our XLIFF export edited through Translate Toolkit's API: a translation and a note added.
std::string ThroughTranslateToolkit(const TempDir& dir) {
  XliffExportOptions options;
  options.all = true;
  // The script edits this same file in place (store.save()), so on success the path written here
  // is the one returned.
  const std::string path = dir.Write("export.xlf", PatchesXLIFFBytes(Worked(), options));
  // Only the unit whose source is "Shield" (entry 4) is changed: it gets a target and a translator
  // note. Entry 1 stays as our export left it, still to review.
  const test::ProcessResult r =
      test::RunProcess("/usr/bin/python3", {"-c",
                                            "import sys\n"
                                            "from translate.storage import xliff\n"
                                            "store = xliff.xlifffile.parsefile(sys.argv[1])\n"
                                            "for unit in store.units:\n"
                                            "    if unit.source == 'Shield':\n"
                                            "        unit.target = 'Štít'\n"
                                            "        unit.addnote('Checked', origin='translator')\n"
                                            "store.save()\n",
                                            path});
  return r.exitCode == 0 ? path : std::string();
}

// One scenario. fuzzy is passed to the import as its option. skippedFuzzy and untranslatedState
// are the expected counts and ids reported by the import. A non-empty error switches the test to
// expecting a refusal whose message contains it.
struct Case {
  const char* name;
  // Called with the test's temporary directory, so every file a case writes is removed with that
  // directory.
  std::function<std::string(const TempDir&)> file;  // the file's path; empty when the tool failed
  bool needsToolkit = false;
  bool fuzzy = false;
  std::map<int, Entry> entries{};
  std::size_t skippedFuzzy = 0;
  std::vector<std::int32_t> untranslatedState{};
  std::string error{};  // the file is refused with this in the message
};

// Prints only the case name, so gtest does not dump the struct's bytes, std::function included,
// into test names and failure messages.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class XliffFromTools : public testing::TestWithParam<Case> {};

TEST_P(XliffFromTools, LandsOnItsEntryWithItsStateAndNote) {
  const Case& c = GetParam();
  // Skipped rather than failed, so machines without the toolkit still run the hand-written cases.
  if (c.needsToolkit && !HasTranslateToolkit())
    GTEST_SKIP() << "Translate Toolkit is not installed (Debian: translate-toolkit)";
  TempDir dir;
  const std::string path = c.file(dir);
  ASSERT_FALSE(path.empty()) << "the tool failed";
  TMainFile table = test::TableOf(kEnglish);
  TranslationImportOptions options;
  options.fuzzy = c.fuzzy;
  // Refusal branch: only XmlError is caught. Any other exception fails the test, and so does a
  // load that returns normally.
  if (!c.error.empty()) {
    try {
      LoadPatchesXLIFF(table, path, options);
      ADD_FAILURE() << "no error";
    } catch (const XmlError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
    // A refused file must store nothing at all: no entry gains state, and the table is not marked
    // modified.
    EXPECT_TRUE(Entries(table).empty());
    EXPECT_FALSE(table.Modified());
  } else {
    const TranslationImportResult result = LoadPatchesXLIFF(table, path, options);
    // On a mismatch the whole XLIFF file is printed, so the tool's output can be inspected.
    EXPECT_EQ(Entries(table), c.entries) << test::ReadAll(path);
    EXPECT_EQ(result.skippedFuzzy, c.skippedFuzzy);
    EXPECT_EQ(result.untranslatedState, c.untranslatedState);
    // No case may report a changed English source, even when a tool rewrote the file.
    EXPECT_TRUE(result.changedOriginals.empty());
  }
  // Checked after both branches: every source text still equals kEnglish, whether the file was
  // accepted or refused.
  for (std::size_t id = 0; id < kEnglish.size(); ++id)
    EXPECT_EQ(table.EntryAt(static_cast<std::int64_t>(id)).ItemText, kEnglish[id]);
}

// Expected states shared by several cases. kGold2 is a final translation with no note.
const Entry kGold{"Zlato", false, "Keep it short\nsecond line"};
const Entry kNoteOnly{"", false, "Ask the team"};
const Entry kGold2{"Zlaťák"};

// Without fuzzy, po2xliff's fuzzy unit for entry 1 is skipped and counted (skippedFuzzy = 1). With
// fuzzy, it lands on entry 1 marked for review. After the API edit, entry 4 gains "Štít" and the
// note "Checked", while entry 1 is still skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, XliffFromTools,
    testing::Values(
        Case{.name = "po2xliff_of_our_po_export",
             .file = ThroughPo2xliff,
             .needsToolkit = true,
             .entries = {{0, kGold}, {2, kNoteOnly}, {3, kGold2}},
             .skippedFuzzy = 1},
        Case{.name = "po2xliff_fuzzy_taken_to_review",
             .file = ThroughPo2xliff,
             .needsToolkit = true,
             .fuzzy = true,
             .entries = {{0, kGold}, {1, {"Ano", true}}, {2, kNoteOnly}, {3, kGold2}}},
        Case{.name = "translate_toolkit_api_edit_of_our_xliff",
             .file = ThroughTranslateToolkit,
             .needsToolkit = true,
             .entries = {{0, kGold}, {2, kNoteOnly}, {3, kGold2}, {4, {"Štít", false, "Checked"}}},
             .skippedFuzzy = 1},
        Case{.name = "target_filled_but_state_needs_translation",
             .file =
                 [](const TempDir& dir) {
                   // Both units have a target, but their states say untranslated. With fuzzy off
                   // nothing is stored, and their resnames come back in file order as {4, 2}.
                   return dir.Write("t.xlf",
                                    Xliff("datatype=\"po\"",
                                          "<trans-unit id=\"a\" resname=\"4\"><source>Shield</source>"
                                          "<target state=\"needs-translation\">Štít</target></trans-unit>"
                                          "<trans-unit id=\"b\" resname=\"2\"><source>No</source>"
                                          "<target state=\"new\">Ne</target></trans-unit>"));
                 },
             .untranslatedState = {4, 2}},
        Case{.name = "target_filled_but_state_needs_translation_with_fuzzy",
             .file =
                 [](const TempDir& dir) {
                   // The same unit with fuzzy on is stored, marked for review, and is still listed
                   // in untranslatedState.
                   return dir.Write("t.xlf",
                                    Xliff("datatype=\"po\"",
                                          "<trans-unit id=\"a\" resname=\"4\"><source>Shield</source>"
                                          "<target state=\"needs-translation\">Štít</target></trans-unit>"));
                 },
             .fuzzy = true,
             .entries = {{4, {"Štít", true}}},
             .untranslatedState = {4}},
        Case{.name = "approved_unit_whatever_its_state_says",
             .file =
                 [](const TempDir& dir) {
                   // approved="yes" wins over a state of needs-review-translation: the translation
                   // is stored as final, with no review mark.
                   return dir.Write("t.xlf",
                                    Xliff("datatype=\"po\"",
                                          "<trans-unit id=\"a\" resname=\"1\" approved=\"yes\"><source>Yes"
                                          "</source><target state=\"needs-review-translation\">Ano</target>"
                                          "</trans-unit>"));
                 },
             .entries = {{1, {"Ano"}}}},
        Case{
            .name = "gettext_contexts_keyed_by_item_id_after_the_header",
            .file =
                [](const TempDir& dir) {
                  // Opens a gettext msgctxt context. Because the header unit declares
                  // "X-Quorvel-Key: ItemID", the context holds an item id rather than a position.
                  const std::string context =
                      "<context-group name=\"x-gettext-msgctxt\"><context "
                      "context-type=\"x-gettext-msgctxt\">";
                  // The expected result maps context 1000 to entry 0 and 1003 to entry 3. The
                  // developer note "not ours" is not stored as entry 0's note, and the header unit
                  // stores nothing.
                  return dir.Write(
                      "t.xlf",
                      Xliff(
                          "datatype=\"po\"",
                          "<trans-unit id=\"1\" restype=\"x-gettext-domain-header\" approved=\"yes\"><source>"
                          "</source><target>Language: cs\nX-Quorvel-Key: ItemID\n</target></trans-unit>"
                          "<trans-unit id=\"2\" "
                          "approved=\"yes\"><source>Gold</source><target>Zlaťák</target>" +
                              context + "1003</context></context-group></trans-unit>" +
                              "<trans-unit id=\"3\" "
                              "approved=\"yes\"><source>Gold</source><target>Zlato</target>" +
                              context +
                              "1000</context></context-group><note from=\"developer\">not ours</note>" +
                              "</trans-unit>"));
                },
            .entries = {{0, {"Zlato"}}, {3, kGold2}}},
        Case{.name = "another_tools_unit_with_only_an_id_is_refused",
             .file =
                 [](const TempDir& dir) {
                   // The first unit has only an id, with no resname, gettext context or table
                   // reference. The whole file is refused, so the valid-looking second unit is not
                   // stored either.
                   return dir.Write("t.xlf",
                                    Xliff("datatype=\"po\"",
                                          "<trans-unit id=\"0\" approved=\"yes\"><source>Gold</source>"
                                          "<target>Zlato</target></trans-unit>"
                                          "<trans-unit id=\"u7\" approved=\"yes\"><source>Yes</source>"
                                          "<target>Ano</target></trans-unit>"));
                 },
             .error = "trans-unit \"0\" has no resname, gettext context or table reference"},
        Case{
            .name = "an_item_id_the_table_lacks_is_refused",
            .file =
                [](const TempDir& dir) {
                  // Context 1000 resolves and 999 does not. Because the file is refused as a
                  // whole, the test also checks that the good unit for 1000 was not stored.
                  return dir.Write(
                      "t.xlf",
                      Xliff(
                          "datatype=\"po\"",
                          "<trans-unit id=\"1\" restype=\"x-gettext-domain-header\"><source></source><target>"
                          "X-Quorvel-Key: ItemID\n</target></trans-unit>"
                          "<trans-unit id=\"2\" approved=\"yes\"><source>Gold</source><target>Zlato</target>"
                          "<context-group name=\"x\"><context "
                          "context-type=\"x-gettext-msgctxt\">1000</context>"
                          "</context-group></trans-unit>"
                          "<trans-unit id=\"3\" approved=\"yes\"><source>Gold</source><target>Zlato</target>"
                          "<context-group name=\"x\"><context "
                          "context-type=\"x-gettext-msgctxt\">999</context>"
                          "</context-group></trans-unit>"));
                },
            .error = "no entry with ItemID 999"}),
    [](const auto& info) { return std::string(info.param.name); });

// What Translate Toolkit makes of our export: translated units approved, the one to review fuzzy,
// the translator's note its own.
TEST(XliffExport, TranslateToolkitReadsStatesAndNotes) {
  // Checks our export as Translate Toolkit's reader sees it, independent of our own import.
  if (!HasTranslateToolkit())
    GTEST_SKIP() << "Translate Toolkit is not installed (Debian: translate-toolkit)";
  TempDir dir;
  XliffExportOptions options;
  options.all = true;
  const std::string path = dir.Write("t.xlf", PatchesXLIFFBytes(Worked(), options));
  const test::ProcessResult r = test::RunProcess(
      "/usr/bin/python3",
      {"-c",
       "import sys\n"
       "from translate.storage import xliff\n"
       "for unit in xliff.xlifffile.parsefile(sys.argv[1]).units:\n"
       "    print(unit.xmlelement.get('resname'), unit.source, unit.target or '-', unit.isapproved(),\n"
       "          unit.isfuzzy(), repr(unit.getnotes('translator')))\n",
       path});
  // On failure the Python stderr is shown, for example a traceback from the parser.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Each line reads: resname, source, target or "-", approved, fuzzy, then the translator notes.
  // Entry 1 is fuzzy and unapproved. Entry 2 carries a note but no target, and entry 4 has
  // neither.
  EXPECT_EQ(r.out,
            "0 Gold Zlato True False 'Keep it short\\nsecond line'\n"
            "1 Yes Ano False True ''\n"
            "2 No - False False 'Ask the team'\n"
            "3 Gold Zlaťák True False ''\n"
            "4 Shield - False False ''\n");
}

// A note, a unit to review and approved units, written as the strict schema allows.
TEST(XliffExport, StatesAndNotesValidateAgainstTheStrictSchema) {
  // The schema sits outside the source tree, so its absence skips the test instead of failing it.
  const std::string schema = std::string(QUORVEL_SOURCE_DIR) + "/../shared/schemas/xliff-core-1.2-strict.xsd";
  if (!test::Exists(schema)) GTEST_SKIP() << "no schema folder beside the checkout: " << schema;
  if (!test::Exists("/usr/bin/xmllint")) GTEST_SKIP() << "xmllint is not installed";
  TempDir dir;
  XliffExportOptions options;
  options.all = true;
  const std::string path = dir.Write("t.xlf", PatchesXLIFFBytes(Worked(), options));
  // --nonet keeps xmllint from fetching anything over the network, and --noout suppresses the
  // document echo, so the exit code alone reports validity.
  const test::ProcessResult r =
      test::RunProcess("/usr/bin/xmllint", {"--nonet", "--noout", "--schema", schema, path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

// Our own export comes back whole: translations, the review mark and the notes, and an import of
// a note the entry already holds changes nothing.
TEST(XliffRoundTrip, OurExportKeepsStatesAndNotes) {
  XliffExportOptions options;
  options.all = true;
  const std::string bytes = PatchesXLIFFBytes(Worked(), options);
  TMainFile table = test::TableOf(kEnglish);
  TranslationImportOptions fuzzy;
  fuzzy.fuzzy = true;
  // Fuzzy import is on, so entry 1 comes back with its review mark instead of being skipped.
  const TranslationImportResult result = LoadPatchesXLIFFFromMemory(table, bytes, fuzzy);
  EXPECT_EQ(Entries(table), Entries(Worked()));
  // Two notes are imported, for entries 0 and 2. Entry 1's empty review note is not counted.
  EXPECT_EQ(result.notes, 2u);
  EXPECT_EQ(result.fuzzyToReview, 1u);

  TMainFile again = Worked();
  // Importing into a table that already holds the same notes counts zero notes and leaves every
  // entry as it was.
  EXPECT_EQ(LoadPatchesXLIFFFromMemory(again, bytes, fuzzy).notes, 0u);
  EXPECT_EQ(Entries(again), Entries(Worked()));
}

}  // namespace
}  // namespace quorvel
