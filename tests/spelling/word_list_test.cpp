/*
 * Tests the plain-text word lists. ReadWordList reads one word a line of UTF-8 and can treat a
 * missing file as empty. PersonalWordListPath places a dictionary's list under the XDG data
 * folder. AddToWordList appends a word only once and refuses input or lists it would damage,
 * leaving the file untouched.
 */
#include "spelling/word_list.h"

#include <gtest/gtest.h>

#include "model/model_errors.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace quorvel::spelling {
namespace {

TEST(WordList, ReadsOneWordALine) {
  test::TempDir dir;
  const std::string path =
      dir.Write("words.txt", "\xEF\xBB\xBFKassynder\r\n\n  \nRáchel\nlast without break");
  EXPECT_EQ(ReadWordList(path, false),
            (std::vector<std::string>{"Kassynder", "Ráchel", "last without break"}));
  // The second argument allows a missing file, giving an empty list; without it FileError is
  // thrown.
  EXPECT_TRUE(ReadWordList(dir.File("missing.txt"), true).empty());
  EXPECT_THROW(ReadWordList(dir.File("missing.txt"), false), FileError);
}

TEST(WordList, ALineThatIsNotUtf8IsAnErrorNamingIt) {
  test::TempDir dir;
  const std::string path = dir.Write("words.txt",
                                     "good\nR\xE1"
                                     "chel\n");
  try {
    ReadWordList(path, false);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The message names the file and the 1-based line of the bad bytes, 2 here.
    EXPECT_EQ(std::string(e.what()), path + ":2: the line is not UTF-8");
  }
}

TEST(WordList, PersonalListFollowsXdgDataHome) {
  test::EnvGuard home("HOME", "/home/tester");
  {
    test::EnvGuard data("XDG_DATA_HOME", "/data");
    EXPECT_EQ(PersonalWordListPath("cs_CZ"), "/data/quorvel/words/cs_CZ.txt");
  }
  {
    // The dictionary name ends the path, and the base falls back to HOME/.local/share when
    // XDG_DATA_HOME is relative or unset.
    test::EnvGuard data("XDG_DATA_HOME", "relative");  // not absolute: ignored
    EXPECT_EQ(PersonalWordListPath("cs_CZ"), "/home/tester/.local/share/quorvel/words/cs_CZ.txt");
  }
  test::EnvGuard data("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(PersonalWordListPath("cs_CZ"), "/home/tester/.local/share/quorvel/words/cs_CZ.txt");
  // A path-like dictionary name is refused before it can reach a path.
  EXPECT_THROW(PersonalWordListPath("../cs_CZ"), std::invalid_argument);
}

TEST(WordList, AddingKeepsTheListAndFailsWithoutHarm) {
  test::TempDir dir;
  // The folders on the way do not exist yet and are expected to be made.
  const std::string path = dir.File("deep/folder/cs_CZ.txt");
  AddToWordList(path, "Legie");
  AddToWordList(path, "Ráchel");
  // Adding a word already listed leaves the file as it was.
  AddToWordList(path, "Legie");
  EXPECT_EQ(test::ReadAll(path), "Legie\nRáchel\n");
  for (const char* bad : {"", "a\nb", "a\rb", "\xFF"})
    EXPECT_THROW(AddToWordList(path, bad), std::invalid_argument);
  EXPECT_EQ(test::ReadAll(path), "Legie\nRáchel\n");
  // A list that cannot be read is not overwritten.
  const std::string broken = dir.Write("broken.txt", "ok\n\xFF\n");
  EXPECT_THROW(AddToWordList(broken, "new"), std::runtime_error);
  EXPECT_EQ(test::ReadAll(broken), "ok\n\xFF\n");
}

}  // namespace
}  // namespace quorvel::spelling
