/*
 * Checks the bytes that TMainFile::SaveToBytes and SaveFile write: a ten-byte header, one
 * twenty-byte record per entry, a four-byte separator, the zero-terminated texts, and a second
 * separator. Fixed byte strings pin the layout exactly. The parameterized cases build the input
 * and the expected table with the same ids and trailing values, so that only the texts can differ.
 * Further tests cover repacking a badly laid-out table, a file round trip with progress reports, a
 * refused save after an incomplete load, and a negative entry count.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/unt_translation.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::Header;
using test::RecordBytes;
using test::TableBuilder;

// Written once after the records and once after the texts, even when there are no entries.
const std::string kSep("\x0D\x0C\x0B\x0A", 4);

// Header(9, 0x0102, 0) is a four-byte 9, a two-byte 0x0102 (stored as 02 01) and a four-byte count
// of 0, which makes 10 bytes; adding two separators of 4 bytes gives 18.
TEST(Save, EmptyModelIsHeaderAndTwoSeparators) {
  TMainFile file = TMainFile::FromBytes(Header(9, 0x0102, 0) + kSep + kSep);
  std::string bytes = file.SaveToBytes(false);
  EXPECT_EQ(bytes, std::string("\x09\x00\x00\x00\x02\x01\x00\x00\x00\x00", 10) + kSep + kSep);
  EXPECT_EQ(bytes.size(), 18u);
}

// The record holds the id 0x11223344, two fields that are both 4 (the length of "Ahoj", not
// counting its zero), the offset 0x22 = 34 = 10 header + 20 record + 4 separator, and -2. The
// translation is written in place of "Hi".
TEST(Save, OneEntryByteForByte) {
  TMainFile file = TMainFile::FromBytes(TableBuilder().Version(2).Text("Hi", 0x11223344, -2).Build());
  file.SetString(0, "Ahoj");
  std::string expected =
      std::string("\x02\x00\x00\x00\x00\x00\x01\x00\x00\x00", 10) +
      std::string("\x44\x33\x22\x11\x04\x00\x00\x00\x04\x00\x00\x00\x22\x00\x00\x00\xFE\xFF\xFF\xFF", 20) +
      kSep + std::string("Ahoj\0", 5) + kSep;
  EXPECT_EQ(file.SaveToBytes(false), expected);
}

// The originals are loaded and the translations are set by id with SetString; ascii and codePage
// go to the save; written lists, in entry order, the text each record must end up with.
struct SaveCase {
  const char* name;
  std::vector<std::string> originals;
  std::map<int, std::string> translations;
  bool ascii;
  const char* codePage;
  std::vector<std::string> written;
};

// Characters the code page cannot hold become '?', or their base letter when only the accent is
// missing (ñ becomes n). The ascii flag folds only the Czech letters, and it does so even in
// utf-8. An empty translation falls back to the original.
std::vector<SaveCase> SaveCases() {
  const std::string czech = "Příliš žluťoučký kůň";
  return {
      {"Unedited", {"one", "", "three"}, {}, false, "windows-1250", {"one", "", "three"}},
      {"TranslationReplacesOriginal", {"one", "two"}, {{1, "dva"}}, false, "windows-1250", {"one", "dva"}},
      {"EmptyTranslationKeepsOriginal", {"one", "two"}, {{0, ""}}, false, "windows-1250", {"one", "two"}},
      {"LineBreaksAsHeld", {"a\r\nb", "c\nd"}, {{1, "x\r\ny"}}, false, "windows-1250", {"a\r\nb", "x\ny"}},
      {"CzechKeptInWindows1250", {czech}, {}, false, "windows-1250", {czech}},
      {"AsciiFoldsCzech", {czech}, {}, true, "windows-1250", {"Prilis zlutoucky kun"}},
      {"AsciiFoldsTranslation",
       {"x"},
       {{0, "ŠÁRKA Ďáblová ěůň"}},
       true,
       "windows-1250",
       {"SARKA Dablova eun"}},
      {"OtherAccentsNotFolded", {"ä ô ľ ĺ ŕ"}, {}, true, "windows-1250", {"ä ô ľ ĺ ŕ"}},
      {"JapaneseBecomesQuestionMark", {"日本a"}, {}, false, "windows-1250", {"??a"}},
      {"JapaneseBecomesQuestionMarkInAscii", {"日本a"}, {}, true, "windows-1250", {"??a"}},
      {"MissingAccentBecomesBaseLetter", {"ñ ã ō"}, {}, false, "windows-1250", {"n a o"}},
      {"EmojiBecomesQuestionMark", {"ok \xF0\x9F\x98\x80"}, {}, false, "windows-1250", {"ok ?"}},
      {"Utf8KeepsEverything", {"日本 ñ"}, {}, false, "utf-8", {"日本 ñ"}},
      {"Utf8AsciiStillFolds", {"日本 ř"}, {}, true, "utf-8", {"日本 r"}},
      {"Windows1252LosesCaron", {"čau"}, {}, false, "windows-1252", {"cau"}},
      {"RepairedTextNarrowed", {"a\xEF\xBF\xBD"}, {}, false, "windows-1250", {"a?"}},
  };
}

// Makes gtest print a case by its name instead of dumping its bytes.
void PrintTo(const SaveCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveCaseTest : public testing::TestWithParam<SaveCase> {};

TEST_P(SaveCaseTest, WritesPackedTable) {
  const SaveCase& c = GetParam();
  TableBuilder input, expected;
  for (std::size_t i = 0; i < c.originals.size(); ++i) {
    // The ids 500 + i and the trailing values -i make each record distinct. Both builders get the
    // same values, so a mismatch can only come from the texts.
    input.Text(c.originals[i], 500 + static_cast<int>(i), -static_cast<int>(i));
    expected.Text(c.written[i], 500 + static_cast<int>(i), -static_cast<int>(i));
  }
  TMainFile file = TMainFile::FromBytes(input.Build());
  for (const auto& [id, text] : c.translations) file.SetString(id, text);
  TSaveOptions options;
  options.codePage = CodePage::ForName(c.codePage);
  EXPECT_EQ(file.SaveToBytes(c.ascii, options), expected.Build());
}

// Each instance is named after its case, so a failure shows which encoding rule broke.
INSTANTIATE_TEST_SUITE_P(Cases, SaveCaseTest, testing::ValuesIn(SaveCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Save, RepacksOddLayoutAndRecomputesLengths) {
  // Two records share one text, lengths are wrong, texts lie in reverse order with junk.
  std::string body = "JUNK" + std::string("shared\0", 7) + std::string("last\0", 5);
  // base = 10 header + 3 × 20 records + 4 separator = 74, where the body starts. "shared" sits at
  // base + 4, after "JUNK", and "last" at base + 11, after the 7 bytes of "shared\0".
  const std::int32_t base = 10 + 60 + 4;
  std::string bytes = Header(4, 7, 3) + RecordBytes({10, 99, 98, base + 4, 1}) +
                      RecordBytes({11, 0, 0, base + 4, 2}) + RecordBytes({12, 1, 1, base + 11, 3}) + kSep +
                      body;
  TMainFile file = TMainFile::FromBytes(bytes);
  // The save gives each record its own copy of the text, in record order, with the lengths
  // recomputed and the junk dropped. The header's 4 and 7 are kept as they were.
  std::string expected = TableBuilder()
                             .Version(4)
                             .Unk01(7)
                             .Text("shared", 10, 1)
                             .Text("shared", 11, 2)
                             .Text("last", 12, 3)
                             .Build();
  EXPECT_EQ(file.SaveToBytes(false), expected);
}

TEST(Save, RoundTripThroughFileKeepsModel) {
  test::TempDir dir;
  std::string source = dir.Write("en.std", TableBuilder().Text("one").Text("two").Build());
  TMainFile file(source);
  file.SetString(0, "jedna");
  const std::string target = dir.File("out.std");
  int calls = 0;
  TSaveOptions options;
  // Called once per entry: done runs 1, 2 while total stays at 2.
  options.progress = [&](std::size_t done, std::size_t total) {
    ++calls;
    EXPECT_EQ(total, 2u);
    EXPECT_EQ(done, static_cast<std::size_t>(calls));
  };
  file.SaveFile(target, false, options);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(test::ReadAll(target), TableBuilder().Text("jedna", 1000).Text("two", 1001).Build());
  // Saving changes nothing in the model.
  EXPECT_EQ(file.FileName(), source);
  EXPECT_TRUE(file.Modified());
  EXPECT_EQ(file.GetFakeString(0), "jedna");
  TMainFile reloaded(target);
  EXPECT_EQ(reloaded.EntryAt(0).ItemText, "jedna");
}

TEST(Save, IncompleteLoadIsRefusedAndTargetKept) {
  test::TempDir dir;
  std::string full = TableBuilder().Text("a").Text("b").Build();
  // 35 bytes are the header, the first record and 5 bytes of the second. The empty handler takes
  // the load's messages, and only one of the two counted entries is held.
  TMainFile file = TMainFile::FromBytes(full.substr(0, 10 + 20 + 5), "", [](const ModelMessage&) {});
  ASSERT_EQ(file.EntriesHeld(), 1u);
  const std::string target = dir.Write("keep.std", "previous");
  try {
    file.SaveFile(target, false);
    FAIL();
  } catch (const MyException& e) {
    EXPECT_EQ(e.Path(), target);
    EXPECT_EQ(e.Errnum(), 0);  // the save's own refusal, not the system's
    EXPECT_EQ(e.Reason(), "List index out of bounds (1)");
    EXPECT_EQ(std::string(e.what()), "Unable to save file \"" + target + "\": List index out of bounds (1)");
  }
  // The refused save leaves the existing target file as it was.
  EXPECT_EQ(test::ReadAll(target), "previous");
}

// The count of -3 is written back exactly as it was read, with no records.
TEST(Save, NegativeCountWritesHeaderAndSeparators) {
  TMainFile file = TMainFile::FromBytes(Header(1, 0, -3) + kSep + kSep);
  EXPECT_EQ(file.SaveToBytes(false), Header(1, 0, -3) + kSep + kSep);
}

}  // namespace
}  // namespace quorvel
