/*
 * Tests reading and using a glossary. AddText parses tab-separated lines into terms with a source,
 * a target and an optional comment, and a bad line throws a GlossaryError naming the file and
 * line. FindTerms reports each source found in a text as whole words regardless of case, reusing a
 * caller's Scratch between texts. IsFormOf and FoldWord decide whether a translated word counts as
 * a form of a target word. TermChecker and CheckTableTerms use them to report sources whose
 * targets a translation lacks.
 */
#include "glossary/glossary.h"

#include <gtest/gtest.h>

#include "model/model_errors.h"
#include "model/unt_translation.h"
#include "support/exchange_fixtures.h"
#include "support/temp_dir.h"

namespace quorvel::glossary {
namespace {

// Builds a glossary from one string under the name "g.txt", which every expected error message
// then starts with.
Glossary Of(std::string_view text) {
  Glossary g;
  g.AddText(text, "g.txt");
  return g;
}

TEST(Glossary, ReadsOmegaTsFormat) {
  // The text mixes CRLF and LF endings, a blank line, a line with spaces and a tab around its
  // fields, and two comment lines: the first has bytes before its '#', and in "#Legion" the '#'
  // touches the word. The last line has no newline; only three lines become terms.
  const Glossary g =
      Of("\xEF\xBB\xBF# Dungeon Siege III\r\n"
         "Legion\tLegie\tthe faction\r\n"
         "\r\n"
         "  Lucas Montbarron \t Lukáš Montbarron\n"
         "#Legion\tignored\n"
         "Stonebridge\tKamenný most");
  ASSERT_EQ(g.Terms().size(), 3u);
  EXPECT_EQ(g.Terms()[0].source, "Legion");
  EXPECT_EQ(g.Terms()[0].target, "Legie");
  EXPECT_EQ(g.Terms()[0].comment, "the faction");
  // Spaces around each field are trimmed, while the space inside the source and the target stays.
  EXPECT_EQ(g.Terms()[1].source, "Lucas Montbarron");
  EXPECT_EQ(g.Terms()[1].target, "Lukáš Montbarron");
  EXPECT_EQ(g.Terms()[2].target, "Kamenný most");
}

TEST(Glossary, ABadLineIsAnErrorNamingItAndAddsNothing) {
  // Each case holds a text with one bad line and the exact message, which gives the file name and
  // the 1-based line number.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"Legion\tLegie\nStonebridge Kamenný most\n", "g.txt:2: no tab between the term and its translation"},
      {"Legion\t\tcomment\n", "g.txt:1: the term 'Legion' has no translation"},
      {"\tLegie\n", "g.txt:1: the term is empty"},
      {"# ok\nLegion\tLegie\xFF\n", "g.txt:2: the line is not UTF-8"},
  };
  for (const Case& c : cases) {
    Glossary g;
    try {
      g.AddText(c.text, "g.txt");
      // Reaching this line means AddText accepted a bad text.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const GlossaryError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // In the first and last cases the bad line follows a good one, yet nothing is kept: a text is
    // added whole or not at all.
    EXPECT_TRUE(g.Empty());
  }
  Glossary g;
  // A file that cannot be opened throws FileError rather than GlossaryError.
  EXPECT_THROW(g.AddFile("/nonexistent/g.txt"), FileError);
}

TEST(Glossary, FindsTermsAsWholeWordsIgnoringCase) {
  // "Legion" and "legion" are two lines whose sources fold to the same word; "Salt" is not in the
  // text.
  const Glossary g = Of("Legion\tLegie\nLucas Montbarron\tLukáš Montbarron\nlegion\tLegion\nSalt\tSůl\n");
  Glossary::Scratch scratch;
  std::vector<TermMatch> found;
  // The text holds "LEGION" in capitals before a '!', the two-word source with two spaces between
  // its words, "Legionnaire" which only starts with a source, a lone first word of a source, and
  // "legion" again.
  const std::string text = "LEGION! Lucas  Montbarron, the Legionnaire; Lucas alone; the legion again.";
  g.FindTerms(text, scratch, found);
  // Only two matches: "Legionnaire" is not a whole word match, the lone first word is no source,
  // and the repeated "legion" adds nothing, so each source is reported at its first place only.
  ASSERT_EQ(found.size(), 2u);
  // One match for a source that two lines give, with both targets.
  EXPECT_EQ(text.substr(found[0].offset, found[0].length), "LEGION");
  // terms holds indices into Terms(), in glossary order: 0 for "Legion" and 2 for "legion".
  EXPECT_EQ(found[0].terms, (std::vector<std::size_t>{0, 2}));
  // The match covers both spaces, so offset and length describe the text as written, not the
  // source.
  EXPECT_EQ(text.substr(found[1].offset, found[1].length), "Lucas  Montbarron");
  EXPECT_EQ(found[1].terms, std::vector<std::size_t>{1});
}

// Sources that share their first words are one path in the glossary: each is found where it
// stands, the shorter inside the longer too, and a source several texts start with costs no
// more to look for than its own words.
TEST(Glossary, SourcesSharingTheirFirstWordsAreEachFound) {
  // Four sources start with "Order", in glossary order 0, 1, 2, 3 for "Order of the Legion",
  // "Order", "Order of", "Order of the Stone", and "the Legion" starts inside the first.
  const Glossary g =
      Of("Order of the Legion\tŘád Legie\n"
         "Order\tŘád\n"
         "Order of\tnic\n"
         "Order of the Stone\tŘád kamene\n"
         "the Legion\tLegie\n");
  Glossary::Scratch scratch;
  std::vector<TermMatch> found;
  const std::string text = "The Order of the Stone met the Order of the Legion; order, order.";
  g.FindTerms(text, scratch, found);
  std::vector<std::string> seen;
  for (const TermMatch& m : found) seen.push_back(text.substr(m.offset, m.length));
  // In the order they first appear; those starting at one word in the glossary's order.
  EXPECT_EQ(seen, (std::vector<std::string>{"Order", "Order of", "Order of the Stone", "Order of the Legion",
                                            "the Legion"}));
  // The scratch serves the next text as if new.
  g.FindTerms("order of the", scratch, found);
  // "order of the" finds sources 1 and 2; the two longer sources need one word more, and their
  // matches in the previous text do not hide these two.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].terms, std::vector<std::size_t>{1});
  EXPECT_EQ(found[1].terms, std::vector<std::size_t>{2});
}

// Forty thousand sources share their first two words and differ only in the number after them.
TEST(Glossary, ManyTermsSharingAFirstWordAreReadAndFoundByTheirOwnWords) {
  std::string text;
  constexpr int kTerms = 40000;
  for (int i = 0; i < kTerms; ++i)
    text += "Sword of " + std::to_string(i) + "\tMeč " + std::to_string(i) + "\n";
  const Glossary g = Of(text);
  ASSERT_EQ(g.Terms().size(), std::size_t{kTerms});
  Glossary::Scratch scratch;
  std::vector<TermMatch> found;
  // Whole words matter: "sword of 39999" gives term 39999 and not "Sword of 3"; "sword of 7" twice
  // gives one match; the final "a sword" matches no source.
  g.FindTerms("A sword of 39999, a sword of 7, a sword of 7 and a sword.", scratch, found);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].terms, std::vector<std::size_t>{39999});
  EXPECT_EQ(found[1].terms, std::vector<std::size_t>{7});
}

TEST(Glossary, AFormStartsWithTheTargetsStem) {
  struct Case {
    const char* word;
    const char* target;
    bool form;
  } cases[] = {
      {"Legie", "Legie", true},    {"Legii", "Legie", true},   {"Legií", "Legie", true},
      {"LEGIONÁŘ", "Legie", true}, {"Lexie", "Legie", false},  {"Le", "Legie", false},
      {"mostu", "most", true},     {"mosty", "most", true},    {"mast", "most", false},
      {"do", "do", true},          {"d", "do", false},         {"Kamennému", "Kamenný", true},
      {"Kamen", "Kamenný", true},  {"Kame", "Kamenný", false}, {"sůl", "Sůl", true},
  };
  // Both words go through FoldWord, so case does not matter, as "LEGIONÁŘ" and "sůl" show. Traced:
  // "Legii" is a form of "Legie" but "Lexie" and "Le" are not; "Kamen" is a form of "Kamenný" but
  // "Kame" is not; "d" is too short for "do".
  for (const Case& c : cases)
    EXPECT_EQ(IsFormOf(FoldWord(c.word), FoldWord(c.target)), c.form) << c.word << " " << c.target;
}

TEST(Glossary, MissingTermsNeedEveryWordOfOneTarget) {
  // "Legion" has two targets and "Stonebridge" has a two-word target.
  const Glossary g = Of("Legion\tLegie\nLegion\tLegionáři\nStonebridge\tKamenný most\nSalt\tSůl\n");
  TermChecker checker(g);
  struct Case {
    const char* original;
    const char* translation;
    std::vector<std::string> missing;  // sources
  } cases[] = {
      {"The Legion waits.", "Legii zdar.", {}},
      {"The Legion waits.", "Legionáři čekají.", {}},  // the second target
      {"The Legion waits.", "Armáda čeká.", {"Legion"}},
      {"To Stonebridge!", "Ke Kamennému mostu!", {}},
      {"To Stonebridge!", "Ke Kamennému hradu!", {"Stonebridge"}},  // "most" missing
      {"Salt and the Legion", "Sůl a armáda", {"Legion"}},
      {"Nothing here", "Nic", {}},
  };
  // One vector serves every case, so each MissingTerms call must leave in it only the current
  // case's results.
  std::vector<MissingTerm> missing;
  for (const Case& c : cases) {
    // Traced: "Ke Kamennému hradu!" holds a form of "Kamenný" but none of "most", so "Stonebridge"
    // is missing; "Legii" is a form of "Legie", so "Legion" is not.
    checker.MissingTerms(c.original, c.translation, missing);
    std::vector<std::string> sources;
    for (const MissingTerm& m : missing) sources.push_back(m.source);
    EXPECT_EQ(sources, c.missing) << c.translation;
  }
  checker.MissingTerms("The Legion", "Armáda", missing);
  ASSERT_EQ(missing.size(), 1u);
  // For a missing source, targets lists every target the glossary gives it, in glossary order.
  EXPECT_EQ(missing[0].targets, (std::vector<std::string>{"Legie", "Legionáři"}));
}

TEST(Glossary, ChecksAWholeTableInOrder) {
  std::vector<std::string> originals;
  // Odd entries hold "The Legion" and even ones "Nothing".
  for (int i = 0; i < 9000; ++i) originals.push_back(i % 2 ? "The Legion" : "Nothing");
  TMainFile table = test::TableOf(originals);
  // Entries with i % 4 == 1 get "Legie", all others "Armáda".
  for (int i = 0; i < 9000; ++i) table.SetString(i, i % 4 == 1 ? "Legie" : "Armáda");
  const Glossary g = Of("Legion\tLegie\n");
  std::vector<std::int32_t> ids, expected;
  for (const EntryMissingTerms& e : CheckTableTerms(table, g, 2)) ids.push_back(e.id);
  for (int i = 0; i < 9000; ++i)
    if (i % 4 == 3) expected.push_back(i);
  EXPECT_EQ(ids, expected);
}

}  // namespace
}  // namespace quorvel::glossary
