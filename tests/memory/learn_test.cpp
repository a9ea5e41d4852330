/*
 * Tests learning translation pairs into a MemoryStore. LearnFiles reads tables with their XML and
 * working files, XML translation files, PO and XLIFF, stores each new pair with its languages,
 * origin file and origin id, and returns how many pairs were new. Translations marked for review,
 * unapproved or unfinished units and empty translations teach nothing, and a call that fails on
 * any file leaves the store as it was. TablePairs hands one table's pairs to a callback, and
 * OriginName gives the origin path stored with each pair.
 */
#include "memory/learn.h"

#include <gtest/gtest.h>

#include <set>

#include "exchange/xml_exchange.h"
#include "support/exchange_fixtures.h"
#include "support/temp_dir.h"
#include "working/translation_document.h"

namespace quorvel::memory {
namespace {

// The pairs, each origin by its file name: the folder of a temporary directory says nothing.
std::vector<std::string> Rows(const MemoryStore& store) {
  std::vector<std::string> rows;
  store.ForEach([&](const StoredPair& p) {
    // With no '/', find_last_of returns npos, and npos + 1 wraps to 0, so the whole name is kept.
    const std::string_view origin = p.originFile.substr(p.originFile.find_last_of('/') + 1);
    rows.push_back(std::string(p.sourceLang) + ">" + std::string(p.targetLang) + " " +
                   std::string(p.original) + " = " + std::string(p.translation) + " @" + std::string(origin) +
                   ":" + std::to_string(p.originId));
  });
  return rows;
}

TEST(LearnFiles, LearnsTablesWithTheirXmlAndTranslationFiles) {
  test::TempDir dir;
  const std::string table =
      dir.Write("menus.std", test::TableBuilder().Text("New game").Text("Two\r\nlines").Text("Quit").Build());
  dir.Write("menus.xml", test::Document("<block ID=\"0\"><Translation>Nov\xE1 hra</Translation></block>"
                                        "<block ID=\"1\"><Translation>Dva&lt;BR&gt;\xF8\xE1"
                                        "dky</Translation></block>"));
  // Blocks without an original or a translation teach nothing.
  const std::string xml = dir.Write(
      "items.xml",
      test::Document("<block ID=\"3\"><Original>Sword</Original><Translation>Me\xE8</Translation></block>"
                     "<block ID=\"4\"><Original>Shield</Original><Translation></Translation></block>"
                     "<block ID=\"5\"><Translation>Nic</Translation></block>"
                     "<block ID=\"6\"><Original>Two&lt;BR&gt;lines</Original>"
                     "<Translation>Dva&lt;BR&gt;\xF8\xE1"
                     "dky</Translation></block>"));
  MemoryStore store(dir.File("memory.sqlite"));
  // The pair both files hold is learnt once, and keeps the origin it was seen at last.
  EXPECT_EQ(LearnFiles(store, {table, xml}, {"en", "cs-CZ"}), 3u);
  // The two-line pair keeps its place from the table, second, while its origin is now items.xml:6.
  EXPECT_EQ(Rows(store), (std::vector<std::string>{
                             "en>cs-CZ New game = Nová hra @menus.std:0",
                             "en>cs-CZ Two\r\nlines = Dva\nřádky @items.xml:6",
                             "en>cs-CZ Sword = Meč @items.xml:3",
                         }));
  // Learning the same file again adds nothing, since every pair is already stored.
  EXPECT_EQ(LearnFiles(store, {xml}, {"en", "cs-CZ"}), 0u);
}

TEST(LearnFiles, TranslationsToReviewAreNotLearnt) {
  TMainFile table = test::TableOf({"New game", "Load game", "Quit"});
  table.SetString(0, "Nová hra");
  table.SetString(1, "Nahrát hru");
  table.SetString(2, "Konec");
  table.MarkForReview(1, "Load the game");  // made for another English
  table.MarkForReview(2, "");               // marked, the English it was made for unknown
  std::vector<std::string> learnt;
  // Only entry 0 is handed on: both marked entries are left out, whether or not their English is
  // known.
  TablePairs(table, "menus.std", {}, [&](const MemoryPair& pair) {
    learnt.push_back(std::string(pair.original) + " = " + std::string(pair.translation));
  });
  EXPECT_EQ(learnt, std::vector<std::string>{"New game = Nová hra"});

  // A table whose XML file was made for other originals: those blocks are to review.
  test::TempDir dir;
  const std::string path = dir.Write("menus.std", test::TableBuilder().Text("New game").Text("Quit").Build());
  // Block 1's Original "Exit" differs from the table's "Quit", so that block counts as one to
  // review and is not learnt.
  dir.Write("menus.xml", test::Document("<block ID=\"0\"><Original>New game</Original>"
                                        "<Translation>Nov\xE1 hra</Translation></block>"
                                        "<block ID=\"1\"><Original>Exit</Original>"
                                        "<Translation>Odejit</Translation></block>"));
  MemoryStore store(dir.File("memory.sqlite"));
  // With no languages given, the stored row reads en>cs.
  EXPECT_EQ(LearnFiles(store, {path}, {}), 1u);
  EXPECT_EQ(Rows(store), std::vector<std::string>{"en>cs New game = Nová hra @menus.std:0"});
}

TEST(LearnFiles, ASavedTableIsLearntWithTheEnglishOfItsWorkingFile) {
  // After a save the table holds the Czech and only its working file the English: learning
  // the table alone would teach Czech = Czech.
  test::TempDir dir;
  const std::string path = dir.Write("menus.std", test::TableBuilder().Text("New game").Text("Quit").Build());
  working::TranslationDocument document = working::TranslationDocument::Open(path);
  document.Table().SetString(0, "Nová hra");
  document.Table().SetString(1, "Konec");
  document.Table().MarkForReview(1, "Exit");
  // Entry 1 keeps its review mark through the save, so only entry 0 is learnt.
  document.Save(path);

  MemoryStore store(dir.File("memory.sqlite"));
  EXPECT_EQ(LearnFiles(store, {path}, {}), 1u);
  EXPECT_EQ(Rows(store), std::vector<std::string>{"en>cs New game = Nová hra @menus.std:0"});

  // A working file that cannot be read teaches nothing rather than the table's Czech.
  dir.Write("menus.po", "msgid \"unterminated\n");
  MemoryStore other(dir.File("other.sqlite"));
  EXPECT_ANY_THROW(LearnFiles(other, {path}, {}));
  // The failed call leaves the second store empty.
  EXPECT_TRUE(Rows(other).empty());
}

TEST(LearnFiles, LearnsPoAndXliffWithTheLanguagesTheyName) {
  test::TempDir dir;
  // The PO header names cs_CZ, stored as cs-CZ, and each msgctxt gives the origin id. Entry 12 is
  // learnt, fuzzy entry 13 and empty entry 14 are not.
  const std::string po = dir.Write("quests.po",
                                   "msgid \"\"\nmsgstr \"\"\n\"Language: cs_CZ\\n\"\n"
                                   "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                   "msgctxt \"12\"\nmsgid \"Defeat the boss\"\nmsgstr \"Poraz bosse\"\n\n"
                                   "#, fuzzy\nmsgctxt \"13\"\nmsgid \"Return\"\nmsgstr \"Vra\xC5\xA5\"\n\n"
                                   "msgctxt \"14\"\nmsgid \"Empty\"\nmsgstr \"\"\n");
  // The file element gives en and de. Unit 3 is learnt and unit 4, needing review, is not. Unit 5
  // is learnt with its g elements reduced to their text and its origin id taken from resname 9.
  // Unit 6 has no target.
  const std::string xliff = dir.Write(
      "items.xlf",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">"
      "<file original=\"items.std\" source-language=\"en\" target-language=\"de\" "
      "datatype=\"plaintext\"><body>"
      "<trans-unit id=\"3\"><source>Sword</source><target state=\"translated\">Schwert</target></trans-unit>"
      "<trans-unit id=\"4\"><source>Shield</source><target state=\"needs-review-translation\">Schild</target>"
      "</trans-unit>"
      "<trans-unit id=\"5\" resname=\"9\"><source>Deal <g id=\"b\">%d</g></source><target>Verursache <g "
      "id=\"b\">%d</g></target></trans-unit>"
      "<trans-unit id=\"6\"><source>Ring</source></trans-unit>"
      "</body></file></xliff>\n");
  MemoryStore store(dir.File("memory.sqlite"));
  // One pair from the PO file and two from the XLIFF file.
  EXPECT_EQ(LearnFiles(store, {po, xliff}, {}), 3u);
  EXPECT_EQ(Rows(store), (std::vector<std::string>{
                             "en>cs-CZ Defeat the boss = Poraz bosse @quests.po:12",
                             "en>de Sword = Schwert @items.xlf:3",
                             "en>de Deal %d = Verursache %d @items.xlf:9",
                         }));
}

// What Translate Toolkit's po2xliff makes of a PO file: the header is a unit with a translated
// target, and a fuzzy entry one not approved; neither is a pair.
TEST(LearnFiles, XliffHeaderAndUnapprovedUnitsTeachNothing) {
  test::TempDir dir;
  const std::string xliff = dir.Write(
      "menus.xlf",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.1\" version=\"1.1\">"
      "<file original=\"menus.po\" source-language=\"en-US\" datatype=\"po\"><body>"
      "<trans-unit xml:space=\"preserve\" id=\"2\" approved=\"no\" restype=\"x-gettext-domain-header\">"
      "<source>Language: cs\n</source><target state=\"translated\">Language: cs\n</target></trans-unit>"
      "<trans-unit xml:space=\"preserve\" id=\"3\" approved=\"yes\"><source>New game</source>"
      "<target state=\"translated\">Nová hra</target></trans-unit>"
      "<trans-unit xml:space=\"preserve\" id=\"4\" approved=\"no\"><source>Quit</source>"
      "<target state=\"translated\">Konec</target></trans-unit>"
      "</body></file></xliff>\n");
  MemoryStore store(dir.File("memory.sqlite"));
  // Of the two units not in the header, only unit 3 is approved. The row reads en-US>cs, though
  // the file element names only a source language.
  EXPECT_EQ(LearnFiles(store, {xliff}, {}), 1u);
  EXPECT_EQ(Rows(store), std::vector<std::string>{"en-US>cs New game = Nová hra @menus.xlf:3"});
}

// Pairs go from the file to the database in batches of a few thousand: a pair repeated across
// batches, within a file and across files, is still learnt once.
TEST(LearnFiles, LearnsLargeFilesWithTheirRepeatsOnce) {
  test::TempDir dir;
  // Writes blocks first to last - 1; a block with i % 7 == 6 uses pair number i / 3 instead of i.
  const auto file = [&](const std::string& name, int first, int last) {
    std::string body;
    for (int i = first; i < last; ++i) {
      // Every seventh block repeats a pair of a block long before it.
      const int pair = i % 7 == 6 ? i / 3 : i;
      body += "<block ID=\"" + std::to_string(i) + "\"><Original>Text " + std::to_string(pair) +
              "</Original><Translation>Text " + std::to_string(pair) + " cs</Translation></block>";
    }
    return dir.Write(name, test::Document(body));
  };
  // Applies the same rule, so seen holds exactly the pair numbers the files contain.
  const auto distinct = [](int first, int last, std::set<int>& seen) {
    for (int i = first; i < last; ++i) seen.insert(i % 7 == 6 ? i / 3 : i);
  };
  std::set<int> seen;
  distinct(0, 12000, seen);
  const std::size_t firstNew = seen.size();
  MemoryStore store(dir.File("memory.sqlite"));
  // a.xml's repeats inside one file count once.
  EXPECT_EQ(LearnFiles(store, {file("a.xml", 0, 12000)}, {}), firstNew);
  distinct(9000, 15000, seen);
  // b.xml overlaps a.xml on blocks 9000 to 11999, and its replaced blocks use pairs 3000 to 4999,
  // so only pair numbers not already seen count as new.
  EXPECT_EQ(LearnFiles(store, {file("b.xml", 9000, 15000)}, {}), seen.size() - firstNew);
  // The store holds one row per distinct pair, whichever file taught it.
  EXPECT_EQ(store.Count(), static_cast<std::int64_t>(seen.size()));
  // A file that fails after thousands of good pairs leaves all of them out.
  const std::string good = file("c.xml", 20000, 30000);
  // c.xml alone would add ten thousand new pairs; the missing file after it throws, and the count
  // shows none of them kept.
  EXPECT_ANY_THROW(LearnFiles(store, {good, dir.File("missing.xml")}, {}));
  EXPECT_EQ(store.Count(), static_cast<std::int64_t>(seen.size()));
}

TEST(LearnFiles, AFileThatFailsLeavesTheMemoryAsItWas) {
  test::TempDir dir;
  const std::string good =
      dir.Write("good.xml",
                test::Document("<block ID=\"0\"><Original>a</Original><Translation>b</Translation></block>"));
  const std::string cut = dir.Write(
      "cut.xml",
      "<?xml version=\"1.0\"?><strings><block ID=\"0\"><Original>c</Original><Translation>d</Translation>");
  MemoryStore store(dir.File("memory.sqlite"));
  // Each case puts good.xml first and then a file that fails in its own way.
  struct Case {
    const char* name;
    std::vector<std::string> files;
  } cases[] = {
      {"not well-formed", {good, cut}},
      {"missing", {good, dir.File("missing.xml")}},
      {"a table without its XML", {good, dir.Write("alone.std", test::TableBuilder().Text("x").Build())}},
      {"unknown kind", {good, dir.Write("notes.txt", "a = b")}},
  };
  for (const Case& c : cases) {
    EXPECT_ANY_THROW(LearnFiles(store, c.files, {})) << c.name;
    // After each failing call the store is still empty, so good.xml's pair is never kept.
    EXPECT_EQ(store.Count(), 0) << c.name;
  }
}

TEST(LearnFiles, AnOriginIsNamedWithItsFolder) {
  // The origin keeps the file name and its last folder, after ".." and "." are resolved.
  EXPECT_EQ(OriginName("/games/ds3/en/menus.std"), "en/menus.std");
  EXPECT_EQ(OriginName("/games/ds3/en/../de/./menus.std"), "de/menus.std");
  // A file at the root has no folder to keep.
  EXPECT_EQ(OriginName("/menus.std"), "menus.std");
  test::TempDir dir;
  const std::string table =
      dir.Write("menus.xml", test::Document("<block ID=\"0\"><Original>Quit</Original>"
                                            "<Translation>Konec</Translation></block>"));
  MemoryStore store(dir.File("memory.sqlite"));
  LearnFiles(store, {table}, {});
  std::string origin;
  store.ForEach([&](const StoredPair& p) { origin = p.originFile; });
  EXPECT_EQ(origin, OriginName(table));
  // The stored origin is OriginName of the path, which here includes the temporary folder's name.
  EXPECT_NE(origin.find('/'), std::string::npos);
}

}  // namespace
}  // namespace quorvel::memory
