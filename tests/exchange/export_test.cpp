/*
 * Tests the XML export. SavePatchesXML writes a table's entries to a file as a Windows-1250 XML
 * document with CRLF line ends, either the translated entries alone or every entry, and
 * PatchesXMLBytes produces the same document in memory. Most tests compare the output byte for
 * byte against GoldenTable, whose six entries cover each per-entry decision. Further tests check
 * the progress callback, a full round trip through LoadPatchesXMLFromMemory, refusal of characters
 * XML cannot carry, and that a failed create or write leaves the earlier file as it was.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "exchange/xml_exchange.h"
#include "model/utf8.h"
#include "support/exchange_fixtures.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::Document;
using test::Names;
using test::ReadAll;
using test::TableBuilder;
using test::TableOf;
using test::TempDir;

// Six entries covering what the export decides per entry.
TMainFile GoldenTable() {
  std::string bytes = TableBuilder()
                          .Text("Sword", 1000)
                          .Text("A\r\nB\nC", 1001)
                          .Text(" \r\n\t")                    // blank original
                          .Text("Dragon")                     // no translation
                          .Text("\xE2\x98\x85 na\xC3\xAFve")  // "★ naïve", outside Windows-1250
                          .Text("")
                          .Build();
  // An ItemID with all 32 bits set.
  bytes.replace(10 + 20 * 1, 4, test::Int32(-1));
  // Entry 1's ItemID is replaced by all bits set; the export writes it as the signed value -1.
  TMainFile file = TMainFile::FromBytes(bytes, "golden.std");
  // Entry 2 gets a translation but has a blank original, and entry 4 gets an empty one. The
  // translated-only export skips both, so it writes just entries 0 and 1.
  file.SetString(0, "Me\xC4\x8D");  // "Meč"
  file.SetString(1, "x<y>&\"z\rw\tv");
  file.SetString(2, "Mezera");
  file.SetString(4, "");
  return file;
}

// As the expected bytes show: in the Original, CRLF is written as the text "<BR>" and a lone LF as
// "<BRR>", escaped. In the Translation, CR becomes "&#13;", a tab stays literal, and the markup
// characters are escaped.
const std::string kTranslatedBlocks =
    "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n"
    "<strings>\r\n"
    "  <block ID=\"0\">\r\n"
    "    <ItemID>1000</ItemID>\r\n"
    "    <ItemType>0</ItemType>\r\n"
    "    <Original>Sword</Original>\r\n"
    "    <Translation>Me\xE8</Translation>\r\n"
    "  </block>\r\n"
    "  <block ID=\"1\">\r\n"
    "    <ItemID>-1</ItemID>\r\n"
    "    <ItemType>0</ItemType>\r\n"
    "    <Original>A&lt;BR&gt;B&lt;BRR&gt;C</Original>\r\n"
    "    <Translation>x&lt;y&gt;&amp;&quot;z&#13;w\tv</Translation>\r\n"
    "  </block>\r\n";

TEST(SavePatchesXML, TranslatedEntriesByteForByte) {
  TempDir dir;
  const std::string path = dir.File("out.xml");
  SavePatchesXML(GoldenTable(), path, false);
  EXPECT_EQ(ReadAll(path), kTranslatedBlocks + "</strings>\r\n");
}

TEST(SavePatchesXML, EveryEntryByteForByte) {
  TempDir dir;
  const std::string path = dir.File("out.xml");
  SavePatchesXML(GoldenTable(), path, true);
  // Characters Windows-1250 lacks are written as decimal character references. An empty text is
  // written as a self-closing element.
  EXPECT_EQ(ReadAll(path), kTranslatedBlocks +
                               "  <block ID=\"2\">\r\n"
                               "    <ItemID>1002</ItemID>\r\n"
                               "    <ItemType>0</ItemType>\r\n"
                               "    <Original> &lt;BR&gt;\t</Original>\r\n"
                               "    <Translation>Mezera</Translation>\r\n"
                               "  </block>\r\n"
                               "  <block ID=\"3\">\r\n"
                               "    <ItemID>1003</ItemID>\r\n"
                               "    <ItemType>0</ItemType>\r\n"
                               "    <Original>Dragon</Original>\r\n"
                               "    <Translation/>\r\n"
                               "  </block>\r\n"
                               "  <block ID=\"4\">\r\n"
                               "    <ItemID>1004</ItemID>\r\n"
                               "    <ItemType>0</ItemType>\r\n"
                               "    <Original>&#9733; na&#239;ve</Original>\r\n"
                               "    <Translation/>\r\n"
                               "  </block>\r\n"
                               "  <block ID=\"5\">\r\n"
                               "    <ItemID>1005</ItemID>\r\n"
                               "    <ItemType>0</ItemType>\r\n"
                               "    <Original/>\r\n"
                               "    <Translation/>\r\n"
                               "  </block>\r\n"
                               "</strings>\r\n");
}

TEST(SavePatchesXML, NothingToWriteGivesAnEmptyStringsElement) {
  const std::string empty =
      "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n<strings/>\r\n";
  // Both an empty table and a table with nothing translated give the self-closing <strings/>.
  EXPECT_EQ(PatchesXMLBytes(TableOf({}), true), empty);
  EXPECT_EQ(PatchesXMLBytes(TableOf({"untranslated"}), false), empty);
}

TEST(SavePatchesXML, ReportsProgressPerWrittenBlock) {
  std::vector<std::pair<std::size_t, std::size_t>> calls;
  TempDir dir;
  SavePatchesXML(GoldenTable(), dir.File("out.xml"), false,
                 [&](std::size_t done, std::size_t total) { calls.emplace_back(done, total); });
  // The callback runs once for each written block, and its total is the table's six entries rather
  // than the two blocks written.
  EXPECT_EQ(calls, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 6}, {2, 6}}));
}

// Every character a table can hold and XML can carry comes back through an import unchanged,
// whether Windows-1250 holds it or it travels as a character reference.
TEST(SavePatchesXML, EveryCharacterSurvivesTheRoundTrip) {
  // The texts cover tab, every code point from U+0020 to U+D7FF and from U+E000 to U+FFFD, and
  // three supplementary code points. Each text is cut once it passes 1500 bytes, so the table
  // holds many entries.
  std::vector<std::string> texts;
  std::string text;
  auto add = [&](char32_t cp) {
    utf8::AppendCodePoint(cp, text);
    if (text.size() > 1500) texts.push_back(std::exchange(text, {}));
  };
  add(U'\t');
  for (char32_t cp = 0x20; cp < 0xD800; ++cp) add(cp);
  for (char32_t cp = 0xE000; cp < 0xFFFE; ++cp) add(cp);
  for (char32_t cp : {U'\U00010000', U'\U0001F600', U'\U0010FFFF'}) add(cp);
  texts.push_back(text);

  const TMainFile source = TableOf(texts);
  const std::string xml = PatchesXMLBytes(source, true);
  TMainFile target = TableOf(texts);
  LoadPatchesXMLFromMemory(target, xml);
  for (std::size_t i = 0; i < texts.size(); ++i)
    ASSERT_EQ(target.GetFakeString(static_cast<std::int32_t>(i)), texts[i]) << "entry " << i;
}

// A text no XML file can carry is refused with its entry named, and the export writes nothing:
// no file where there was none, the old file untouched where there was one.
TEST(SavePatchesXML, ACharacterXmlCannotCarryWritesNothing) {
  // Each bad text sits in entry 2's original while only translated entries are exported. The error
  // must still name entry 2, and entry 3 is never written.
  for (const std::string bad : {"bell\x07", "\x01 first", "esc\x1B[0m", "\xEF\xBF\xBF", "\xEF\xBF\xBE"}) {
    for (const bool existed : {false, true}) {
      TMainFile file = TableOf({"fine", "also fine", bad, "never reached"});
      file.SetString(0, "ok");
      file.SetString(2, "x");
      file.SetString(3, "y");
      TempDir dir;
      const std::string path = existed ? dir.Write("out.xml", "earlier export") : dir.File("out.xml");
      try {
        SavePatchesXML(file, path, false);
        ADD_FAILURE() << "no error for " << bad;
      } catch (const XmlError& e) {
        EXPECT_NE(std::string(e.what()).find("Entry 2 holds the character U+"), std::string::npos)
            << e.what();
      }
      if (existed)
        EXPECT_EQ(ReadAll(path), "earlier export");
      else
        EXPECT_FALSE(test::Exists(path)) << "a failed export left a file for " << bad;
      // Only the earlier file, or nothing at all, may remain in the folder, so no temporary file
      // is left behind.
      EXPECT_EQ(Names(dir.path()),
                existed ? std::vector<std::string>{"out.xml"} : std::vector<std::string>{});
    }
  }
}

TEST(SavePatchesXML, AnIncompleteLoadWritesTheEntriesHeldThenFails) {
  // The header promises three records; the file holds one.
  const std::string bytes = test::Header(1, 0, 3) + test::RecordBytes({7, 0, 0, 1000, 0});
  std::vector<std::string> messages;
  TMainFile file =
      TMainFile::FromBytes(bytes, "short.std", [&](const ModelMessage& m) { messages.push_back(m.Text()); });
  ASSERT_EQ(file.EntriesHeld(), 1u);
  TempDir dir;
  const std::string path = dir.File("out.xml");
  // The export writes block 0, then fails with ListIndexError at index 1. The file stays behind
  // holding a closed document with that single block.
  try {
    SavePatchesXML(file, path, true);
    FAIL() << "no error";
  } catch (const ListIndexError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (1)");
  }
  EXPECT_EQ(ReadAll(path),
            "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n"
            "<strings>\r\n"
            "  <block ID=\"0\">\r\n"
            "    <ItemID>7</ItemID>\r\n"
            "    <ItemType>0</ItemType>\r\n"
            "    <Original/>\r\n"
            "    <Translation/>\r\n"
            "  </block>\r\n"
            "</strings>\r\n");
}

TEST(SavePatchesXML, ATargetThatCannotBeCreatedIsAFileError) {
  TempDir dir;
  try {
    SavePatchesXML(GoldenTable(), dir.File("missing/out.xml"), true);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot create file"), std::string::npos) << e.what();
  }
  // The export must not create the folder it was asked to write into.
  EXPECT_FALSE(test::Exists(dir.File("missing")));
}

// Exits with 0 when the save fails with the error a write past the limit must give: the file
// could not be written, and why.
[[noreturn]] void SaveUnderAFileSizeLimit(const TMainFile& file, const std::string& path) {
  // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
  // process. Exit code 2 means the wrong message and 3 means no FileError at all.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{4096, 4096};
  setrlimit(RLIMIT_FSIZE, &limit);
  try {
    SavePatchesXML(file, path, true);
  } catch (const FileError& e) {
    std::exit(std::string(e.what()) == "Cannot write file \"" + path + "\". File too large" ? 0 : 2);
  }
  std::exit(3);
}

// A write that fails half-way (the file size limit stands in for a full disk) leaves the
// previous file exactly as it was, and no temporary file behind.
TEST(SavePatchesXML, AFailedWriteKeepsThePreviousFile) {
  TempDir dir;
  const std::string path = dir.Write("out.xml", "previous");
  // 2000 texts of 100 bytes each give far more than the 4096-byte limit, so the write fails
  // part-way.
  std::vector<std::string> texts(2000, std::string(100, 'x'));
  const TMainFile file = TableOf(texts);
  // EXPECT_EXIT runs the save in a child process, so the file size limit never applies to the test
  // process.
  EXPECT_EXIT(SaveUnderAFileSizeLimit(file, path), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadAll(path), "previous");
  // Exactly one entry remains in the folder: the previous out.xml.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace quorvel
