// A table's work through the translators' own tools and back: gettext's msgcat and msgmerge,
// Translate Toolkit's xliff2po, and a file as Poedit saves it. Each case imports what the tool
// left into the table and looks at every entry: its translation, whether it needs review and
// against which English, its note, and that its English is still the table's.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exchange/po_file.h"
#include "exchange/translation_files.h"
#include "support/run_process.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"
#include "working/working_file.h"

namespace quorvel::working {
namespace {

using test::RunProcess;
using test::TempDir;

const std::vector<std::string> kEnglish = {
    "Gold: %d",
    "Gold: %d",
    "Silver",
    "Yes",
    "Two\r\nlines",
    "The old sword of the north",
    "You have found a very long description that goes on and on until gettext must wrap it onto "
    "several lines.",
};

TMainFile Table(const std::vector<std::string>& english) {
  test::TableBuilder builder;
  for (const std::string& text : english) builder.Text(text);
  return TMainFile::FromBytes(builder.Build(), "t.std");
}

// The translator's work before it goes out: translations, a review, notes, an entry left open.
TMainFile Worked() {
  TMainFile table = Table(kEnglish);
  table.SetString(0, "Zlato: %d");
  table.SetString(2, "Stříbro");
  table.SetNote(2, "ask about the plural");
  table.SetString(3, "Ano");
  table.MarkForReview(3, "Yes?");
  table.SetString(4, "Dva\nřádky");
  table.SetString(5, "Starý meč severu");
  table.SetString(6,
                  "Našel jsi velmi dlouhý popis, který pokračuje tak dlouho, až jej gettext musí zalomit na "
                  "více řádků.");
  table.SetNote(6, "two lines\nof note");
  return table;
}

struct Outcome {
  Outcome(std::string t = {}, std::optional<std::string> r = std::nullopt, std::string n = {})
      : translation(std::move(t)), review(std::move(r)), note(std::move(n)) {}
  std::string translation;
  std::optional<std::string> review;
  std::string note;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "{\"" << o.translation << "\" review=" << (o.review ? "\"" + *o.review + "\"" : "none")
             << " note=\"" << o.note << "\"}";
}

std::map<int, Outcome> Outcomes(const TMainFile& table) {
  std::map<int, Outcome> out;
  for (int id = 0; id < table.Count(); ++id) {
    Outcome o;
    if (table.HasFakeString(id)) o.translation = std::string(table.GetFakeString(id));
    if (table.NeedsReview(id)) o.review = std::string(table.ReviewOriginal(id));
    o.note = std::string(table.Note(id));
    if (!(o == Outcome())) out[id] = o;
  }
  return out;
}

bool Has(const std::string& tool) {
  return test::Exists(tool);
}

std::string Run(const std::string& tool, const std::vector<std::string>& args) {
  const test::ProcessResult r = RunProcess(tool, args);
  EXPECT_EQ(r.exitCode, 0) << tool << ": " << r.err;
  return r.err;
}

struct Case {
  const char* name;
  std::string tool;                  // skipped when it is not installed
  std::vector<std::string> english;  // the table the file comes back to
  // Makes the file the tool left; may adjust what is expected of it.
  std::function<std::string(TempDir&, std::map<int, Outcome>& expected)> make;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.name;
}

class ThroughTheTools : public ::testing::TestWithParam<Case> {};

TEST_P(ThroughTheTools, EveryEntryLandsWithItsStateAndNote) {
  const Case& c = GetParam();
  if (!c.tool.empty() && !Has(c.tool)) GTEST_SKIP() << c.tool << " is not installed";
  TempDir dir;
  std::map<int, Outcome> expected = Outcomes(Worked());
  const std::string path = c.make(dir, expected);
  ASSERT_FALSE(::testing::Test::HasFailure());
  TMainFile table = Table(c.english);
  TranslationImportOptions options;
  options.fuzzy = true;
  LoadTranslations(table, path, options);
  EXPECT_EQ(Outcomes(table), expected);
  for (int id = 0; id < table.Count(); ++id)
    EXPECT_EQ(table.EntryAt(id).ItemText, c.english[static_cast<std::size_t>(id)]) << "the English of " << id;
}

std::string WorkingFileOut(TempDir& dir) {
  return dir.Write("t.po", WorkingFileBytes(Worked()));
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ThroughTheTools,
    ::testing::Values(
        Case{"msgcat", "/usr/bin/msgcat", kEnglish,
             [](TempDir& dir, std::map<int, Outcome>&) {
               Run("/usr/bin/msgcat", {"-o", dir.File("cat.po"), WorkingFileOut(dir)});
               return dir.File("cat.po");
             }},
        // The game changed an English text and added one: msgmerge against the new template keeps
        // the translations, the review and the notes, and makes the changed entry fuzzy.
        Case{"msgmerge", "/usr/bin/msgmerge",
             [] {
               std::vector<std::string> english = kEnglish;
               english[5] = "The old swords of the north";
               english.push_back("Bow");
               return english;
             }(),
             [](TempDir& dir, std::map<int, Outcome>& expected) {
               std::vector<std::string> english = kEnglish;
               english[5] = "The old swords of the north";
               english.push_back("Bow");
               PoExportOptions pot;
               pot.all = true;
               const std::string templ = dir.Write("new.pot", PatchesPOBytes(Table(english), pot));
               Run("/usr/bin/msgmerge",
                   {"--previous", "-q", "-o", dir.File("merged.po"), WorkingFileOut(dir), templ});
               expected[5].review = "The old sword of the north";
               return dir.File("merged.po");
             }},
        // xliff2po keeps no msgctxt where the English is unique: the entries are placed by the
        // unit's id in "#:" and by their English.
        Case{"xliff2po", "/usr/bin/xliff2po", kEnglish,
             [](TempDir& dir, std::map<int, Outcome>& expected) {
               XliffExportOptions options;
               const std::string xliff = dir.Write("t.xlf", PatchesXLIFFBytes(Worked(), options));
               Run("/usr/bin/xliff2po", {"--progress=none", xliff, dir.File("t.po")});
               // The notes travel as the XLIFF's translator notes, which xliff2po writes as
               // translator's comments; the file says which translations it calls fuzzy (our
               // export marks those to review), and they come back to review against an English
               // it does not name.
               std::map<int, bool> fuzzy;
               for (const PoEntry& entry : ReadPoFile(dir.File("t.po")))
                 if (!entry.IsHeader())
                   fuzzy[std::stoi(entry.comments.substr(entry.comments.rfind(' ') + 1))] = entry.fuzzy;
               for (auto& [id, outcome] : expected) {
                 outcome.review.reset();
                 if (fuzzy[id]) outcome.review = "";
               }
               return dir.File("t.po");
             }},
        // Written as Poedit 3.2 saves our working file (its header fields, its wrapping, "Needs
        // work" as "#, fuzzy") after a translator edited a translation, translated an entry as
        // needing work with a note, and took the review off another.
        Case{"Poedit 3.2", "", kEnglish,
             [](TempDir&, std::map<int, Outcome>& expected) {
               expected[0].translation = "Zlaťáky: %d";
               expected[1] = {"Zlato: %d", std::string(), "the second purse"};
               expected[3].review.reset();
               return std::string(QUORVEL_SOURCE_DIR) + "/tests/working/data/poedit-3.2-saved.po";
             }}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
}  // namespace quorvel::working
