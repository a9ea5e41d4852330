// quorvel-cli memory, suggest, fill and consistency, run as a script runs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "exchange/xml_exchange.h"
#include "support/exchange_fixtures.h"
#include "support/run_process.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::RunProcess;

// The CLI path from the build, used for runs that do not go through Game::Run.
const std::string kCli = QUORVEL_CLI;

// Options for RunProcess with only a time limit set, in seconds.
test::ProcessOptions WithTimeout(unsigned seconds) {
  test::ProcessOptions options;
  options.timeoutSeconds = seconds;
  return options;
}

// A translated table the memory learns from, and a new table to translate with it.
struct Game {
  test::TempDir dir;
  // The database path lies in the game's temp folder; each test starts with a memory that holds
  // nothing yet.
  std::string memory = dir.File("memory.sqlite");
  std::string learnt, fresh;
  // menus.xml translates entries 0 to 2 and leaves entry 3 untranslated, so "memory add" on
  // menus.std learns exactly three pairs.
  Game() {
    learnt = dir.Write("menus.std", test::TableBuilder()
                                        .Text("New game")
                                        .Text("Open the old door")
                                        .Text("Sell the rusty\tsword")
                                        .Text("Untranslated here")
                                        .Build());
    dir.Write("menus.xml",
              test::Document("<block ID=\"0\"><Translation>Nov\xE1 hra</Translation></block>"
                             "<block ID=\"1\"><Translation>Otev\xF8i star\xE9 dve\xF8"
                             "e</Translation></block>"
                             "<block ID=\"2\"><Translation>Prodej rezav\xFD\tme\xE8</Translation></block>"));
    // Entry 3 resembles nothing learnt; it is what makes suggest exit with 1 and what stays
    // unfilled.
    fresh = dir.Write("quests.std", test::TableBuilder()
                                        .Text("Open the new door")  // one word of four differs
                                        .Text("New game")           // exactly known
                                        .Text("Sell the rusty\tsword")
                                        .Text("Nothing like it at all")
                                        .Build());
  }
  // Appends --memory so every command uses this game's database, with a 120-second limit on each
  // run.
  test::ProcessResult Run(std::vector<std::string> args) const {
    args.push_back("--memory");
    args.push_back(memory);
    return RunProcess(kCli, args, WithTimeout(120));
  }
};

// Adding the same table again yields 0 new pairs, so duplicates are not stored twice. Entry 0
// differs from "Open the old door" in one word of four, giving 75. A suggestion line holds the
// score, translation, original and origin as file:index. A tab inside a text is printed as \t, so
// the fields stay tab-separated.
TEST(CliMemory, LearnsATableThenSuggestsAndFills) {
  Game game;
  auto r = game.Run({"memory", "add", game.learnt});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "3 new pairs\n");
  EXPECT_EQ(game.Run({"memory", "add", game.learnt}).out, "0 new pairs\n");

  r = game.Run({"suggest", game.fresh, "0"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "75\tOtevři staré dveře\tOpen the old door\tmenus.std:1\n");
  r = game.Run({"suggest", game.fresh, "2"});
  EXPECT_EQ(r.out, "100\tProdej rezavý\\tmeč\tSell the rusty\\tsword\tmenus.std:2\n");
  r = game.Run({"suggest", game.fresh, "3"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, "");

  // Entry 2 is translated already by the XML given; only entry 1 is filled.
  const std::string given = game.dir.Write(
      "given.xml", test::Document("<block ID=\"2\"><Translation>Hotovo</Translation></block>"));
  const std::string out = game.dir.File("filled.xml");
  // Entry 0 scores only 75 and is not filled, and entry 2 already has a translation from
  // given.xml. The output then holds only entry 1, which is why loading it alone counts one
  // translation.
  r = game.Run({"fill", game.fresh, given, "-o", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Filled 1 entry\n");
  TMainFile check(game.fresh);
  LoadPatchesXML(check, out);
  EXPECT_EQ(check.TranslatedCount(), 1u);
  EXPECT_EQ(check.GetFakeString(1), "Nová hra");
}

// With --translation, a pair is forgotten only on an exact match, so "Nová" removes nothing and
// "Nová hra" removes one. Without it, the original alone selects the pairs. One of the three pairs
// remains. Language options on forget, and --translation on stats, are call mistakes (exit 2).
TEST(CliMemory, ForgetRemovesPairsAndSaysHowMany) {
  Game game;
  ASSERT_EQ(game.Run({"memory", "add", game.learnt}).exitCode, 0);
  auto r = game.Run({"memory", "forget", "New game", "--translation", "Nová"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "0 pairs forgotten\n");
  r = game.Run({"memory", "forget", "New game", "--translation", "Nová hra"});
  EXPECT_EQ(r.out, "1 pair forgotten\n");
  EXPECT_EQ(game.Run({"suggest", game.fresh, "1"}).exitCode, 1);
  r = game.Run({"memory", "forget", "Sell the rusty\tsword"});
  EXPECT_EQ(r.out, "1 pair forgotten\n");
  EXPECT_NE(game.Run({"memory", "stats"}).out.find("pairs: 1\n"), std::string::npos);
  EXPECT_EQ(game.Run({"memory", "forget", "x", "--source-lang", "en"}).exitCode, 2);
  EXPECT_EQ(game.Run({"memory", "stats", "--translation", "x"}).exitCode, 2);
}

// One pair the XML file cannot carry leaves the others to be written, and is counted.
TEST(CliMemory, FillLeavesOutWhatXmlCannotCarry) {
  Game game;
  const std::string po =
      game.dir.Write("bells.po",
                     "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                     "msgid \"New game\"\nmsgstr \"Nová hra\\a\"\n\n"
                     "msgid \"Nothing like it at all\"\nmsgstr \"Nic\"\n");
  ASSERT_EQ(game.Run({"memory", "add", po}).exitCode, 0);
  const std::string out = game.dir.File("filled.xml");
  const auto r = game.Run({"fill", game.fresh, "-o", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Filled 1 entry\n");
  EXPECT_EQ(r.err,
            "1 entry left out: the memory's translation holds control characters, which an XML file cannot "
            "carry\n");
  TMainFile check(game.fresh);
  LoadPatchesXML(check, out);
  EXPECT_EQ(check.GetFakeString(3), "Nic");
  EXPECT_FALSE(check.IsTranslated(1));
}

// The exported TMX must validate against the DTD given by QUORVEL_TMX_DTD. The later part needs
// po2tmx and is skipped without it. Only "Defeat the boss" is new, giving 4 pairs, yet stats
// counts 2 for quests.tmx. The already known pair is therefore also credited to that origin.
TEST(CliMemory, ExportsTmxAndLearnsTmxFromTranslateToolkit) {
  Game game;
  ASSERT_EQ(game.Run({"memory", "add", game.learnt}).exitCode, 0);
  const std::string tmx = game.dir.File("out.tmx");
  auto r = game.Run({"memory", "export", "-o", tmx, "--source-lang", "en", "--target-lang", "cs"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "3 pairs written\n");
  r = RunProcess("/usr/bin/xmllint", {"--nonet", "--noout", "--dtdvalid", QUORVEL_TMX_DTD, tmx});
  EXPECT_EQ(r.exitCode, 0) << r.err;

  if (::access("/usr/bin/po2tmx", X_OK) != 0) GTEST_SKIP() << "po2tmx (translate-toolkit) is not installed";
  const std::string po =
      game.dir.Write("quests.po",
                     "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                     "msgid \"Defeat the boss\"\nmsgstr \"Poraz bosse\"\n\n"
                     "msgid \"New game\"\nmsgstr \"Nová hra\"\n");
  const std::string fromPo = game.dir.File("quests.tmx");
  r = RunProcess("/usr/bin/po2tmx", {"-l", "cs", po, fromPo}, WithTimeout(120));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = game.Run({"memory", "add", fromPo});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "1 new pair\n");  // "New game" was known
  r = game.Run({"memory", "stats"});
  EXPECT_NE(r.out.find("pairs: 4\n"), std::string::npos) << r.out;
  // Each origin is named with its folder.
  EXPECT_NE(r.out.find("/quests.tmx: 2\n"), std::string::npos) << r.out;
}

// Only "Legion" has two translations: "Legie" at a:0 and b:3, and "Legion" at b:1. The locations
// of each translation share one line, separated by spaces. "Gold" and "Sword" agree everywhere and
// are not listed. A single consistent file exits with 0, and a missing file with 2.
TEST(CliMemory, ConsistencyListsExactlyTheOriginalsTranslatedTwoWays) {
  test::TempDir dir;
  const std::string a =
      dir.Write("a.std", test::TableBuilder().Text("Legion").Text("Sword").Text("Gold").Build());
  dir.Write("a.xml", test::Document("<block ID=\"0\"><Translation>Legie</Translation></block>"
                                    "<block ID=\"1\"><Translation>Me\xE8</Translation></block>"
                                    "<block ID=\"2\"><Translation>Zlato</Translation></block>"));
  const std::string b = dir.Write(
      "b.std", test::TableBuilder().Text("Gold").Text("Legion").Text("Sword").Text("Legion").Build());
  dir.Write("b.xml", test::Document("<block ID=\"0\"><Translation>Zlato</Translation></block>"
                                    "<block ID=\"1\"><Translation>Legion</Translation></block>"
                                    "<block ID=\"2\"><Translation>Me\xE8</Translation></block>"
                                    "<block ID=\"3\"><Translation>Legie</Translation></block>"));
  auto r = RunProcess(kCli, {"consistency", a, b});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, "Legion\n\tLegie\t" + a + ":0 " + b + ":3\n\tLegion\t" + b + ":1\n");
  EXPECT_EQ(r.err, "1 original translated in more than one way, in 2 files\n");

  r = RunProcess(kCli, {"consistency", a});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  r = RunProcess(kCli, {"consistency", dir.File("missing.std")});
  EXPECT_EQ(r.exitCode, 2);
}

// Both learn everything: the second waits for the first's write instead of failing.
TEST(CliMemory, TwoProcessesAddingAtOnceBothSucceedAndLoseNoPair) {
  test::TempDir dir;
  const std::string memory = dir.File("memory.sqlite");
  std::string first, second;
  for (int i = 0; i < 3000; ++i) {
    first += "<block ID=\"" + std::to_string(i) + "\"><Original>first " + std::to_string(i) +
             "</Original><Translation>prvn\xED " + std::to_string(i) + "</Translation></block>";
    second += "<block ID=\"" + std::to_string(i) + "\"><Original>second " + std::to_string(i) +
              "</Original><Translation>druh\xFD " + std::to_string(i) + "</Translation></block>";
  }
  const std::string files[2] = {dir.Write("first.xml", test::Document(first)),
                                dir.Write("second.xml", test::Document(second))};
  test::ProcessResult results[2];
  {
    std::thread a([&] {
      results[0] = RunProcess(kCli, {"memory", "add", files[0], "--memory", memory}, WithTimeout(300));
    });
    std::thread b([&] {
      results[1] = RunProcess(kCli, {"memory", "add", files[1], "--memory", memory}, WithTimeout(300));
    });
    a.join();
    b.join();
  }
  for (const test::ProcessResult& r : results) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "3000 new pairs\n");
  }
  const auto r = RunProcess(kCli, {"memory", "stats", "--memory", memory});
  EXPECT_NE(r.out.find("pairs: 6000\n"), std::string::npos) << r.out;
}

// Call mistakes exit with 2, including a non-numeric entry and entry 99 of a four-entry table. A
// missing input file exits with 1. Game::Run adds --memory to every case, so "memory stats -o"
// fails on -o alone. Each case must explain itself on stderr.
TEST(CliMemory, UsageErrorsAndFailures) {
  Game game;
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{"memory"}, 2},
      {{"memory", "forget"}, 2},
      {{"memory", "add"}, 2},
      {{"memory", "export"}, 2},
      {{"memory", "stats", "-o", "x.tmx"}, 2},
      {{"suggest", game.fresh}, 2},
      {{"suggest", game.fresh, "one"}, 2},
      {{"suggest", game.fresh, "99"}, 2},  // no such entry
      {{"fill", game.fresh}, 2},
      {{"memory", "add", game.dir.File("missing.xml")}, 1},
      {{"consistency"}, 2},
  };
  for (const Case& c : cases) {
    const auto r = game.Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode)
        << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "") << ": " << r.err;
    EXPECT_FALSE(r.err.empty());
  }
}

}  // namespace
}  // namespace quorvel
