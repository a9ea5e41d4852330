#include <gtest/gtest.h>

#include "model/unt_translation.h"
#include "support/table_builder.h"

namespace quorvel {
namespace {

TMainFile ThreeEntries() {
  return TMainFile::FromBytes(test::TableBuilder().Text("a").Text("b").Text("c").Build());
}

TEST(NormalizeLineBreaks, Cases) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},         {"a\r\nb", "a\nb"},     {"a\r\n\r\nb", "a\n\nb"},
      {"a\rb", "a\rb"}, {"a\r\r\nb", "a\r\nb"}, {"\n\r", "\n\r"},
      {"x\r\n", "x\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeLineBreaks(c.in), c.out) << c.in;
}

TEST(SetString, StoresMarksAndReplaces) {
  TMainFile file = ThreeEntries();
  file.SetString(1, "first");
  EXPECT_TRUE(file.Modified());
  EXPECT_TRUE(file.EntryAt(1).Edited);
  EXPECT_FALSE(file.EntryAt(0).Edited);
  EXPECT_EQ(file.GetFakeString(1), "first");
  EXPECT_EQ(file.GetFakeString(0), "");

  file.SetModified(false);
  file.SetString(1, "a longer second text");
  EXPECT_EQ(file.GetFakeString(1), "a longer second text");
  file.SetString(1, "short");  // reuses the room of the longer one
  EXPECT_EQ(file.GetFakeString(1), "short");
  EXPECT_TRUE(file.Modified());
  EXPECT_TRUE(file.EntryAt(1).Edited);
  ASSERT_TRUE(file.GetFakeEntry(1).has_value());
  EXPECT_EQ(file.GetFakeEntry(1)->Entry, &file.EntryAt(1));
  EXPECT_EQ(file.GetFakeEntry(1)->ID, 1);
  // Other entries' texts are untouched by the replacement.
  file.SetString(2, "other");
  file.SetString(1, "x");
  EXPECT_EQ(file.GetFakeString(2), "other");
}

TEST(SetString, EmptyTextAndLineBreaks) {
  TMainFile file = ThreeEntries();
  file.SetString(0, "");
  EXPECT_TRUE(file.EntryAt(0).Edited);
  EXPECT_TRUE(file.HasFakeString(0));
  EXPECT_EQ(file.GetFakeString(0), "");
  file.SetString(0, "a\r\n\r\nb\rc");
  EXPECT_EQ(file.GetFakeString(0), "a\n\nb\rc");
  file.SetString(0, "");
  EXPECT_EQ(file.GetFakeString(0), "");
  EXPECT_TRUE(file.EntryAt(0).Edited);
}

TEST(SetString, UnknownIdRaisesAfterMarkingModified) {
  TMainFile file = ThreeEntries();
  for (std::int32_t id : {3, -1, 0x7FFFFFFF}) {
    file.SetModified(false);
    try {
      file.SetString(id, "x");
      FAIL() << id;
    } catch (const ListIndexError& e) {
      EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(id) + ")");
    }
    EXPECT_TRUE(file.Modified());
  }
  for (std::int32_t id = 0; id < 3; ++id) EXPECT_FALSE(file.HasFakeString(id));
}

TEST(SetString, ManyEditsKeepEveryTranslation) {
  // Typing grows a text one keystroke at a time across many entries; nothing may overlap.
  TMainFile file = TMainFile::FromBytes([] {
    test::TableBuilder b;
    for (int i = 0; i < 200; ++i) b.Text("t");
    return b.Build();
  }());
  std::vector<std::string> expected(200);
  for (int round = 0; round < 30; ++round)
    for (int id = 0; id < 200; id += 7) {
      expected[id] += static_cast<char>('a' + (id + round) % 26);
      file.SetString(id, expected[id]);
    }
  for (int id = 0; id < 200; ++id) EXPECT_EQ(file.GetFakeString(id), expected[id]) << id;
}

// An import's stand-in (the original stored where the file gave no translation) is saved like
// a translation but never counts as one, and each way a translation comes or goes keeps the
// count true.
TEST(SetStandInString, SavedButNotTranslated) {
  TMainFile file = ThreeEntries();
  file.SetString(0, "prvni");
  file.SetStandInString(1, "b");
  EXPECT_TRUE(file.EntryAt(1).Edited);
  EXPECT_TRUE(file.HasFakeString(1));
  EXPECT_EQ(file.GetFakeString(1), "b");
  EXPECT_TRUE(file.IsStandIn(1));
  EXPECT_FALSE(file.IsTranslated(1));
  EXPECT_EQ(file.TranslationOf(1), "");
  EXPECT_EQ(file.TranslationOf(0), "prvni");
  EXPECT_EQ(file.TranslatedCount(), 1u);

  // A stand-in over a translation takes it out of the count; a translation over a stand-in
  // puts it back.
  file.SetStandInString(0, "a");
  EXPECT_EQ(file.TranslatedCount(), 0u);
  file.SetString(1, "druhy");
  EXPECT_FALSE(file.IsStandIn(1));
  EXPECT_TRUE(file.IsTranslated(1));
  EXPECT_EQ(file.TranslatedCount(), 1u);
  file.ClearString(0);
  EXPECT_FALSE(file.IsStandIn(0));
  EXPECT_FALSE(file.HasFakeString(0));
  EXPECT_EQ(file.TranslatedCount(), 1u);
  file.ClearString(1);
  EXPECT_EQ(file.TranslatedCount(), 0u);

  // An empty stand-in is just an empty text; the same stand-in twice counts once.
  file.SetStandInString(2, "");
  EXPECT_FALSE(file.IsStandIn(2));
  file.SetStandInString(2, "c");
  file.SetStandInString(2, "c");
  EXPECT_TRUE(file.IsStandIn(2));
  EXPECT_EQ(file.TranslatedCount(), 0u);
  EXPECT_THROW(file.SetStandInString(3, "x"), ListIndexError);

  // What a save writes is the stand-in.
  TMainFile saved = TMainFile::FromBytes(file.SaveToBytes(false));
  EXPECT_EQ(saved.EntryAt(2).ItemText, "c");
}

TEST(SetStringByID, ReportsAndStoresNothing) {
  TMainFile file = ThreeEntries();
  std::vector<ModelMessage> shown;
  file.SetStringByID("12", "x", [&](const ModelMessage& m) { shown.push_back(m); });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, ModelMessage::Kind::IdNotFound);
  EXPECT_EQ(shown[0].id, "12");
  EXPECT_EQ(shown[0].Text(), "ID 12 was not found.");
  EXPECT_TRUE(file.Modified());
  EXPECT_FALSE(file.HasFakeString(0));
}

}  // namespace
}  // namespace quorvel
