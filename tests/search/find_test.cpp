#include "search/find.h"

#include <gtest/gtest.h>

#include "search/entry_state.h"
#include "support/exchange_fixtures.h"

namespace quorvel::search {
namespace {

// Entry 0 has no translation, 1 an empty one, 2 and 3 real ones.
TMainFile Sample() {
  TMainFile file = test::TableOf({"Žluťoučký kůň", "Yellow horse", "Straße\nzwei", "plain"});
  file.SetString(1, "");
  file.SetString(2, "Ulice dvě");
  file.SetString(3, "Kůň");
  file.SetModified(false);
  return file;
}

std::vector<int> Ids(const std::vector<std::uint8_t>& flags) {
  std::vector<int> ids;
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) ids.push_back(static_cast<int>(i));
  return ids;
}

TEST(MatchFlags, TableOfQueries) {
  struct Case {
    const char* text;
    Field in;
    bool matchCase;
    std::vector<int> ids;
  } cases[] = {
      {"zlutoucky kun", Field::Both, false, {0}},
      {"KUN", Field::Both, false, {0, 3}},
      {"kun", Field::Original, false, {0}},
      {"kun", Field::Translation, false, {3}},
      {"kůň", Field::Both, true, {0}},
      {"Kůň", Field::Both, true, {3}},
      {"kun", Field::Both, true, {}},
      {"strasse", Field::Both, false, {2}},
      {"se\nzw", Field::Original, false, {2}},
      {"se\r\nzw", Field::Original, false, {2}},  // a CR LF looked for is an LF
      {"kůňyellow", Field::Original, false, {}},  // never across two entries
      {"", Field::Translation, false, {0, 1, 2, 3}},
      {"nothing like it", Field::Both, false, {}},
  };
  const TMainFile file = Sample();
  const FoldedOriginals originals(file);
  for (const Case& c : cases) {
    const Query query{c.text, c.in, c.matchCase};
    EXPECT_EQ(Ids(MatchFlags(file, query)), c.ids) << c.text;
    // The folded originals give the same answers as folding each text.
    EXPECT_EQ(Ids(MatchFlags(file, query, &originals)), c.ids) << c.text << " (indexed)";
  }
}

TEST(MatchFlags, IndexOfAnotherTableIsNotUsed) {
  const TMainFile file = Sample();
  const TMainFile other = test::TableOf({"kun"});
  const FoldedOriginals originals(other);
  EXPECT_EQ(Ids(MatchFlags(file, Query{"kun", Field::Original, false}, &originals)), std::vector<int>{0});
}

TEST(MatchFlags, TablesSplitAcrossThreadsFindEveryMatch) {
  // Parts of 100 entries, one thread each up to the machine's count; every 97th entry holds the text,
  // and the first and last entries too, so that the parts' edges are covered.
  std::vector<std::string> texts;
  constexpr std::size_t kCount = 1001;
  for (std::size_t i = 0; i < kCount; ++i)
    texts.push_back(i % 97 == 0 || i + 1 == kCount ? "Kůň " + std::to_string(i)
                                                   : "horse " + std::to_string(i));
  const TMainFile file = test::TableOf(texts);
  std::vector<int> expected;
  for (std::size_t i = 0; i < kCount; ++i)
    if (i % 97 == 0 || i + 1 == kCount) expected.push_back(static_cast<int>(i));
  const Query query{"KUN", Field::Both, false};
  EXPECT_EQ(Ids(MatchFlags(file, query, nullptr, 100)), expected);
  const FoldedOriginals originals(file, nullptr, 100);
  EXPECT_EQ(originals.Entries(), kCount);
  EXPECT_EQ(Ids(MatchFlags(file, query, &originals)), expected);
}

TEST(MatchFlags, NotesAreSearchedWhenTheQueryAsks) {
  // Entry 0 has a note and no translation, entry 2 a note beside its translation, entry 3 a
  // note that only repeats what its original says.
  TMainFile file = Sample();
  file.SetNote(0, "Legion: the faction,\nnot a crowd");
  file.SetNote(2, "Street sign; keep it short");
  file.SetNote(3, "plain as in Plain");
  struct Case {
    const char* text;
    Field in;
    bool matchCase;
    bool notes;
    std::vector<int> ids;
  } cases[] = {
      {"legion", Field::Both, false, false, {}},        {"legion", Field::Both, false, true, {0}},
      {"LEGION", Field::Original, false, true, {0}},  // notes whatever field is chosen
      {"legion", Field::Translation, true, true, {}},   {"Legion", Field::Translation, true, true, {0}},
      {"faction, not", Field::Both, false, true, {}},  // a line break is no space
      {"faction,\nnot", Field::Both, false, true, {0}}, {"short", Field::Original, false, true, {2}},
      {"plain", Field::Original, false, true, {3}},  // once, though both texts hold it
      {"plain", Field::Translation, false, false, {}},  {"plain", Field::Translation, false, true, {3}},
  };
  const FoldedOriginals originals(file);
  for (const Case& c : cases) {
    const Query query{c.text, c.in, c.matchCase, c.notes};
    EXPECT_EQ(Ids(MatchFlags(file, query)), c.ids) << c.text;
    EXPECT_EQ(Ids(MatchFlags(file, query, &originals)), c.ids) << c.text << " (indexed)";
    // Entry by entry, as the list's filter asks while the translator types.
    Matcher matcher(query);
    std::vector<int> each;
    for (std::int32_t id = 0; id < 4; ++id)
      if (matcher.Matches(file, file.EntryAt(id))) each.push_back(id);
    EXPECT_EQ(each, c.ids) << c.text << " (one by one)";
  }
  // A note taken away is found no more.
  file.SetNote(0, "");
  EXPECT_EQ(Ids(MatchFlags(file, Query{"legion", Field::Both, false, true}, &originals)), std::vector<int>{});
}

TEST(FieldNamed, KnowsTheThreeNames) {
  EXPECT_EQ(FieldNamed("original"), Field::Original);
  EXPECT_EQ(FieldNamed("translation"), Field::Translation);
  EXPECT_EQ(FieldNamed("both"), Field::Both);
  EXPECT_EQ(FieldNamed("Both"), std::nullopt);
}

TEST(InState, FollowsTranslationsAndEdits) {
  TMainFile file = Sample();
  file.MarkForReview(3, "Horse");
  struct Case {
    EntryState state;
    std::vector<bool> in;
  } cases[] = {
      {EntryState::All, {true, true, true, true}},
      {EntryState::Untranslated, {true, true, false, false}},
      {EntryState::Translated, {false, false, true, true}},
      {EntryState::Edited, {false, true, true, true}},
      {EntryState::WithWarnings, {false, false, true, true}},  // the editor adds the checks
      {EntryState::NeedsReview, {false, false, false, true}},
  };
  for (const Case& c : cases)
    for (int id = 0; id < 4; ++id)
      EXPECT_EQ(InState(file, file.EntryAt(id), c.state), c.in[static_cast<std::size_t>(id)])
          << static_cast<int>(c.state) << " " << id;
}

TEST(ClearString, TakesTheTranslationOut) {
  TMainFile file = Sample();
  EXPECT_EQ(file.TranslatedCount(), 2u);
  file.ClearString(3);
  EXPECT_TRUE(file.Modified());
  EXPECT_FALSE(file.HasFakeString(3));
  EXPECT_FALSE(file.EntryAt(3).Edited);
  EXPECT_EQ(file.TranslatedCount(), 1u);
  file.ClearString(0);  // had none: nothing to take out, still a change
  EXPECT_EQ(file.TranslatedCount(), 1u);
  file.SetString(3, "znovu");
  EXPECT_EQ(file.GetFakeString(3), "znovu");
  EXPECT_EQ(file.TranslatedCount(), 2u);
  EXPECT_THROW(file.ClearString(4), ListIndexError);

  // A save writes the original where the translation was.
  TMainFile cleared = test::TableOf({"a", "b"});
  cleared.SetString(0, "x");
  cleared.ClearString(0);
  EXPECT_EQ(cleared.SaveToBytes(false), test::TableOf({"a", "b"}).SaveToBytes(false));
}

TEST(TranslatedCount, CountsOnlyTextsThatAreNotEmpty) {
  TMainFile file = test::TableOf({"a", "b"});
  struct Step {
    int id;
    const char* text;
    std::size_t count;
  } steps[] = {{0, "x", 1}, {0, "xy", 1}, {0, "", 0}, {1, "", 0}, {1, "y", 1}, {0, "z", 2}};
  for (const Step& s : steps) {
    file.SetString(s.id, s.text);
    EXPECT_EQ(file.TranslatedCount(), s.count) << s.id << " " << s.text;
  }
}

TEST(View, FilteredKeepsIdOrderAndRowsCanLeave) {
  TMainFile file = Sample();
  file.BuildView("", [&](const TMainEntry& e) { return !file.IsTranslated(e.ID); });
  ASSERT_EQ(file.ViewCount(), 2u);
  EXPECT_EQ(file.ViewItemAt(1).ID, 1);
  EXPECT_EQ(file.ViewRowOf(1), 1);
  EXPECT_EQ(file.ViewRowOf(2), -1);
  file.RemoveViewRow(0);
  EXPECT_EQ(file.ViewCount(), 1u);
  EXPECT_EQ(file.ViewRowOf(1), 0);
  EXPECT_THROW(file.RemoveViewRow(1), ListIndexError);

  file.BuildView("", {});
  EXPECT_EQ(file.ViewCount(), 4u);
  file.RemoveViewRow(2);
  EXPECT_EQ(file.ViewItemAt(2).ID, 3);
  EXPECT_EQ(file.ViewRowOf(3), 2);
}

}  // namespace
}  // namespace quorvel::search
