/*
 * Tests SpellChecker against the small xx_TEST dictionary in QUORVEL_TEST_DICTIONARIES. It checks
 * which words of a translation are flagged and at which bytes, and words accepted from lists or at
 * run time. It also covers suggestions, the personal list under XDG_DATA_HOME and a dictionary in
 * a single-byte encoding. CheckTableSpelling is run over ten thousand entries on one and on
 * several threads. The Unknown helper cuts flagged spans back out of the translation, so cases
 * compare plain strings.
 */
#include "spelling/spell_checker.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/unt_translation.h"
#include "spelling/word_list.h"
#include "support/env_guard.h"
#include "support/exchange_fixtures.h"
#include "support/temp_dir.h"

namespace quorvel::spelling {
namespace {

DictionaryFiles TestDictionary() {
  // RequireDictionary throws MissingDictionary when xx_TEST is absent, so a wrong test folder
  // fails these tests instead of skipping them.
  return RequireDictionary("xx_TEST", {QUORVEL_TEST_DICTIONARIES});
}

std::vector<std::string> Unknown(SpellChecker& checker, std::string_view original,
                                 std::string_view translation) {
  std::vector<search::Word> found;
  // The original goes along so that words it holds whole are not flagged in the translation.
  checker.UnknownWords(original, translation, found);
  std::vector<std::string> out;
  // Each span is cut from the same translation it was found in.
  for (const search::Word& w : found) out.emplace_back(search::WordText(translation, w));
  return out;
}

TEST(SpellChecker, FlagsMisspeltWordsAndNothingItMustLeaveAlone) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    const char* original;
    const char* translation;
    V unknown;
  } cases[] = {
      {"known words and forms", "", "Kůň a žluťoučký most, mosty; KOČKA je tady.", {}},
      {"misspelt words, each occurrence", "", "kun a mostt a kun", {"kun", "mostt", "kun"}},
      {"placeholders", "", "%s a %1$d a {name} a {0:N2} a %-5.2f", {}},
      {"markup, not the text it marks",
       "",
       "<color=red>kůň</color> a <b>tucne</b> <i> a < mostt",
       {"tucne", "mostt"}},
      {"digits, underscore and @", "", "x12 3D a_b __init__ quorvel@example 1,5", {}},
      {"words the original holds", "Lucas Montbarron met Kassynder", "Lucas Montbarron a Kassynder", {}},
      {"only whole words of the original", "Lucasovi", "Lucas", {"Lucas"}},
      {"apostrophes and quotes", "", "„kůň“ a don't", {"don't"}},
      {"other scripts", "", "кошка a kůň", {"кошка"}},
  };
  SpellChecker checker(SpellingSetup{TestDictionary(), {}, {}});
  for (const Case& c : cases) EXPECT_EQ(Unknown(checker, c.original, c.translation), c.unknown) << c.name;
}

TEST(SpellChecker, GivesTheSpansOfMisspeltWords) {
  SpellChecker checker(SpellingSetup{TestDictionary(), {}, {}});
  std::vector<search::Word> found;
  checker.UnknownWords("", "kůň mostt", found);
  ASSERT_EQ(found.size(), 1u);
  // Offsets count bytes: "ů" and "ň" take two bytes each in UTF-8, so k(1) + ů(2) + ň(2) +
  // space(1) = 6.
  EXPECT_EQ(found[0].offset, 6u);  // "kůň " is six bytes
  EXPECT_EQ(found[0].length, 5u);
}

TEST(SpellChecker, AcceptsListedAndIgnoredWords) {
  // The second field lists extra known words; "EBONWALD" shows an all-capital form of a listed
  // word is accepted too.
  SpellChecker checker(SpellingSetup{TestDictionary(), {"Ebonwald", "Ráchel"}, {}});
  EXPECT_TRUE(checker.IsKnown("Ebonwald"));
  EXPECT_TRUE(checker.IsKnown("EBONWALD"));
  EXPECT_TRUE(checker.IsKnown("Ráchel"));
  EXPECT_FALSE(checker.IsKnown("Stonebridge"));
  EXPECT_EQ(Unknown(checker, "", "Stonebridge a Ebonwald"), std::vector<std::string>{"Stonebridge"});
  // Ignore makes the word known for later calls on this checker, UnknownWords included.
  checker.Ignore("Stonebridge");
  EXPECT_TRUE(checker.IsKnown("Stonebridge"));
  EXPECT_TRUE(Unknown(checker, "", "Stonebridge a Ebonwald").empty());
  // A word answered before it was accepted is not kept as unknown.
  EXPECT_FALSE(checker.IsKnown("Jeyne"));
  checker.Accept("Jeyne");
  EXPECT_TRUE(checker.IsKnown("Jeyne"));
}

TEST(SpellChecker, OffersAtMostSevenSuggestions) {
  SpellChecker checker(SpellingSetup{TestDictionary(), {}, {}});
  // Eleven words of the dictionary are one letter away from "zat".
  const std::vector<std::string> many = checker.Suggestions("zat");
  // With eleven candidates one letter away, exactly kMaxSuggestions come back, each a three-letter
  // word ending in "at".
  EXPECT_EQ(many.size(), kMaxSuggestions);
  for (const std::string& s : many) EXPECT_EQ(s.substr(1), "at") << s;
  // "kuň" is one diacritic away from "kůň".
  const std::vector<std::string> few = checker.Suggestions("kuň");
  EXPECT_NE(std::find(few.begin(), few.end(), "kůň"), few.end());
}

TEST(SpellChecker, AddToDictionaryWritesThePersonalListOnce) {
  test::TempDir dir;
  test::EnvGuard data("XDG_DATA_HOME", dir.path());
  test::EnvGuard dicpath("DICPATH", QUORVEL_TEST_DICTIONARIES);
  // LoadSetup finds xx_TEST through DICPATH and places the personal list under
  // XDG_DATA_HOME/quorvel/words. That list does not exist yet, so no words are loaded.
  SpellingSetup setup = LoadSetup("xx_TEST", {});
  ASSERT_EQ(setup.dictionary.name, "xx_TEST");
  EXPECT_EQ(setup.personalList, dir.path() + "/quorvel/words/xx_TEST.txt");
  EXPECT_TRUE(setup.words.empty());
  SpellChecker checker(setup);
  EXPECT_FALSE(checker.IsKnown("Ebonwald"));
  checker.AddToDictionary("Ebonwald");
  // The repeated word is written only once, as the file contents below show.
  checker.AddToDictionary("Ebonwald");
  checker.AddToDictionary("Ráchel");
  EXPECT_TRUE(checker.IsKnown("Ebonwald"));
  EXPECT_EQ(test::ReadAll(setup.personalList), "Ebonwald\nRáchel\n");
  // The next run reads it.
  SpellChecker next(LoadSetup("xx_TEST", {}));
  EXPECT_TRUE(next.IsKnown("Ráchel"));
  // A word holding a line break would not fit a one-word-a-line file, so it is refused.
  EXPECT_THROW(checker.AddToDictionary("two\nlines"), std::invalid_argument);
}

TEST(SpellChecker, ReadsDictionariesInASingleByteEncoding) {
  test::TempDir dir;
  dir.Write("xx_LATIN2.aff", "SET ISO8859-2\nTRY aekn\n");
  // The .aff declares ISO8859-2 while the checker's words are UTF-8. Both lookups and suggestions
  // must therefore work across the two encodings.
  dir.Write("xx_LATIN2.dic", "2\nk\xF9\xF2\nme\xE8\n");  // kůň, meč
  SpellChecker checker(SpellingSetup{RequireDictionary("xx_LATIN2", {dir.path()}), {}, {}});
  EXPECT_TRUE(checker.IsKnown("kůň"));
  EXPECT_TRUE(checker.IsKnown("meč"));
  EXPECT_FALSE(checker.IsKnown("kun"));
  // A word the encoding cannot hold is unknown rather than an error.
  EXPECT_FALSE(checker.IsKnown("кошка"));  // Latin-2 cannot hold it
  const std::vector<std::string> suggestions = checker.Suggestions("kuň");
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "kůň"), suggestions.end());
}

TEST(SpellChecker, ChecksAWholeTableOnSeveralThreadsInTableOrder) {
  std::vector<std::string> originals;
  for (int i = 0; i < 10000; ++i) originals.push_back("Original " + std::to_string(i));
  TMainFile table = test::TableOf(originals);
  for (int i = 0; i < 10000; ++i) {
    // Every third entry stays untranslated and is expected to be absent from the results.
    if (i % 3 == 0) continue;  // untranslated
    // Repeated "mostt" is expected once per entry, followed by "slon", which the dictionary does
    // not know.
    const std::string text = i % 7 == 0 ? "kůň mostt kůň mostt slon" : "kůň a most";
    table.SetString(i, text);
  }
  const SpellingSetup setup{TestDictionary(), {}, {}};
  const std::vector<EntryUnknownWords> single = CheckTableSpelling(table, setup, 1);
  const std::vector<EntryUnknownWords> parallel = CheckTableSpelling(table, setup, 3);
  std::vector<std::int32_t> expected;
  for (int i = 0; i < 10000; ++i)
    if (i % 3 != 0 && i % 7 == 0) expected.push_back(i);
  // The single and the parallel pass must give the same ids in table order, so the parallel pass
  // has to put its results back in order.
  for (const auto* result : {&single, &parallel}) {
    std::vector<std::int32_t> ids;
    for (const EntryUnknownWords& e : *result) {
      ids.push_back(e.id);
      EXPECT_EQ(e.words, (std::vector<std::string>{"mostt", "slon"})) << e.id;
    }
    EXPECT_EQ(ids, expected);
  }
}

TEST(SpellChecker, ADictionaryThatCannotBeUsedFailsTheTablePass) {
  test::TempDir dir;
  dir.Write("xx_ODD.aff", "SET X-NO-SUCH-ENCODING\n");
  dir.Write("xx_ODD.dic", "1\nslovo\n");
  const TMainFile table = test::TableOf(std::vector<std::string>(10000, "text"));
  try {
    // An encoding the checker cannot use is expected to reach the caller as one runtime_error
    // naming it, even with two threads.
    CheckTableSpelling(table, SpellingSetup{RequireDictionary("xx_ODD", {dir.path()}), {}, {}}, 2);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "The dictionary xx_ODD uses the encoding X-NO-SUCH-ENCODING, which is not supported");
  }
}

}  // namespace
}  // namespace quorvel::spelling
