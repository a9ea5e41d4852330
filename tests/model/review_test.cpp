// Translations that must be looked at again, and the originals a working file gives back.
#include <gtest/gtest.h>

#include <stdexcept>

#include "model/unt_translation.h"
#include "support/table_builder.h"

namespace quorvel {
namespace {

TMainFile Table() {
  return TMainFile::FromBytes(test::TableBuilder().Text("Sword").Text("Shield").Text("Potion").Build());
}

TEST(Review, MarkRemembersThePreviousEnglishUntilTheTranslationChanges) {
  TMainFile file = Table();
  file.SetString(1, "Štít");
  file.SetModified(false);
  file.MarkForReview(1, "Old shield");
  EXPECT_TRUE(file.NeedsReview(1));
  EXPECT_FALSE(file.NeedsReview(0));
  EXPECT_EQ(file.ReviewOriginal(1), "Old shield");
  EXPECT_EQ(file.ReviewCount(), 1u);
  EXPECT_FALSE(file.Modified());

  // Marking again replaces the remembered text without counting twice.
  file.MarkForReview(1, "Older shield");
  EXPECT_EQ(file.ReviewCount(), 1u);
  EXPECT_EQ(file.ReviewOriginal(1), "Older shield");

  file.SetString(1, "Štít!");
  EXPECT_FALSE(file.NeedsReview(1));
  EXPECT_EQ(file.ReviewOriginal(1), "");
  EXPECT_EQ(file.ReviewCount(), 0u);
}

TEST(Review, ClearingTheMarkOrTheTranslation) {
  TMainFile file = Table();
  file.SetString(0, "Meč");
  file.SetString(2, "Lektvar");
  file.MarkForReview(0, "");  // an unknown previous text still marks the entry
  file.MarkForReview(2, "Poison");
  file.SetModified(false);
  EXPECT_TRUE(file.NeedsReview(0));
  EXPECT_EQ(file.ReviewOriginal(0), "");

  file.ClearReview(0);
  EXPECT_FALSE(file.NeedsReview(0));
  EXPECT_EQ(file.GetFakeString(0), "Meč");
  EXPECT_TRUE(file.Modified());

  file.SetModified(false);
  file.ClearReview(0);  // nothing to take away: no change
  EXPECT_FALSE(file.Modified());

  file.ClearString(2);
  EXPECT_FALSE(file.NeedsReview(2));
  EXPECT_EQ(file.ReviewCount(), 0u);
}

TEST(Review, UnknownIdsAreRefused) {
  TMainFile file = Table();
  EXPECT_THROW(file.MarkForReview(3, "x"), ListIndexError);
  EXPECT_THROW(file.MarkForReview(-1, "x"), ListIndexError);
  EXPECT_THROW(file.ClearReview(3), ListIndexError);
  EXPECT_FALSE(file.NeedsReview(3));
  EXPECT_FALSE(file.NeedsReview(-1));
  EXPECT_EQ(file.ReviewCount(), 0u);
}

TEST(Review, PreviousTextIsKeptAsValidUtf8) {
  TMainFile file = Table();
  file.SetString(0, "Meč");
  file.MarkForReview(0, std::string_view("a\xC3", 2));
  EXPECT_EQ(file.ReviewOriginal(0), "a\xEF\xBF\xBD");
}

TEST(SetLoadedString, StoresWithoutEditingOrModifying) {
  TMainFile file = Table();
  file.SetLoadedString(1, "Štít\r\n");
  EXPECT_EQ(file.GetFakeString(1), "Štít\n");
  EXPECT_TRUE(file.IsTranslated(1));
  EXPECT_EQ(file.TranslatedCount(), 1u);
  EXPECT_FALSE(file.EntryAt(1).Edited);
  EXPECT_FALSE(file.Modified());

  // An entry already edited stays edited, a modified model stays modified.
  file.SetString(0, "Meč");
  file.SetLoadedString(0, "Meč 2");
  EXPECT_TRUE(file.EntryAt(0).Edited);
  EXPECT_TRUE(file.Modified());

  TMainFile clean = Table();
  EXPECT_THROW(clean.SetLoadedString(3, "x"), ListIndexError);
  EXPECT_FALSE(clean.Modified());
}

TEST(SetOriginal, ReplacesTheEnglishBeforeATranslationIsStored) {
  TMainFile file = TMainFile::FromBytes(test::TableBuilder().Text("Meč").Text("Štít").Build());
  file.SetOriginal(0, "Sword");
  file.SetLoadedString(0, "Meč");
  EXPECT_EQ(file.EntryAt(0).ItemText, "Sword");
  EXPECT_FALSE(file.Modified());
  EXPECT_FALSE(file.EntryAt(0).Edited);

  // A save still writes the translation; an entry whose translation goes writes the English.
  TMainFile saved = TMainFile::FromBytes(file.SaveToBytes(false));
  EXPECT_EQ(saved.EntryAt(0).ItemText, "Meč");
  file.ClearString(0);
  EXPECT_EQ(TMainFile::FromBytes(file.SaveToBytes(false)).EntryAt(0).ItemText, "Sword");

  // Once a translation is stored, its original is what it was made for.
  file.SetString(1, "Štít");
  EXPECT_THROW(file.SetOriginal(1, "Shield"), std::logic_error);
  EXPECT_EQ(file.EntryAt(1).ItemText, "Štít");
  EXPECT_THROW(file.SetOriginal(2, "x"), ListIndexError);
}

TEST(Notes, ANoteIsAnEditLikeATranslationUnlessItCameWithTheTable) {
  TMainFile file = Table();
  file.SetLoadedNote(1, "A faction,\r\nnot a crowd");
  EXPECT_EQ(file.Note(1), "A faction,\nnot a crowd");
  EXPECT_FALSE(file.Modified());
  EXPECT_FALSE(file.EntryAt(1).Edited);
  EXPECT_FALSE(file.IsTranslated(1));  // a note translates nothing

  file.SetNote(1, "A faction,\nnot a crowd");  // the same note: no change
  EXPECT_FALSE(file.Modified());

  file.SetNote(2, "Keep it short");
  EXPECT_TRUE(file.Modified());
  EXPECT_TRUE(file.EntryAt(2).Edited);
  EXPECT_EQ(file.NoteCount(), 2u);

  file.SetNote(1, "");
  EXPECT_FALSE(file.HasNote(1));
  EXPECT_EQ(file.NoteCount(), 1u);
  EXPECT_THROW(file.SetNote(3, "x"), ListIndexError);
}

}  // namespace
}  // namespace quorvel
