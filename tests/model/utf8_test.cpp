#include "model/utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model/unt_translation.h"
#include "support/table_builder.h"

namespace quorvel {
namespace {

TEST(Utf8, ValidatorsAgreeOnTrickySequences) {
  // Pieces on both sides of every boundary of the well-formed table, glued at random positions
  // so that sequences also straddle the sixteen-byte blocks of the fast check.
  const char* pieces[] = {"a",
                          "\xC3\xA9",
                          "\xE2\x82\xAC",
                          "\xF0\x9F\x98\x80",
                          "\x80",
                          "\xBF",
                          "\xC0\xAF",
                          "\xC1\xBF",
                          "\xC2\x80",
                          "\xDF\xBF",
                          "\xE0\x80",
                          "\xE0\x9F\xBF",
                          "\xE0\xA0\x80",
                          "\xED\x9F\xBF",
                          "\xED\xA0\x80",
                          "\xEF\xBF\xBD",
                          "\xF0\x8F\xBF\xBF",
                          "\xF0\x90\x80\x80",
                          "\xF4\x8F\xBF\xBF",
                          "\xF4\x90\x80\x80",
                          "\xF5\x80",
                          "\xFF",
                          "\xC3",
                          "\xF0\x90"};
  std::mt19937 rng(12345);
  int valid = 0, invalid = 0;
  for (int round = 0; round < 200000; ++round) {
    std::string s;
    const int length = static_cast<int>(rng() % 48);
    for (int j = 0; j < length; ++j) {
      if (rng() % 5 == 0)
        s.push_back(static_cast<char>(rng()));
      else
        s += pieces[rng() % std::size(pieces)];
    }
    const bool expected = utf8::IsValid(s);
    ASSERT_EQ(utf8::IsValidFast(s), expected) << testing::PrintToString(s);
    (expected ? valid : invalid)++;
  }
  // Both answers must have come up often, or the comparison proves little.
  EXPECT_GT(valid, 1000);
  EXPECT_GT(invalid, 1000);
}

TEST(Utf8, KnownAnswers) {
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ascii text that is longer than sixteen bytes", true},
      {"Příliš žluťoučký kůň úpěl ďábelské ódy", true},
      {"\xEF\xBF\xBD", true},
      {"\xF4\x8F\xBF\xBF", true},
      {"\xF4\x90\x80\x80", false},
      {"\xED\xA0\x80", false},
      {"\xC0\xAF", false},
      {"0123456789abcde\xC3", false},  // a lead byte at the very end of a block
      {"0123456789abcdef\xA9", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8::IsValid(c.text), c.valid) << testing::PrintToString(c.text);
    EXPECT_EQ(utf8::IsValidFast(c.text), c.valid) << testing::PrintToString(c.text);
  }
}

TEST(Utf8, LoadingRepairsTextsAfterAnInvalidByteElsewhere) {
  // One bad text makes the whole text area invalid; the good texts must still load as they are,
  // and a text that starts in the middle of a character is repaired.
  test::TableBuilder b;
  b.Text("good ř").Text("bad \xFF").Text("ž");
  std::string bytes = b.Build();
  TMainFile file = TMainFile::FromBytes(bytes);
  EXPECT_EQ(file.EntryAt(0).ItemText, "good ř");
  EXPECT_EQ(file.EntryAt(1).ItemText, "bad \xEF\xBF\xBD");
  EXPECT_EQ(file.EntryAt(2).ItemText, "ž");
}

TEST(Utf8, TextStartingInsideACharacterIsRepaired) {
  test::TableBuilder b;
  b.Text("ř");
  std::string bytes = b.Build();
  // Point the record one byte into the two-byte letter.
  const std::int32_t offset = b.TextOffset(0) + 1;
  bytes.replace(10 + 12, 4, test::Int32(offset));
  TMainFile file = TMainFile::FromBytes(bytes);
  EXPECT_EQ(file.EntryAt(0).ItemText, "\xEF\xBF\xBD");
}

TEST(Utf8, SetStringRepairsInvalidInput) {
  TMainFile file = TMainFile::FromBytes(test::TableBuilder().Text("a").Build());
  file.SetString(0, "x\xC3y\r\n");
  EXPECT_EQ(file.GetFakeString(0), "x\xEF\xBF\xBDy\n");
}

}  // namespace
}  // namespace quorvel
