/*
 * Checks the XML patch import, which reads blocks that carry an ID attribute and stores each
 * block's text into that entry of a ten-entry table. The Import suite runs
 * LoadPatchesXMLFromMemory on each document. It then compares the message fragment, the texts
 * stored, the table's Modified flag and each entry's Edited mark. ImportMessages compares the
 * first line of messages meant for users, and ErrorData checks the kind, fields and English text
 * an XmlError carries. Separate tests read from a file with a progress callback, refuse paths that
 * cannot be opened, and round-trip exports back through the import.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "exchange/translation_files.h"
#include "exchange/xml_exchange.h"
#include "support/exchange_fixtures.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::Document;
using test::TableOf;
using test::TempDir;

// Size of every test table. IDs 0 to 9 are valid, so the cases use ID 10 and -1 to reach the
// out-of-bounds error.
constexpr int kEntries = 10;

// Builds a table with originals "o0" to "o9" and, as the NoBlocks case shows, no stored text, so
// anything Stored finds afterwards came from the import.
TMainFile TenEntries() {
  std::vector<std::string> texts;
  for (int i = 0; i < kEntries; ++i) texts.push_back("o" + std::to_string(i));
  return TableOf(texts);
}

// The translations a table holds, by ID.
std::map<int, std::string> Stored(const TMainFile& file) {
  // Probes only IDs below kEntries. An entry without a text is left out of the map rather than
  // mapped to an empty string, so a block that stores "" still shows up as {id, ""}.
  std::map<int, std::string> stored;
  for (int id = 0; id < kEntries; ++id)
    if (file.HasFakeString(id)) stored[id] = std::string(file.GetFakeString(id));
  return stored;
}

// One import scenario. The expected error is matched as a substring, so a case names only the part
// of the message it cares about, such as "\nLine: " for every parser failure.
struct ImportCase {
  const char* name;
  std::string xml;
  std::map<int, std::string> stored;  // afterwards, also after a failure
  std::string error;                  // part of the error message; empty for success
};

// Lets gtest print a case by its name instead of dumping its document bytes.
std::ostream& operator<<(std::ostream& out, const ImportCase& c) {
  return out << c.name;
}

class Import : public ::testing::TestWithParam<ImportCase> {};

// Runs the import and keeps whatever message any std::exception carries. It then checks the error,
// the stored texts, the Modified flag and every Edited mark, even when the import threw.
TEST_P(Import, StoresWhatTheBlocksSay) {
  const ImportCase& c = GetParam();
  TMainFile file = TenEntries();
  std::string error;
  // Catching std::exception rather than one type lets a single list cover parser, encoding and
  // block errors.
  try {
    LoadPatchesXMLFromMemory(file, c.xml);
  } catch (const std::exception& e) {
    error = e.what();
  }
  // An empty expected fragment means the import must not throw at all.
  if (c.error.empty())
    EXPECT_EQ(error, "");
  else
    EXPECT_NE(error.find(c.error), std::string::npos) << "error: " << error;
  EXPECT_EQ(Stored(file), c.stored);
  // Every stored block marks its entry as edited and the table as modified; a document that
  // fails before any block is stored changes neither.
  EXPECT_EQ(file.Modified(), !c.stored.empty() || c.error.find("out of bounds") != std::string::npos);
  // Edited must be set on exactly the stored entries, so the entry of a block that failed stays
  // unedited.
  for (int id = 0; id < kEntries; ++id) EXPECT_EQ(file.EntryAt(id).Edited, c.stored.count(id) == 1) << id;
}

// A valid block storing "ok" in entry 1. Placed first, it shows which blocks survive a later block
// error, and its absence from stored shows that a whole document was refused.
const std::string kGoodBlock = "<block ID=\"1\"><Translation>ok</Translation></block>";

// Writes each UTF-16 code unit low byte first. With the leading U+FEFF of the Utf16 case, the
// bytes begin with the little-endian byte order mark.
std::string Utf16Le(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// The cases pin the import's rules. An empty or all-blank Translation falls back to the Original,
// and a block without attributes reuses the previous ID, or 0 when it comes first. A later block
// with the same ID overwrites, element names are case sensitive, and any element under the root
// counts as a block. A bad block stops the import and keeps the blocks before it, while a document
// that does not parse stores nothing. Each test is named by its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Blocks, Import,
    ::testing::Values(
        ImportCase{
            "Translation",
            Document("\r\n  <block ID=\"3\">\r\n    <ItemID>5</ItemID>\r\n    <ItemType>0</ItemType>\r\n"
                     "    <Original>o</Original>\r\n    <Translation>t</Translation>\r\n  </block>\r\n"),
            {{3, "t"}},
            ""},
        ImportCase{"EmptyTranslationTakesTheOriginal",
                   Document("<block ID=\"3\"><Original>o</Original><Translation></Translation></block>"),
                   {{3, "o"}},
                   ""},
        ImportCase{
            "BlankTranslationTakesTheOriginal",
            Document("<block ID=\"3\"><Original>o</Original><Translation> \r\n\t</Translation></block>"),
            {{3, "o"}},
            ""},
        ImportCase{"NeitherTextStoresTheEmptyText",
                   Document("<block ID=\"3\"/><block ID=\"4\"><Original/><Translation/></block>"),
                   {{3, ""}, {4, ""}},
                   ""},
        ImportCase{
            "LineBreakMarkers",
            Document("<block ID=\"1\"><Translation>A&lt;BR&gt;B&lt;BRR&gt;C&#13;D</Translation></block>"),
            {{1, "A\nB\nC\rD"}},
            ""},
        ImportCase{"BlockWithoutAttributesTakesThePreviousID",
                   Document("<block ID=\"7\"><Translation>a</Translation></block>"
                            "<block><Translation>b</Translation></block>"),
                   {{7, "b"}},
                   ""},
        ImportCase{"FirstBlockWithoutAttributesIsEntryZero",
                   Document("<block><Translation>z</Translation></block>"),
                   {{0, "z"}},
                   ""},
        ImportCase{"LaterBlockWithTheSameIDWins",
                   Document("<block ID=\"2\"><Translation>first</Translation></block>"
                            "<block ID=\"2\"><Translation>second</Translation></block>"),
                   {{2, "second"}},
                   ""},
        ImportCase{
            "CDataAndReferences",
            Document("<block ID=\"1\"><Translation><![CDATA[<b>&</b>]]></Translation></block>"
                     "<block ID=\"2\"><Translation>\n  <![CDATA[x]]>\n</Translation></block>"
                     "<block ID=\"3\"><Translation>&amp;&#x159;&#345;&lt;&quot;</Translation></block>"),
            {{1, "<b>&</b>"}, {2, "x"}, {3, "&\xC5\x99\xC5\x99<\""}},
            ""},
        ImportCase{"TextKeepsItsOwnBlanks",
                   Document("<block ID=\"1\"><Translation> a </Translation></block>"),
                   {{1, " a "}},
                   ""},
        ImportCase{"NodesBetweenBlocksAreNotBlocks",
                   Document("<!-- note --><?tool x?>stray text" + kGoodBlock + "<![CDATA[more]]>"),
                   {{1, "ok"}},
                   ""},
        ImportCase{"OnlyTheFirstOriginalCounts",
                   Document("<block ID=\"2\"><Original>first</Original><Original><x/></Original></block>"),
                   {{2, "first"}},
                   ""},
        ImportCase{"OtherChildrenMayHoldAnything",
                   Document("<block ID=\"2\"><ItemID><a><b/></a></ItemID><Note>n</Note>"
                            "<Translation>t</Translation></block>"),
                   {{2, "t"}},
                   ""},
        ImportCase{"AnyElementIsABlock",
                   Document("<entry ID=\"5\"><Translation>t</Translation></entry>"),
                   {{5, "t"}},
                   ""},
        ImportCase{"ElementNamesAreCaseSensitive",
                   Document("<block ID=\"5\"><original>o</original><translation>t</translation></block>"),
                   {{5, ""}},
                   ""},
        ImportCase{"NoBlocks", Document(""), {}, ""},
        ImportCase{"Utf8WithoutDeclaration",
                   "<strings><block ID=\"1\"><Translation>Me\xC4\x8D</Translation></block></strings>",
                   {{1, "Me\xC4\x8D"}},
                   ""},
        ImportCase{
            "Windows1250",
            Document(
                "<block ID=\"1\"><Translation>P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD</Translation></block>"),
            {{1, "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD"}},
            ""},
        ImportCase{"Utf16",
                   Utf16Le(u"\uFEFF<strings><b ID=\"4\"><Translation>\u010D</Translation></b></strings>"),
                   {{4, "\xC4\x8D"}},
                   ""},

        // A bad block stops the import there; the blocks before it stay stored.
        ImportCase{"ElementInsideATranslation",
                   Document(kGoodBlock + "<block ID=\"2\"><Translation>a<b/>c</Translation></block>" +
                            "<block ID=\"3\"><Translation>never</Translation></block>"),
                   {{1, "ok"}},
                   "Element \"Translation\" does not contain a single text node"},
        ImportCase{"CommentInsideAnOriginal",
                   Document("<block ID=\"2\"><Original>a<!-- c --></Original></block>"),
                   {},
                   "Element \"Original\" does not contain a single text node"},
        ImportCase{"TextAndCData",
                   Document("<block ID=\"2\"><Translation>a<![CDATA[b]]></Translation></block>"),
                   {},
                   "does not contain a single text node"},
        ImportCase{"AttributesButNoID",
                   Document(kGoodBlock + "<block id=\"2\"><Translation>x</Translation></block>"),
                   {{1, "ok"}},
                   "has attributes but no \"ID\" attribute"},
        ImportCase{"IDNotAnInteger",
                   Document("<block ID=\"abc\"><Translation>x</Translation></block>"),
                   {},
                   "'abc' is not a valid integer value"},
        ImportCase{"IDWithAmpersandsQuotedAsWritten",
                   Document("<block ID=\"&amp;1&amp;&amp;2&amp;\"><Translation>x</Translation></block>"),
                   {},
                   "'&1&&2&' is not a valid integer value"},
        ImportCase{"IDBeyondTheIntegers",
                   Document("<block ID=\"4294967296\"/>"),
                   {},
                   "'4294967296' is not a valid integer value"},
        ImportCase{"IDBeyondTheEntries",
                   Document(kGoodBlock + "<block ID=\"10\"><Translation>x</Translation></block>"),
                   {{1, "ok"}},
                   "List index out of bounds (10)"},
        ImportCase{"NegativeID",
                   Document("<block ID=\"-1\"><Translation>x</Translation></block>"),
                   {},
                   "List index out of bounds (-1)"},

        // A document that cannot be read at all stores nothing, however many good blocks it has.
        ImportCase{"NotWellFormedAtTheEnd", Document(kGoodBlock + "<block ID=\"2\"></blok>"), {}, "\nLine: "},
        ImportCase{
            "BadBlockThenNotWellFormed", Document(kGoodBlock + "<block ID=\"x\"/><a></b>"), {}, "\nLine: "},
        ImportCase{
            "Truncated", Document(kGoodBlock).substr(0, Document(kGoodBlock).size() - 6), {}, "\nLine: "},
        ImportCase{"UndeclaredEntity",
                   Document("<block ID=\"1\"><Translation>&nbsp;</Translation></block>"),
                   {},
                   "\nLine: "},
        ImportCase{"TwoRootElements", Document(kGoodBlock) + "<strings/>", {}, "\nLine: "},
        ImportCase{"EmptyFile", "", {}, "\nLine: "},
        ImportCase{"NoStringsElement",
                   "<?xml version=\"1.0\"?><other>" + kGoodBlock + "</other>",
                   {},
                   "no top-level \"strings\" element"},
        ImportCase{"StringsInAnotherCase",
                   "<Strings>" + kGoodBlock + "</Strings>",
                   {},
                   "no top-level \"strings\" element"},
        ImportCase{"DoctypeWithEntities",
                   "<?xml version=\"1.0\"?><!DOCTYPE strings [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                   "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                   "<strings><block ID=\"1\"><Translation>&c;</Translation></block></strings>",
                   {},
                   "DOCTYPE"},
        ImportCase{"DoctypeWithAnExternalEntity",
                   "<?xml version=\"1.0\"?><!DOCTYPE strings [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                   "<strings><block ID=\"1\"><Translation>&x;</Translation></block></strings>",
                   {},
                   "DOCTYPE"},
        ImportCase{
            "UnknownEncoding",
            "<?xml version=\"1.0\" encoding=\"x-no-such-encoding\"?><strings>" + kGoodBlock + "</strings>",
            {},
            "\nLine: "},
        ImportCase{"BytesThatAreNotTheDeclaredEncoding",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><strings><block ID=\"1\"><Translation>Me\xE8"
                   "</Translation></block></strings>",
                   {},
                   "\nLine: "}),
    [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

// Documents whose fault the message must name in the user's terms, not the parser's. Nothing
// is stored from any of them.
struct MessageCase {
  const char* name;
  std::string xml;
  std::string firstLine;  // of the error message
};

std::ostream& operator<<(std::ostream& out, const MessageCase& c) {
  return out << c.name;
}

class ImportMessages : public ::testing::TestWithParam<MessageCase> {};

// Requires a throw and compares the message only up to its first newline, so details on later
// lines, such as a quoted line, do not affect these cases.
TEST_P(ImportMessages, SayWhatIsWrong) {
  const MessageCase& c = GetParam();
  TMainFile file = TenEntries();
  try {
    LoadPatchesXMLFromMemory(file, c.xml);
    // FAIL returns from the test body, so an accepted document also skips the checks below.
    FAIL() << "no error";
  } catch (const std::exception& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.substr(0, message.find('\n')), c.firstLine);
  }
  EXPECT_FALSE(file.Modified());
  EXPECT_TRUE(Stored(file).empty());
}

// Pseudo-random bytes from a 32-bit xorshift generator. The fixed starting state gives the same
// bytes for a given size on every run, so a failure reproduces.
std::string BinaryJunk(std::size_t size) {
  std::string bytes;
  std::uint32_t state = 2463534242u;
  for (std::size_t i = 0; i < size; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Only the low byte of each new state is emitted.
    bytes.push_back(static_cast<char>(state & 0xFF));
  }
  return bytes;
}

// Builds a strings root holding depth nested empty a elements. Nested(300) gives 301 levels
// counting the root, past the 256 the NestedTooDeeply message names.
std::string Nested(int depth) {
  std::string xml = "<strings>";
  for (int i = 0; i < depth; ++i) xml += "<a>";
  for (int i = 0; i < depth; ++i) xml += "</a>";
  return xml + "</strings>";
}

const std::string kUtf8Says =
    " but is written in UTF-8 (line 4). Save it as windows-1250, or change its declaration to UTF-8.";

// Text that reads as UTF-8 gets the same advice whether or not its bytes also decode in the
// declared encoding. A byte that fits neither is named by its value and line instead. Binary junk,
// with or without a leading zero byte, and plain text are all called not XML rather than given a
// parser message.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportMessages,
    testing::Values(
        MessageCase{"Utf8DeclaredWindows1250",
                    Document("\r\n" + kGoodBlock +
                             "\r\n<block ID=\"2\"><Translation>\xC5\xBD"
                             "ena</Translation></block>"),
                    "The file declares windows-1250" + kUtf8Says},
        // The second byte of "Ř" in UTF-8 is one Windows-1250 leaves undefined.
        MessageCase{"Utf8WithBytesWindows1250Lacks",
                    Document("\r\n" + kGoodBlock +
                             "\r\n<block ID=\"2\"><Translation>\xC5\x98"
                             "eka</Translation></block>"),
                    "The file declares windows-1250" + kUtf8Says},
        MessageCase{
            "Utf8DeclaredIso88592",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<strings>\n<block ID=\"2\">"
            "<Translation>\xC4\x8D</Translation></block></strings>",
            "The file declares iso-8859-2 but is written in UTF-8 (line 3). Save it as iso-8859-2, or "
            "change its declaration to UTF-8."},
        MessageCase{"ByteUndefinedInWindows1250",
                    Document("\r\n" + kGoodBlock +
                             "\r\n<block ID=\"2\"><Translation>P\xF8\xED\x81</Translation></block>"),
                    "Byte 0x81 on line 4 is not windows-1250 text"},
        MessageCase{"BinaryJunk", BinaryJunk(16 * 1024), "The file is not an XML file"},
        MessageCase{"BinaryJunkStartingWithZero", std::string(1, '\0') + BinaryJunk(16 * 1024),
                    "The file is not an XML file"},
        MessageCase{"PlainText", "Translations:\n1 = ok\n", "The file is not an XML file"},
        MessageCase{"NestedTooDeeply", Nested(300), "Elements are nested too deeply (more than 256 levels)"}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

TEST(ImportErrors, NotWellFormedNamesTheReasonTheLineAndItsStart) {
  // Windows-1250 bytes; the quoted line comes back as UTF-8.
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\r\n<strings>\r\n"
      "  <block ID=\"1\"><Translation>Me\xE8 je ostr\xFD a dlouh\xFD</Translation></blok>\r\n</strings>\r\n";
  TMainFile file = TenEntries();
  try {
    LoadPatchesXMLFromMemory(file, xml);
    FAIL() << "no error";
  } catch (const XmlError& e) {
    const std::string message = e.what();
    // The message has three parts split by newlines. First comes the parser's reason, which must
    // mention the mismatch the </blok> end tag causes. Then comes "Line: 3", then the start of
    // that line converted to UTF-8 and cut off part way.
    const std::size_t first = message.find('\n');
    const std::size_t second = message.find('\n', first + 1);
    // Without two newlines the split below means nothing, so the test stops here.
    ASSERT_NE(second, std::string::npos) << message;
    EXPECT_NE(message.substr(0, first).find("mismatch"), std::string::npos) << message;
    EXPECT_EQ(message.substr(first + 1, second - first - 1), "Line: 3");
    EXPECT_EQ(message.substr(second + 1), "  <block ID=\"1\"><Translation>Me\xC4\x8D je ostr");
  }
  // The parse failure stores nothing, so the table stays unmodified.
  EXPECT_FALSE(file.Modified());
}

TEST(ImportErrors, BadBlocksNameTheirLine) {
  TMainFile file = TenEntries();
  try {
    // The block starts on line 4 and ends on line 6.
    LoadPatchesXMLFromMemory(file,
                             Document("\r\n" + kGoodBlock + "\r\n<block ID=\"x\">\r\n\r\n</block>\r\n"));
    FAIL() << "no error";
  } catch (const XmlError& e) {
    // The line reported is the block's first line, not its end tag's, and nothing follows the
    // "(line N)" suffix.
    EXPECT_STREQ(e.what(), "'x' is not a valid integer value (line 4)");
  }
}

TEST(ImportFiles, ReadsAFileAndReportsProgress) {
  TempDir dir;
  const std::string path = dir.Write("in.xml", Document(kGoodBlock + kGoodBlock));
  TMainFile file = TenEntries();
  std::vector<std::pair<std::size_t, std::size_t>> calls;
  // LoadPatchesXML returns 0 here, and the callback's (done, total) pairs are recorded in call
  // order.
  EXPECT_EQ(LoadPatchesXML(file, path,
                           [&](std::size_t done, std::size_t total) { calls.emplace_back(done, total); }),
            0);
  EXPECT_EQ(file.GetFakeString(1), "ok");
  // Reading reports bytes of the file, storing reports blocks.
  ASSERT_EQ(calls.size(), 4u);
  // The second call's total equals the file's size in bytes.
  EXPECT_EQ(calls[1].second, test::ReadAll(path).size());
  // Both blocks carry ID 1, yet storing counts 1 of 2 and then 2 of 2, so the count is of blocks,
  // not of distinct entries.
  EXPECT_EQ(calls[2], std::make_pair(std::size_t{1}, std::size_t{2}));
  EXPECT_EQ(calls[3], std::make_pair(std::size_t{2}, std::size_t{2}));
}

TEST(ImportFiles, WhatCannotBeOpenedIsAFileErrorAndNothingIsStored) {
  TempDir dir;
  // A FIFO with no writer would block a plain open for reading. The loop expects it to be reported
  // as a file that cannot be opened instead.
  ASSERT_EQ(::mkfifo(dir.File("fifo.xml").c_str(), 0600), 0);
  // Each name gets a fresh table, so the Modified check belongs to that name alone.
  for (const std::string name : {"missing.xml", "", "fifo.xml"}) {
    TMainFile file = TenEntries();
    try {
      LoadPatchesXML(file, dir.File(name));
      // ADD_FAILURE, unlike FAIL, does not return, so one accepted name still lets the loop try
      // the rest.
      ADD_FAILURE() << "no error for " << name;
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find("Cannot open file"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(file.Modified());
  }
}

TEST(ImportFiles, AnExportReadsBackAsTheSameTexts) {
  // Entry 1's original holds a literal <BR> marker and entry 2's is blank. Only entries 0 and 2
  // get translations, and the export with true writes the others' originals too.
  TMainFile source = TableOf({"A\r\nB\nC", "keep <BR> & more", "  ", "\xE2\x98\x85", "plain"});
  source.SetString(0, "x\r\ny");
  source.SetString(2, "blank original");
  TMainFile target = TableOf({"", "", "", "", ""});
  LoadPatchesXMLFromMemory(target, PatchesXMLBytes(source, true));
  // An entry without a translation takes its original; markers a text held become breaks.
  EXPECT_EQ(target.GetFakeString(0), "x\ny");
  EXPECT_EQ(target.GetFakeString(1), "keep \n & more");
  EXPECT_EQ(target.GetFakeString(2), "blank original");
  EXPECT_EQ(target.GetFakeString(3), "\xE2\x98\x85");
  EXPECT_EQ(target.GetFakeString(4), "plain");
}

// An "export everything" file imported gives every untranslated entry its original, so that a
// save writes it, but those entries stay untranslated; the translation files written from the
// table carry them as untranslated, so the work stays where it was through a round trip.
TEST(ImportFiles, TheOriginalsOfAnExportOfEverythingAreNoTranslations) {
  TMainFile source = TableOf({"Sword", "Shield", "Gold"});
  source.SetString(1, "Štít");
  TMainFile target = TableOf({"Sword", "Shield", "Gold"});
  // The source has one translation, entry 1. The export with true also carries the originals of
  // entries 0 and 2.
  LoadPatchesXMLFromMemory(target, PatchesXMLBytes(source, true));
  EXPECT_EQ(target.GetFakeString(0), "Sword");
  // Entry 0 is marked Edited even though the text stored equals its original.
  EXPECT_TRUE(target.EntryAt(0).Edited);
  EXPECT_EQ(target.TranslatedCount(), 1u);
  // Entries that received only their original report IsStandIn and not IsTranslated, and entry 1
  // reports the reverse.
  for (const auto& [id, standIn] : std::map<int, bool>{{0, true}, {1, false}, {2, true}}) {
    EXPECT_EQ(target.IsStandIn(id), standIn) << id;
    EXPECT_EQ(target.IsTranslated(id), !standIn) << id;
  }

  TMainFile again = TableOf({"Sword", "Shield", "Gold"});
  // A second export and import keep the count at 1, so the distinction survives another round
  // trip.
  LoadPatchesXMLFromMemory(again, PatchesXMLBytes(target, true));
  EXPECT_EQ(again.TranslatedCount(), 1u);
  EXPECT_TRUE(again.IsStandIn(2));
  // Only the translation is exported as one.
  EXPECT_EQ(PatchesXMLBytes(target, false), PatchesXMLBytes(source, false));
  PoExportOptions po;
  po.all = true;
  // With all set, the PO and XLIFF exports of the imported table match the source's byte for byte,
  // so entries filled from originals are written as untranslated.
  EXPECT_EQ(PatchesPOBytes(target, po), PatchesPOBytes(source, po));
  XliffExportOptions xliff;
  xliff.all = true;
  EXPECT_EQ(PatchesXLIFFBytes(target, xliff), PatchesXLIFFBytes(source, xliff));
  // A translation stored later is one.
  target.SetString(0, "Meč");
  EXPECT_EQ(target.TranslatedCount(), 2u);
}

// A refused document carries its kind and data for the editor to word, and what() the English.
struct ErrorDataCase {
  const char* name;
  std::string xml;
  XmlErrorKind kind;
  std::string element;  // `name` of the details
  std::string text;
  // 0 when the fault has no line, as for NoRoot, NotXml and Doctype.
  std::int64_t line;
  std::string english;
};

std::ostream& operator<<(std::ostream& out, const ErrorDataCase& c) {
  return out << c.name;
}

class ErrorData : public ::testing::TestWithParam<ErrorDataCase> {};

TEST_P(ErrorData, KindDataAndEnglish) {
  const ErrorDataCase& c = GetParam();
  TMainFile file = TenEntries();
  try {
    LoadPatchesXMLFromMemory(file, c.xml);
    FAIL() << "imported";
  } catch (const XmlError& e) {
    const XmlErrorDetails& d = e.Details();
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.name, c.element);
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(d.line, c.line);
    EXPECT_EQ(e.what(), c.english);
    // what() and EnglishXmlErrorText must agree, so the English text is derived from the details
    // alone.
    EXPECT_EQ(EnglishXmlErrorText(d), c.english);
  }
}

// The cases show which fields each kind fills. BadId fills only text, and NoIdAttribute and
// NotSingleText fill the element's name. NoRootElement fills the name "strings" and the text
// "XML". NotWellFormed puts the parser's reason in text, and its English adds the line number and
// the quoted line.
INSTANTIATE_TEST_SUITE_P(
    Refused, ErrorData,
    ::testing::Values(
        ErrorDataCase{"BadId", "<strings>\n<block ID=\"x\"><Translation>t</Translation></block></strings>",
                      XmlErrorKind::BadId, "", "x", 2, "'x' is not a valid integer value (line 2)"},
        ErrorDataCase{"NoId", "<strings><block n=\"1\"><Translation>t</Translation></block></strings>",
                      XmlErrorKind::NoIdAttribute, "block", "", 1,
                      "Element \"block\" has attributes but no \"ID\" attribute (line 1)"},
        ErrorDataCase{"NotSingleText",
                      "<strings>\n\n<block ID=\"1\"><Translation>a<b/>c</Translation></block></strings>",
                      XmlErrorKind::NotSingleText, "Translation", "", 3,
                      "Element \"Translation\" does not contain a single text node (line 3)"},
        ErrorDataCase{"NoRoot", "<other/>", XmlErrorKind::NoRootElement, "strings", "XML", 0,
                      "The XML file has no top-level \"strings\" element"},
        ErrorDataCase{"NotXml", "hello", XmlErrorKind::NotXml, "", "", 0, "The file is not an XML file"},
        ErrorDataCase{"Doctype", "<!DOCTYPE strings><strings/>", XmlErrorKind::Doctype, "", "", 0,
                      "The XML file holds a document type declaration (DOCTYPE), which translation files "
                      "must not have"},
        ErrorDataCase{"NotWellFormed", "<strings>\n<block ID=\"1\" <x/></strings>",
                      XmlErrorKind::NotWellFormed, "", "error parsing attribute name", 2,
                      "error parsing attribute name\nLine: 2\n<block ID=\"1\" <x/></strings>"}));

}  // namespace
}  // namespace quorvel
