// Tables to PO and XLIFF and back, and telling the three formats apart.
#include "exchange/translation_files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>

#include "exchange/po_file.h"
#include "exchange/xml_exchange.h"
#include "support/exchange_fixtures.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::TableBuilder;
using test::TableOf;
using test::TempDir;

// Texts that exercise what the formats must carry: repeated originals, placeholders, each kind
// of line break, markup characters, quotes and backslashes, non-ASCII letters, an empty text.
const std::vector<std::string> kOriginals = {
    "Gold: %d",   "Gold: %d",     "Hello {0}, {name}!", "Two\r\nlines",
    "Unix\nline", "Lone\rbreak",  "<b>&amp;\"q\" \\",   "Žluťoučký kůň",
    "",           "Welcome, {0}", " spaced  ",          "Yes",
};

// Maps each ID that has a stored translation to that translation. Untranslated IDs are absent, so
// an empty map means nothing was stored.
std::map<int, std::string> Stored(const TMainFile& file) {
  std::map<int, std::string> stored;
  for (int id = 0; id < file.Count(); ++id)
    if (file.HasFakeString(id)) stored[id] = std::string(file.GetFakeString(id));
  return stored;
}

// IDs 0, 3, 4, 5, 6, 7 and 10 get translations and the rest stay untranslated. ID 7's translation
// equals its English, and ID 10's keeps its surrounding spaces.
TMainFile Translated() {
  TMainFile table = TableOf(kOriginals);
  table.SetString(0, "Zlato: %d");
  table.SetString(3, "Dva\r\nřádky");
  table.SetString(4, "Unix\nřádek");
  table.SetString(5, "Sám\rzlom");
  table.SetString(6, "<i>&\"u\" \\\\");
  table.SetString(7, "Žluťoučký kůň");
  table.SetString(10, "  mezery ");
  return table;
}

// With options.all every ID is exported, translated or not. The file therefore holds the header
// plus one entry per original: 13 entries for the 12 originals, even though IDs 0 and 1 share
// their English.
TEST(PoExport, WritesHeaderFlagsAndOneUniqueEntryPerId) {
  PoExportOptions options;
  options.all = true;
  const std::vector<PoEntry> entries = ParsePo(PatchesPOBytes(Translated(), options), "po");
  ASSERT_EQ(entries.size(), kOriginals.size() + 1);
  const std::string& header = entries[0].msgstr;
  EXPECT_EQ(PoHeaderField(header, "Project-Id-Version"), "table.std");
  EXPECT_EQ(PoHeaderField(header, "Language"), "cs");
  EXPECT_EQ(PoHeaderField(header, "Content-Type"), "text/plain; charset=UTF-8");
  EXPECT_EQ(PoHeaderField(header, "Plural-Forms"), "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;");
  EXPECT_EQ(PoHeaderField(header, "X-Generator")->rfind("Quorvel ", 0), 0u);

  // entries[2] is ID 1, one place after the header; it is untranslated, so its msgstr is empty.
  const PoEntry& gold = entries[2];
  EXPECT_EQ(gold.msgctxt, "1001");  // the ItemID
  EXPECT_EQ(gold.msgid, "Gold: %d");
  EXPECT_EQ(gold.msgstr, "");
  // The msgctxt carries the ItemID, 1001 here, while the "#:" reference carries the ID itself
  // after the table's name. The header field checked next names ItemID as the key.
  EXPECT_EQ(gold.CommentLines(), (std::vector<std::string>{"#. type: 0", "#: table.std:1"}));
  EXPECT_EQ(PoHeaderField(header, "X-Quorvel-Key"), "ItemID");
  // Flags follow the placeholders. "%d" gives c-format; ID 2, with "{0}" and "{name}", gives
  // python-brace-format; ID 9, with only "{0}", gives csharp-format; ID 11, "Yes", gets none.
  EXPECT_EQ(gold.flags, std::vector<std::string>{"c-format"});
  EXPECT_EQ(entries[3].flags, std::vector<std::string>{"python-brace-format"});
  EXPECT_EQ(entries[10].flags, std::vector<std::string>{"csharp-format"});
  EXPECT_TRUE(entries[12].flags.empty());
  // Every kind of line break is LF in PO.
  EXPECT_EQ(entries[4].msgid, "Two\nlines");
  EXPECT_EQ(entries[4].msgstr, "Dva\nřádky");
  EXPECT_EQ(entries[6].msgid, "Lone\nbreak");
  EXPECT_EQ(entries[6].msgstr, "Sám\nzlom");
}

// Without options.all only translated IDs are written, so the msgctxt values are 1000 plus IDs 0,
// 3, 4, 5, 6, 7 and 10. The review callback marks ID 3, which is entries[2].
TEST(PoExport, WithoutAllOnlyTranslatedEntriesAndReviewMarks) {
  PoExportOptions options;
  options.language = "de";
  options.review = [](const TMainEntry& entry) {
    EntryReview review;
    if (entry.ID == 3) {
      review.fuzzy = true;
      review.previousOriginal = "Old\r\ntext";
    }
    return review;
  };
  const std::vector<PoEntry> entries = ParsePo(PatchesPOBytes(Translated(), options), "po");
  std::vector<std::string> ids;
  for (const PoEntry& e : entries)
    if (!e.IsHeader()) ids.push_back(*e.msgctxt);
  EXPECT_EQ(ids, (std::vector<std::string>{"1000", "1003", "1004", "1005", "1006", "1007", "1010"}));
  // Setting the language to de changes the Plural-Forms value written in the header.
  EXPECT_EQ(PoHeaderField(entries[0].msgstr, "Plural-Forms"), "nplurals=2; plural=(n != 1);");
  EXPECT_TRUE(entries[2].fuzzy);
  // The previous original is written like any other text, with its CR LF turned into LF.
  EXPECT_EQ(entries[2].previousMsgid, "Old\ntext");
  EXPECT_FALSE(entries[1].fuzzy);
}

const std::string kHeader = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

std::string PoEntryText(int id, const std::string& msgid, const std::string& msgstr,
                        const std::string& before = "") {
  return before + "msgctxt \"" + std::to_string(id) + "\"\nmsgid \"" + msgid + "\"\nmsgstr \"" + msgstr +
         "\"\n\n";
}

// changed lists the IDs whose msgid differs from the table's English. A non-empty error is a piece
// of the PoError message the import must throw.
struct ImportCase {
  const char* name;
  std::string po;
  bool fuzzy;
  std::map<int, std::string> stored;
  std::vector<std::int32_t> changed;
  std::size_t skippedFuzzy;
  std::string error;
};

std::ostream& operator<<(std::ostream& out, const ImportCase& c) {
  return out << c.name;
}

class PoImport : public ::testing::TestWithParam<ImportCase> {};

TEST_P(PoImport, StoresWhatTheRulesSay) {
  const ImportCase& c = GetParam();
  // The table has four entries, IDs 0 to 3, so ID 4 in unknown_id_fails is just past the end. IDs
  // 2 and 3 hold a lone CR and a CR LF.
  TMainFile table = TableOf({"a", "b", "Lone\rbreak", "Two\r\nlines"});
  TranslationImportOptions options;
  options.fuzzy = c.fuzzy;
  // A failing file stores nothing, not even its valid entries before the bad one.
  if (!c.error.empty()) {
    try {
      LoadPatchesPOFromMemory(table, kHeader + c.po, "in.po", options);
      ADD_FAILURE() << "no error";
    } catch (const PoError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
    EXPECT_TRUE(Stored(table).empty()) << "a failed import stored translations";
    return;
  }
  const TranslationImportResult result = LoadPatchesPOFromMemory(table, kHeader + c.po, "in.po", options);
  EXPECT_EQ(Stored(table), c.stored);
  EXPECT_EQ(result.changedOriginals, c.changed);
  EXPECT_EQ(result.skippedFuzzy, c.skippedFuzzy);
  // imported must match the number of stored translations, so an empty msgstr or a skipped fuzzy
  // entry is not counted.
  EXPECT_EQ(result.imported, c.stored.size());
}

// In changed_original_counted the msgid "old b" differs from the English "b", so ID 1 is listed as
// changed yet its translation is still stored. In line_breaks_restored the LF in "Lone\nbreak"
// matches the English's lone CR, so nothing counts as changed, and ID 2's translation is stored
// with its LF turned back into CR.
INSTANTIATE_TEST_SUITE_P(
    Cases, PoImport,
    ::testing::Values(
        ImportCase{"by_msgctxt",
                   PoEntryText(1, "b", "B") + PoEntryText(0, "a", "A"),
                   false,
                   {{0, "A"}, {1, "B"}},
                   {},
                   0,
                   ""},
        ImportCase{"fuzzy_skipped", PoEntryText(0, "a", "A", "#, fuzzy\n"), false, {}, {}, 1, ""},
        ImportCase{"fuzzy_taken", PoEntryText(0, "a", "A", "#, fuzzy\n"), true, {{0, "A"}}, {}, 0, ""},
        ImportCase{"empty_msgstr_leaves_entry", PoEntryText(0, "a", ""), false, {}, {}, 0, ""},
        ImportCase{
            "obsolete_ignored", "#~ msgctxt \"0\"\n#~ msgid \"a\"\n#~ msgstr \"A\"\n", false, {}, {}, 0, ""},
        ImportCase{"changed_original_counted",
                   PoEntryText(1, "old b", "B") + PoEntryText(0, "a", "A"),
                   false,
                   {{0, "A"}, {1, "B"}},
                   {1},
                   0,
                   ""},
        // The original's CR LF and lone CR are LF in the file: not a change.
        ImportCase{
            "line_breaks_restored",
            PoEntryText(2, "Lone\\nbreak", "Sám\\nzlom") + PoEntryText(3, "Two\\nlines", "Dva\\nřádky"),
            false,
            {{2, "Sám\rzlom"}, {3, "Dva\nřádky"}},
            {},
            0,
            ""},
        ImportCase{"unknown_id_fails",
                   PoEntryText(0, "a", "A") + PoEntryText(4, "x", "X"),
                   false,
                   {},
                   {},
                   0,
                   "in.po:8: the table has no entry with ID 4 (it has 4 entries)"},
        ImportCase{"id_not_a_number",
                   PoEntryText(0, "a", "A") + "msgctxt \"x\"\nmsgid \"a\"\nmsgstr \"b\"\n",
                   false,
                   {},
                   {},
                   0,
                   "in.po:8: msgctxt \"x\" is not an entry ID"},
        ImportCase{"no_msgctxt",
                   "msgid \"not in the table\"\nmsgstr \"b\"\n",
                   false,
                   {},
                   {},
                   0,
                   "in.po:4: the entry has no msgctxt"},
        ImportCase{"plural_fails",
                   "msgctxt \"0\"\nmsgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"b\"\n",
                   false,
                   {},
                   {},
                   0,
                   "in.po:6: plural entries"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a save writes after exporting `table` in a format and importing the file into a fresh
// table, against the same through the XML file.
TEST(TranslationRoundTrip, PoAndXliffLeaveTheSameTableAsXml) {
  // The XML export and import of the same table is the reference: each other format must leave a
  // table that saves to the same bytes.
  const TMainFile source = Translated();
  TMainFile viaXml = TableOf(kOriginals);
  LoadPatchesXMLFromMemory(viaXml, PatchesXMLBytes(source, false));
  const std::string expected = viaXml.SaveToBytes(false);

  TMainFile viaPo = TableOf(kOriginals);
  // With default options only translated entries are exported. The English is identical on both
  // sides, so no original may be reported as changed.
  const TranslationImportResult po = LoadPatchesPOFromMemory(viaPo, PatchesPOBytes(source, {}), "po");
  EXPECT_EQ(viaPo.SaveToBytes(false), expected);
  EXPECT_TRUE(po.changedOriginals.empty());

  TMainFile viaXliff = TableOf(kOriginals);
  const TranslationImportResult xliff = LoadPatchesXLIFFFromMemory(viaXliff, PatchesXLIFFBytes(source, {}));
  EXPECT_EQ(viaXliff.SaveToBytes(false), expected);
  EXPECT_TRUE(xliff.changedOriginals.empty());
  // Beyond equal saved bytes, the stored translations must match ID by ID.
  EXPECT_EQ(Stored(viaXliff), Stored(viaXml));
}

// Wraps trans-units in a minimal XLIFF 1.2 document with one file element and a body.
std::string Xliff(const std::string& units) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff version=\"1.2\" "
         "xmlns=\"urn:oasis:names:tc:xliff:document:1.2\"><file original=\"t.std\" source-language=\"en\" "
         "datatype=\"messagefile\"><body>\n" +
         units + "</body></file></xliff>\n";
}

// The target is passed whole, so a case can set a state, add alt-trans or inline markup, or leave
// the target out.
std::string Unit(const std::string& attributes, const std::string& source, const std::string& target) {
  return "<trans-unit " + attributes + "><source>" + source + "</source>" + target + "</trans-unit>\n";
}

// Unit 0 has id "x" but resname "0" and lands at ID 0, and the alt-trans target is ignored. States
// new and needs-translation store nothing and are not counted, while needs-review-translation is
// skipped and counted as fuzzy. Unit 5's source "changed" differs from "f", so ID 5 is reported as
// changed, and its inline g element is kept as text, giving "F bold".
TEST(XliffImport, StatesAndKeys) {
  TMainFile table = TableOf({"a", "b", "c", "d", "e", "f"});
  const std::string xliff =
      Xliff(Unit("id=\"x\" resname=\"0\"", "a", "<target>A</target>") +
            Unit("id=\"1\"", "b",
                 "<target state=\"translated\">B</target><alt-trans><target>no</target></alt-trans>") +
            Unit("id=\"2\"", "c", "<target state=\"new\">C</target>") +
            Unit("id=\"3\"", "d", "<target state=\"needs-translation\">D</target>") +
            Unit("id=\"4\"", "e", "<target state=\"needs-review-translation\">E</target>") +
            Unit("id=\"5\"", "changed", "<target state=\"final\">F <g id=\"1\">bold</g></target>"));
  const TranslationImportResult result = LoadPatchesXLIFFFromMemory(table, xliff);
  EXPECT_EQ(Stored(table), (std::map<int, std::string>{{0, "A"}, {1, "B"}, {5, "F bold"}}));
  EXPECT_EQ(result.skippedFuzzy, 1u);
  EXPECT_EQ(result.changedOriginals, std::vector<std::int32_t>{5});

  // With options.fuzzy, ID 4's needs-review-translation target is stored as well.
  TMainFile fuzzy = TableOf({"a", "b", "c", "d", "e", "f"});
  TranslationImportOptions options;
  options.fuzzy = true;
  LoadPatchesXLIFFFromMemory(fuzzy, xliff, options);
  EXPECT_EQ(Stored(fuzzy).count(4), 1u);
}

// Each bad document must throw XmlError with the quoted text in its message and leave the
// one-entry table without translations. The cases are an ID past the end, a non-numeric ID, a
// DOCTYPE, a document cut short and a wrong top-level element.
TEST(XliffImport, RefusesWhatTheXmlImportRefusesAndUnknownIds) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {Xliff(Unit("id=\"9\"", "a", "<target>A</target>")),
       "The table has no entry with ID 9 (it has 1 entries)"},
      {Xliff(Unit("id=\"zero\"", "a", "<target>A</target>")), "'zero' is not an entry ID"},
      {"<?xml version=\"1.0\"?><!DOCTYPE xliff [<!ENTITY e \"x\">]><xliff>&e;</xliff>", "DOCTYPE"},
      {"<xliff><file>", "Line: 1"},
      {"<strings/>", "no top-level \"xliff\" element"},
  };
  for (const auto& [xliff, error] : cases) {
    TMainFile table = TableOf({"a"});
    try {
      LoadPatchesXLIFFFromMemory(table, xliff);
      ADD_FAILURE() << "no error for " << xliff;
    } catch (const XmlError& e) {
      EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << e.what();
    }
    EXPECT_TRUE(Stored(table).empty());
  }
}

TEST(XliffExport, ValidatesAgainstTheStrictSchema) {
  // The schema lies outside the source tree; if it or xmllint is missing, the test is skipped
  // rather than failed.
  const std::string schema = std::string(QUORVEL_SOURCE_DIR) + "/../shared/schemas/xliff-core-1.2-strict.xsd";
  if (!test::Exists(schema)) GTEST_SKIP() << "no schema folder beside the checkout: " << schema;
  if (!test::Exists("/usr/bin/xmllint")) GTEST_SKIP() << "xmllint is not installed";
  TempDir dir;
  XliffExportOptions all;
  all.all = true;
  all.language = "pt_BR";  // gettext's form, which XML's language type does not take as it is
  // An empty table must validate too; having no IDs, it exports no trans-unit at all.
  for (bool empty : {false, true}) {
    const std::string path = dir.Write("t.xlf", PatchesXLIFFBytes(empty ? TableOf({}) : Translated(), all));
    // --nonet stops xmllint from fetching anything over the network while it reads the schema.
    const test::ProcessResult r =
        test::RunProcess("/usr/bin/xmllint", {"--nonet", "--noout", "--schema", schema, path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
}

TEST(XliffExport, RefusesACharacterXmlCannotCarry) {
  TMainFile table = TableOf({"a", "b"});
  // \x01 is a C0 control character, which no XML file can carry.
  table.SetString(1, "b\x01");
  XliffExportOptions all;
  all.all = true;
  // Building the bytes in memory throws, and saving to a path throws too, but the save still
  // leaves a file on disk.
  EXPECT_THROW(PatchesXLIFFBytes(table, all), XmlError);
  TempDir dir;
  // The file is still complete up to the entry: well-formed, for the user to see where it stopped.
  EXPECT_THROW(SavePatchesXLIFF(table, dir.File("t.xlf"), all), XmlError);
  const std::string written = test::ReadAll(dir.File("t.xlf"));
  EXPECT_NE(written.find("<source>a</source>"), std::string::npos);
  // The file ends with the closing xliff tag and its newline, 8 plus 1 bytes.
  EXPECT_EQ(written.substr(written.size() - 9), "</xliff>\n");
}

// Every character the escaping decides on, in the table's name, the language, the originals
// and the translations, written byte for byte as the export has always written them.
TEST(XliffExport, AwkwardCharactersByteForByte) {
  const std::string bytes =
      TableBuilder()
          .Text("&<>\"' ]]>")
          .Text("tab\there\r\nCR LF\nLF\rCR\r\r\nend")
          .Text("\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD \xE2\x98\x85 \xF0\x9F\x98\x80 \x7F\xC2\x80")
          .Text("<BR> <BRR>")
          .Build();
  // The table's name includes a directory and characters that need escaping. The expected original
  // attribute keeps only the file name, escapes &, < and the double quote, leaves the apostrophe
  // and > as they are, and shows the tab as '?'.
  TMainFile table = TMainFile::FromBytes(bytes, "dir/a&b<\"c'\t>.std");
  table.SetString(0, "\"quoted\" & <tag/> 'apostrophe' > ]]>");
  table.SetString(1, "\r\n\n\r\t");
  table.SetString(2, "\xEF\xBF\xBD \xE6\x97\xA5\xE6\x9C\xAC");
  XliffExportOptions options;
  options.all = true;
  // In the language, the underscore becomes a hyphen and the tab becomes the character reference
  // &#9;, while > again stays unescaped inside an attribute.
  options.language = "pt_BR\t&<>\"";
  // In element content > is escaped too, so ]]> cannot appear. Every line break becomes LF: CR, CR
  // LF and LF in ID 1's source give one LF each, so a CR followed by CR LF gives two. Translated
  // units carry approved="yes" and state translated. ID 3, untranslated, has no approval, only an
  // empty target with state needs-translation.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
      "  <file original=\"a&amp;b&lt;&quot;c'?>.std\" source-language=\"en\" "
      "target-language=\"pt-BR&#9;&amp;&lt;>&quot;\" datatype=\"messagefile\" tool-id=\"quorvel\">\n"
      "    <header>\n"
      "      <tool tool-id=\"quorvel\" tool-name=\"Quorvel\"/>\n"
      "    </header>\n"
      "    <body>\n"
      "      <trans-unit id=\"0\" resname=\"0\" approved=\"yes\" xml:space=\"preserve\">\n"
      "        <source>&amp;&lt;&gt;\"' ]]&gt;</source>\n"
      "        <target state=\"translated\">\"quoted\" &amp; &lt;tag/&gt; 'apostrophe' &gt; ]]&gt;</target>\n"
      "        <note from=\"developer\">type: 0</note>\n"
      "      </trans-unit>\n"
      "      <trans-unit id=\"1\" resname=\"1\" approved=\"yes\" xml:space=\"preserve\">\n"
      "        <source>tab\there\n"
      "CR LF\n"
      "LF\n"
      "CR\n"
      "\n"
      "end</source>\n"
      "        <target state=\"translated\">\n"
      "\n"
      "\n"
      "\t</target>\n"
      "        <note from=\"developer\">type: 0</note>\n"
      "      </trans-unit>\n"
      "      <trans-unit id=\"2\" resname=\"2\" approved=\"yes\" xml:space=\"preserve\">\n"
      "        <source>\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD \xE2\x98\x85 \xF0\x9F\x98\x80 "
      "\x7F\xC2\x80</source>\n"
      "        <target state=\"translated\">\xEF\xBF\xBD \xE6\x97\xA5\xE6\x9C\xAC</target>\n"
      "        <note from=\"developer\">type: 0</note>\n"
      "      </trans-unit>\n"
      "      <trans-unit id=\"3\" resname=\"3\" xml:space=\"preserve\">\n"
      "        <source>&lt;BR&gt; &lt;BRR&gt;</source>\n"
      "        <target state=\"needs-translation\"/>\n"
      "        <note from=\"developer\">type: 0</note>\n"
      "      </trans-unit>\n"
      "    </body>\n"
      "  </file>\n"
      "</xliff>\n";
  EXPECT_EQ(PatchesXLIFFBytes(table, options), expected);
}

// A NUL (pasted into a translation) is a character no XML file can carry, as every other C0
// control character is: both exports refuse it, naming the entry, rather than leave it out.
TEST(XmlExports, RefuseANulRatherThanDropIt) {
  TMainFile table = TableOf({"a", "b"});
  // The length is given so the string keeps its NUL and the y after it.
  table.SetString(1, std::string("x\0y", 3));
  XliffExportOptions xliff;
  xliff.all = true;
  // The XML export with translations and the XLIFF export of every entry must fail in the same
  // way.
  const std::function<void()> exports[] = {[&] { PatchesXMLBytes(table, true); },
                                           [&] { PatchesXLIFFBytes(table, xliff); }};
  for (const auto& write : exports) {
    try {
      write();
      ADD_FAILURE() << "no error";
    } catch (const XmlError& e) {
      // Both exports must report the kind, the entry number 1 and the NUL itself in the error's
      // details.
      EXPECT_EQ(e.Details().kind, XmlErrorKind::ForbiddenCharacter);
      EXPECT_EQ(e.Details().number, 1);
      EXPECT_EQ(e.Details().character, U'\0');
    }
  }
}

TEST(TranslationFormat, SniffedByContent) {
  // The content decides the format: sniffing sees past an XML declaration, a comment and a byte
  // order mark, and through a namespace prefix. An empty start falls back to PO.
  const std::vector<std::pair<std::string, TranslationFormat>> cases = {
      {"<?xml version=\"1.0\"?>\r\n<!-- c --><strings/>", TranslationFormat::Xml},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?><xliff version=\"1.2\">", TranslationFormat::Xliff},
      {"<x:xliff xmlns:x=\"urn:oasis:names:tc:xliff:document:1.2\">", TranslationFormat::Xliff},
      {std::string("\xFF\xFE<\0x\0l\0i\0f\0f\0>\0", 16), TranslationFormat::Xliff},
      {"# comment\nmsgid \"\"\n", TranslationFormat::Po},
      {"", TranslationFormat::Po},
  };
  for (const auto& [start, format] : cases) EXPECT_EQ(SniffTranslationFormat(start, "f"), format) << start;
  // The inner handler checks that the message names the file, then rethrows so that EXPECT_THROW
  // can check the type.
  EXPECT_THROW(
      {
        try {
          SniffTranslationFormat("<?xml version=\"1.0\"?><html/>", "page.html");
        } catch (const TranslationFormatError& e) {
          EXPECT_NE(std::string(e.what()).find("page.html: not a translation file"), std::string::npos);
          throw;
        }
      },
      TranslationFormatError);
}

// Bytes that open neither as XML nor as PO are named for what they are not, rather than quoted
// as a PO syntax error; what opens as PO still reaches the PO reader.
TEST(TranslationFormat, BinaryJunkIsNeitherXmlNorPo) {
  // Binary starts, a line that opens like a PO comment but holds a NUL byte, and tab-separated
  // text must all be refused.
  const std::vector<std::string> junk = {
      std::string("\x03\x00\x00\x00\x00\x00\x02\x00\x00\x00", 10),  // a table's header
      "\x89PNG\r\n\x1a\n",
      std::string("# comment\0", 10),
      "Legion\tLegie\n",
  };
  for (const std::string& start : junk) {
    try {
      // The name ends in .xml, yet the message must say the bytes are neither XML nor PO: the
      // content decides, not the extension.
      SniffTranslationFormat(start, "NAME.xml");
      ADD_FAILURE() << "taken for a translation file: " << start;
    } catch (const TranslationFormatError& e) {
      EXPECT_NE(std::string(e.what()).find("NAME.xml: not a translation file: neither XML"),
                std::string::npos)
          << e.what();
    }
  }
  // These must open as PO: leading blank lines with CR LF, a flags comment, a byte order mark
  // before msgid, and a keyword with no space before its string.
  for (const std::string_view start :
       {"\r\n\nmsgctxt \"1\"\n", "#, fuzzy\n", "\xEF\xBB\xBFmsgid \"\"\n", "msgid\"\""})
    EXPECT_EQ(SniffTranslationFormat(start, "f"), TranslationFormat::Po) << start;

  // An import says the same, and stores nothing.
  TempDir dir;
  TMainFile table = TableOf({"a"});
  const std::string path = dir.Write("NAME.xml", junk[0]);
  // Loading from a file refuses the same bytes and leaves the table unmodified.
  EXPECT_THROW(LoadTranslations(table, path), TranslationFormatError);
  EXPECT_FALSE(table.Modified());
}

TEST(TranslationFormat, NamesExtensionsAndLanguages) {
  // Extensions match in any letter case, and one that is neither PO nor XLIFF falls back to XML.
  // PairedPath swaps the table's extension for the format's own, xlf for XLIFF.
  EXPECT_EQ(FormatFromExtension("a/b.PO"), TranslationFormat::Po);
  EXPECT_EQ(FormatFromExtension("b.xliff"), TranslationFormat::Xliff);
  EXPECT_EQ(FormatFromExtension("b.xlf"), TranslationFormat::Xliff);
  EXPECT_EQ(FormatFromExtension("b.txt"), TranslationFormat::Xml);
  EXPECT_EQ(PairedPath("d/t.std", TranslationFormat::Xliff), "d/t.xlf");
  // Tags may use a hyphen or gettext's underscore. An empty tag, a one-letter tag, a trailing
  // hyphen, a quote, a newline followed by more text and an overlong word are all refused.
  for (const char* good : {"cs", "pt-BR", "pt_BR", "zh-Hant-TW", "sr-Latn"})
    EXPECT_TRUE(IsLanguageTag(good)) << good;
  for (const char* bad : {"", "c", "cs-", "cs\nX-Evil: 1", "cs\"", "toolonglanguage"})
    EXPECT_FALSE(IsLanguageTag(bad)) << bad;
  // Plural forms for cs-CZ equal those for cs, pt-BR has a value of its own, and an unknown
  // language yields an empty string.
  EXPECT_EQ(PluralFormsFor("cs-CZ"), PluralFormsFor("cs"));
  EXPECT_EQ(PluralFormsFor("pt-BR"), "nplurals=2; plural=(n > 1);");
  EXPECT_EQ(PluralFormsFor("xx"), "");
}

}  // namespace
}  // namespace quorvel
