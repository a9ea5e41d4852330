/*
 * Tests how save losses are measured: which characters of a table cannot be written in the chosen
 * code page, and what they become. A small table is built from originals, and translations are set
 * over it; an empty translation saves the original, so originals are counted too. The tests tie
 * MeasureSaveLosses, FindLostCharacters, SavedText and SaveLossCounter to what SaveToBytes writes,
 * so the warnings and the save must agree.
 */
#include <gtest/gtest.h>

#include "checks/checks.h"
#include "cli/messages.h"
#include "model/unt_translation.h"
#include "model/utf8.h"
#include "support/table_builder.h"

namespace quorvel::checks {
namespace {

using test::TableBuilder;

// Builds a table holding these originals in order and loads it back from the built bytes.
TMainFile Table(std::initializer_list<std::string_view> originals) {
  TableBuilder builder;
  for (std::string_view text : originals) builder.Text(text);
  return TMainFile::FromBytes(std::string_view(builder.Build()));
}

TEST(SaveLosses, CountsEveryTextWrittenOriginalsIncluded) {
  TMainFile file = Table({"ok", "Señor", "plain", "x"});
  file.SetString(2, "日本 ok");
  file.SetString(3, "");  // an empty translation writes the original
  // Entry 1 keeps 'Señor' and loses 'ñ'. Entry 2's translation loses '日' and '本'. Entries 0 and 3
  // write 'ok' and 'x'. That gives 3 characters in 2 entries, first entry 1, reported with
  // windows-1250 as the message shows.
  const SaveLosses losses = MeasureSaveLosses(file, {});
  EXPECT_EQ(losses.characters, 3u);
  EXPECT_EQ(losses.entries, 2u);
  EXPECT_EQ(losses.firstEntry, 1);
  EXPECT_EQ(
      cli::SaveLossText(losses, *CodePage::Default()),
      "3 characters in 2 entries cannot be written in windows-1250 and will be replaced (first: entry 1, "
      "'ñ' → 'n').");
}

TEST(SaveLosses, ATranslationReplacesItsOriginal) {
  TMainFile file = Table({"Señor"});
  file.SetString(0, "Pane");
  EXPECT_FALSE(MeasureSaveLosses(file, {}).Any());
  EXPECT_FALSE(MeasureSaveLosses(Table({"Señor"}), {CodePage::ForName("utf-8"), false}).Any());
  // ASCII mode with no page given: the Czech letters fold as intended, so nothing counts as lost.
  EXPECT_FALSE(MeasureSaveLosses(Table({"Příliš žluťoučký kůň"}), {nullptr, true}).Any());
  // windows-1252 has no 'ř'.
  EXPECT_TRUE(MeasureSaveLosses(Table({"Příliš"}), {CodePage::ForName("windows-1252"), false}).Any());
}

// The checks must report exactly what a save writes: rebuilding the saved text from the lost
// characters (and, in ASCII mode, the intended folding) gives the save's own text.
TEST(SaveLosses, LostCharactersAreExactlyWhatTheSaveChanges) {
  const std::vector<std::string> texts = {
      "plain", "Příliš žluťoučký kůň", "Señor → Øl 日本", "ľäôĺŕ ÄÖÜß œ Ÿ €", "Жизнь", "a😀b", "ĎŤŇ ďťň ŮůĚě"};
  for (const char* name : {"windows-1250", "windows-1252", "windows-1251", "iso-8859-2", "utf-8"}) {
    const auto page = CodePage::ForName(name);
    for (bool ascii : {false, true}) {
      for (const std::string& text : texts) {
        SaveScratch scratch;
        const std::string saved(SavedText(text, *page, ascii, scratch));
        const std::vector<LostCharacter> lost = FindLostCharacters(text, *page, ascii);
        std::string rebuilt;
        std::size_t pos = 0, next = 0;
        // DecodeNext leaves pos just past the code point, so a lost character applies when its
        // span ends there. The lost list must be in text order and fully consumed.
        while (pos < text.size()) {
          const char32_t cp = utf8::DecodeNext(text, pos);
          if (next < lost.size() && lost[next].span.offset + lost[next].span.length == pos)
            utf8::AppendCodePoint(lost[next++].to, rebuilt);
          else
            utf8::AppendCodePoint(ascii ? FoldDiacritic(cp) : cp, rebuilt);
        }
        EXPECT_EQ(next, lost.size()) << name << ' ' << text;
        EXPECT_EQ(rebuilt, saved) << name << " ascii=" << ascii << ' ' << text;
      }
    }
  }
}

// Counting while the save writes gives the same answer as the pass before it.
TEST(SaveLosses, CountedDuringTheSaveAsBefore) {
  TMainFile file = Table({"ok", "Señor", "Žluťoučký kůň", "x", "ľ"});
  file.SetString(3, "日本 ñ");
  for (const char* name : {"windows-1250", "windows-1252", "utf-8"}) {
    for (bool ascii : {false, true}) {
      const SaveSettings settings{CodePage::ForName(name), ascii};
      SaveLossCounter counter(settings);
      TSaveOptions options;
      options.codePage = settings.codePage;
      // Attaching the counter to the options lets it count while SaveToBytes writes; the bytes
      // must equal those of a save without it.
      counter.Attach(options);
      const std::string bytes = file.SaveToBytes(ascii, options);
      EXPECT_EQ(bytes, file.SaveToBytes(ascii, {settings.codePage, {}, {}}));
      const SaveLosses before = MeasureSaveLosses(file, settings);
      // Every field, down to the first entry and its original character, must match the separate
      // pass.
      EXPECT_EQ(counter.Losses().characters, before.characters) << name << ascii;
      EXPECT_EQ(counter.Losses().entries, before.entries) << name << ascii;
      EXPECT_EQ(counter.Losses().firstEntry, before.firstEntry) << name << ascii;
      EXPECT_EQ(counter.Losses().firstFrom, before.firstFrom) << name << ascii;
    }
  }
  // 日 and 本 of the translation, and ľ; the Czech letters fold as intended and 1252 holds ñ.
  EXPECT_EQ(MeasureSaveLosses(file, {CodePage::ForName("windows-1252"), true}).characters, 3u);
}

TEST(SaveLosses, SaveWritesWhatSavedTextGives) {
  TMainFile file = Table({"Señor → Øl 日本"});
  SaveScratch scratch;
  const std::string bytes = file.SaveToBytes(false);
  // The saved text is all ASCII here, so its bytes in the file equal those of the string and a
  // plain find works. 'ñ' becomes 'n', and '→', 'Ø', '日' and '本' each become '?'.
  EXPECT_NE(bytes.find(std::string(SavedText("Señor → Øl 日本", *CodePage::Default(), false, scratch))),
            std::string::npos);
  EXPECT_NE(bytes.find("Senor ? ?l ??"), std::string::npos);
}

}  // namespace
}  // namespace quorvel::checks
