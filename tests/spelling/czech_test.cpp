// Against the real Czech dictionary, when the machine has it (Debian's hunspell-cs).
#include <gtest/gtest.h>

#include <algorithm>

#include "spelling/spell_checker.h"

namespace quorvel::spelling {
namespace {

TEST(CzechDictionary, KnowsCzechAndFlagsTypos) {
  const std::optional<DictionaryFiles> cs = FindDictionary("cs_CZ", {"/usr/share/hunspell"});
  // Skipped rather than failed where the dictionary is not in /usr/share/hunspell.
  if (!cs) GTEST_SKIP() << "hunspell-cs is not installed";
  SpellChecker checker(SpellingSetup{*cs, {}, {}});
  std::vector<search::Word> found;
  const std::string translation =
      "Legie pochoduje ke Kamennému mostu, Lucas Montbarron mluví s %s a najde prsetn, ale neni tu.";
  // "Lucas" and "Montbarron" appear in the original, so only the two misspelt words are expected,
  // in text order.
  checker.UnknownWords("Lucas Montbarron speaks with %s", translation, found);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(search::WordText(translation, found[0]), "prsetn");
  EXPECT_EQ(search::WordText(translation, found[1]), "neni");
  // Inflected forms and diacritics, in lower case and in capitals.
  for (const char* form : {"Legie", "Legii", "Legií", "žluťoučký", "KŮŇ", "Úpěl"})
    EXPECT_TRUE(checker.IsKnown(form)) << form;
  const std::vector<std::string> suggestions = checker.Suggestions("prsetn");
  EXPECT_LE(suggestions.size(), kMaxSuggestions);
  // Even with at most kMaxSuggestions, the intended word "prsten" must be among them.
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "prsten"), suggestions.end());
}

}  // namespace
}  // namespace quorvel::spelling
