/*
 * Tests how Hunspell dictionaries are named, found and reported. IsDictionaryName refuses anything
 * that could act as a path. FindDictionary and InstalledDictionaries search a list of folders for
 * complete .aff/.dic pairs. DictionaryForLanguage turns a language tag into a dictionary name, and
 * DictionaryFolders reads DICPATH before the system folder. A missing dictionary is reported with
 * its Debian package, and each test builds its own folder layout with TempDir.
 */
#include "spelling/dictionaries.h"

#include <gtest/gtest.h>

#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace quorvel::spelling {
namespace {

TEST(Dictionaries, NamesAreNeverPaths) {
  for (const char* good : {"cs_CZ", "en_GB", "de_DE-frami", "xx"})
    EXPECT_TRUE(IsDictionaryName(good)) << good;
  // Empty names, path separators, a file extension, a leading dash, spaces and non-ASCII letters
  // are all expected to be refused.
  for (const char* bad : {"", "../cs_CZ", "a/b", "cs_CZ.dic", "-x", "a b", "ř"})
    EXPECT_FALSE(IsDictionaryName(bad)) << bad;
}

TEST(Dictionaries, FindsPairsAndPicksTheDictionaryOfALanguage) {
  test::TempDir first, second;
  first.Write("de_AT.aff", "");
  first.Write("de_AT.dic", "0\n");
  // A lone .aff must not count, so cs_CZ is expected to be found only as the pair in the second
  // folder.
  first.Write("cs_CZ.aff", "");  // no .dic here
  second.Write("cs_CZ.aff", "");
  second.Write("cs_CZ.dic", "0\n");
  second.Write("cs.aff", "");
  second.Write("cs.dic", "0\n");
  const std::vector<std::string> folders = {first.path(), second.path()};

  const std::optional<DictionaryFiles> cs = FindDictionary("cs_CZ", folders);
  ASSERT_TRUE(cs);
  EXPECT_EQ(cs->dic, second.path() + "/cs_CZ.dic");
  // A path-like name is expected to find nothing, even when a folder is given.
  EXPECT_FALSE(FindDictionary("../cs_CZ", {second.path() + "/x"}));
  // Only complete pairs are listed, sorted by name; the lone cs_CZ.aff of the first folder adds
  // nothing of its own.
  EXPECT_EQ(InstalledDictionaries(folders), (std::vector<std::string>{"cs", "cs_CZ", "de_AT"}));

  struct Case {
    const char* language;
    const char* dictionary;
  } cases[] = {
      {"cs", "cs_CZ"},     // the language's own country first
      {"de", "de_AT"},     // else any country installed
      {"fr", "fr_FR"},     // nothing installed: the usual name, for the message
      {"en-GB", "en_GB"},  // a country given is kept
  };
  for (const Case& c : cases)
    EXPECT_EQ(DictionaryForLanguage(c.language, folders), c.dictionary) << c.language;
}

TEST(Dictionaries, DicpathComesBeforeTheSystemFolders) {
  // The "::" leaves an empty entry between "/one" and "/two", which is expected to be dropped; the
  // system folder follows DICPATH's entries.
  test::EnvGuard dicpath("DICPATH", "/one::/two");
  const std::vector<std::string> folders = DictionaryFolders();
  ASSERT_GE(folders.size(), 3u);
  EXPECT_EQ(folders[0], "/one");
  EXPECT_EQ(folders[1], "/two");
  EXPECT_EQ(folders[2], "/usr/share/hunspell");
}

TEST(Dictionaries, AMissingDictionaryNamesItsDebianPackage) {
  struct Case {
    const char* dictionary;
    const char* package;
  } cases[] = {
      {"cs_CZ", "hunspell-cs"},    {"sk_SK", "hunspell-sk"},    {"en_GB", "hunspell-en-gb"},
      {"de_DE", "hunspell-de-de"}, {"pt_BR", "hunspell-pt-br"}, {"fr", "hunspell-fr"},
  };
  for (const Case& c : cases) EXPECT_EQ(PackageForDictionary(c.dictionary), c.package) << c.dictionary;
  // The whole message is compared, so its wording is held fixed by this test.
  try {
    RequireDictionary("cs_CZ", {"/nonexistent"});
    FAIL() << "no error";
  } catch (const MissingDictionary& e) {
    EXPECT_STREQ(e.what(), "No Hunspell dictionary 'cs_CZ' is installed (Debian package hunspell-cs)");
  }
}

}  // namespace
}  // namespace quorvel::spelling
