// quorvel-cli check --spelling and --glossary.
#include <gtest/gtest.h>

#include "support/env_guard.h"
#include "support/exchange_fixtures.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::TableBuilder;
using test::TempDir;

// One translation for the entry at index id; the text goes in unescaped, so character references
// such as &#367; reach the XML parser as written.
std::string Block(int id, const std::string& translation) {
  return "<block ID=\"" + std::to_string(id) + "\"><Translation>" + translation + "</Translation></block>";
}

// Replaces each "$T" with the table path; the next search starts after the inserted path. For
// example, "$T:1: warning" with table "/d/t.std" becomes "/d/t.std:1: warning".
std::string WithTable(std::string text, const std::string& table) {
  for (std::size_t at = text.find("$T"); at != std::string::npos; at = text.find("$T", at + table.size()))
    text.replace(at, 2, table);
  return text;
}

// A table of five entries, four translated (the XML holds non-ASCII letters as references).
class CliLanguage : public testing::Test {
 protected:
  // DICPATH points the spell checker at the test dictionaries, and XDG_DATA_HOME at a folder
  // inside dir_, where the personal word list is looked up (data/quorvel/words/xx_TEST.txt). Entry
  // 4 has no block, so four of the five entries are translated.
  CliLanguage()
      : dicpath_("DICPATH", QUORVEL_TEST_DICTIONARIES),
        data_("XDG_DATA_HOME", dir_.File("data")),
        table_(dir_.Write("t.std", TableBuilder()
                                       .Text("The horse, the Legion")
                                       .Text("The bridge ")
                                       .Text("%s and <b>bold</b>")
                                       .Text("Lucas Montbarron and the cat of Stonebridge")
                                       .Text("untranslated")
                                       .Build())),
        xml_(dir_.Write("cs.xml",
                        test::Document(Block(0, "K&#367;&#328;, legie") + Block(1, "Mostt") +
                                       Block(2, "%s a &lt;b&gt;most&lt;/b&gt;") +
                                       Block(3, "Lucas Montbarron a kocka z Kamenn&#233;ho mostu")))) {}

  // Runs "check" on the table with the XML's translations, appending the options after the two
  // paths.
  test::ProcessResult Check(std::vector<std::string> options) {
    std::vector<std::string> args = {"check", table_, xml_};
    args.insert(args.end(), options.begin(), options.end());
    return test::RunProcess(QUORVEL_CLI, args);
  }

  // dir_ is declared first, so it is built before the fields below, whose initializers call
  // dir_.File and dir_.Write; moving it down would use it before it exists.
  TempDir dir_;
  test::EnvGuard dicpath_, data_;
  std::string table_, xml_;
};

// Three ways of naming the same dictionary: after a space, after "=", or derived from --language
// xx. The spacing warning is there because "The bridge " ends in a space and "Mostt" does not. The
// character references reach the checker as letters, as 'Kamenného' shows. Six warnings over
// entries 1 and 3 give exit 1.
TEST_F(CliLanguage, SpellingFlagsMisspeltWordsAmongTheOtherWarnings) {
  for (const std::vector<std::string>& options : {std::vector<std::string>{"--spelling", "xx_TEST"},
                                                  {"--spelling=xx_TEST"},
                                                  {"--language", "xx", "--spelling"}}) {
    const test::ProcessResult r = Check(options);
    EXPECT_EQ(r.out, WithTable("$T:1: warning: Spacing: does not end with white space, the original does\n"
                               "$T:1: warning: unknown word 'Mostt'\n"
                               "$T:3: warning: unknown word 'kocka'\n"
                               "$T:3: warning: unknown word 'z'\n"
                               "$T:3: warning: unknown word 'Kamenného'\n"
                               "$T:3: warning: unknown word 'mostu'\n",
                               table_))
        << options[0];
    EXPECT_EQ(r.err, "6 warnings in 2 entries\n");
    EXPECT_EQ(r.exitCode, 1);
  }
}

// The personal list under XDG_DATA_HOME accepts "z" and "mostu", and --words accepts "kocka" and
// "Kamenného". Together they clear entry 3, leaving only entry 1's two warnings.
TEST_F(CliLanguage, WordListsAndThePersonalListAreAccepted) {
  dir_.Write("data/quorvel/words/xx_TEST.txt", "z\nmostu\n");
  const std::string words = dir_.Write("words.txt", "kocka\nKamenného\n");
  const test::ProcessResult r = Check({"--spelling", "xx_TEST", "--words", words});
  EXPECT_EQ(r.out, WithTable("$T:1: warning: Spacing: does not end with white space, the original does\n"
                             "$T:1: warning: unknown word 'Mostt'\n",
                             table_));
  EXPECT_EQ(r.exitCode, 1);
}

// Two glossary files are combined. A "#" line is skipped, and a third tab-separated column is
// allowed. "Legie" matches "legie", "kůň" matches "Kůň" and "Kamenný most" matches "Kamenného
// mostu". Only entry 3, whose "kocka" is not taken as a form of "kočka", is flagged.
TEST_F(CliLanguage, GlossaryFlagsExactlyTheEntriesWithoutAFormOfTheTerm) {
  const std::string glossary =
      dir_.Write("terms.txt", "# the game's terms\nLegion\tLegie\nStonebridge\tKamenný most\n");
  const std::string more = dir_.Write("more.txt", "cat\tkočka\tanimal\nhorse\tkůň\n");
  const test::ProcessResult r = Check({"--glossary", glossary, "--glossary", more});
  EXPECT_EQ(r.out, WithTable("$T:1: warning: Spacing: does not end with white space, the original does\n"
                             "$T:3: warning: term 'cat' is not translated as 'kočka'\n",
                             table_));
  EXPECT_EQ(r.err, "2 warnings in 2 entries\n");
  EXPECT_EQ(r.exitCode, 1);
}

// A dictionary whose files are damaged would call every word unknown: it is refused, named,
// and nothing is checked with it. A sound one beside it still serves.
TEST_F(CliLanguage, ADamagedDictionaryIsRefused) {
  const std::string folder = dir_.File("dictionaries");
  const std::string aff = test::ReadAll(std::string(QUORVEL_TEST_DICTIONARIES) + "/xx_TEST.aff");
  const std::string dic = test::ReadAll(std::string(QUORVEL_TEST_DICTIONARIES) + "/xx_TEST.dic");
  struct Case {
    const char* name;
    std::string dic;
  } cases[] = {
      {"binary junk", std::string("\x7F"
                                  "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                                  16) +
                          "\x03\0>\0"},
      {"no count", "horse\nbridge\n"},
      {"a count and nothing after it", "20\n"},
  };
  // Each damaged .dic sits beside the sound .aff. The refusal exits with 2, writes nothing to
  // stdout, and names the .dic path.
  for (const Case& c : cases) {
    dir_.Write("dictionaries/xx_BAD.aff", aff);
    const std::string path = dir_.Write("dictionaries/xx_BAD.dic", c.dic);
    // DICPATH is set to the new folder only for this pass, so the fixture's dictionaries are out
    // of reach.
    const test::EnvGuard dicpath("DICPATH", folder);
    const test::ProcessResult r = Check({"--spelling", "xx_BAD"});
    EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_NE(r.err.find("The spelling dictionary xx_BAD cannot be used: \"" + path +
                         "\" is not a Hunspell dictionary\n"),
              std::string::npos)
        << c.name << ": " << r.err;
  }
  // A sound copy in the same folder as the damaged one is used and finds warnings (exit 1), so the
  // refusal is per dictionary, not per folder.
  dir_.Write("dictionaries/xx_GOOD.aff", aff);
  dir_.Write("dictionaries/xx_GOOD.dic", dic);
  const test::EnvGuard dicpath("DICPATH", folder);
  EXPECT_EQ(Check({"--spelling", "xx_GOOD"}).exitCode, 1);
}

// "$D" stands for the test's folder.
TEST_F(CliLanguage, FailuresExitWithTwo) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::string err;
  } cases[] = {
      {"missing dictionary",
       {"--spelling", "cs_XX"},
       "No Hunspell dictionary 'cs_XX' is installed (Debian package hunspell-cs)\n"},
      {"missing dictionary of a language",
       {"--language", "pl", "--spelling"},
       "No Hunspell dictionary 'pl_PL' is installed (Debian package hunspell-pl)\n"},
      {"dictionary name that is a path",
       {"--spelling=../xx_TEST"},
       "quorvel-cli check: '../xx_TEST' is not a dictionary name\nTry 'quorvel-cli --help'.\n"},
      {"word list without spelling",
       {"--words", "w.txt"},
       "quorvel-cli check: --words needs --spelling\nTry 'quorvel-cli --help'.\n"},
      {"missing word list",
       {"--spelling", "xx_TEST", "--words", "$D/none.txt"},
       "Cannot open file \"$D/none.txt\". No such file or directory\n"},
      {"bad glossary",
       {"--glossary", "$D/bad.txt"},
       "$D/bad.txt:2: no tab between the term and its translation\n"},
  };
  // The second line has no tab, which gives the "bad.txt:2" error expected above.
  dir_.Write("bad.txt", "Legion\tLegie\nStonebridge\n");
  // Expands "$D" to the test folder, in both the options and the expected message. For example,
  // "$D/none.txt" becomes "<folder>/none.txt".
  auto inDir = [&](std::string s) {
    for (std::size_t at = s.find("$D"); at != std::string::npos; at = s.find("$D", at + 1))
      s.replace(at, 2, dir_.path());
    return s;
  };
  for (Case& c : cases) {
    for (std::string& o : c.options) o = inDir(o);
    const test::ProcessResult r = Check(c.options);
    EXPECT_EQ(r.exitCode, 2) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, inDir(c.err)) << c.name;
  }
}

}  // namespace
}  // namespace quorvel
