// A team of two on a local bare repository, through quorvel-cli and git as a translator runs
// them: the merge driver set up by `team init`, merges by entry on pull, `apply` after a pull,
// and one real conflict reported without markers.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/env_guard.h"
#include "support/exchange_fixtures.h"
#include "support/run_process.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::ReadAll;
using test::RunProcess;
using test::TempDir;
using Outcome = test::ProcessResult;

// Fixed paths, checked with access before use, so the tests skip or leave out steps where a tool
// is missing.
constexpr const char* kGit = "/usr/bin/git";
constexpr const char* kMsgfmt = "/usr/bin/msgfmt";

bool Runnable(const char* program) {
  return ::access(program, X_OK) == 0;
}

Outcome Cli(const std::vector<std::string>& args, const std::string& cwd = {}) {
  test::ProcessOptions options;
  options.cwd = cwd;
  // A 60-second alarm makes a hung command fail its test instead of blocking the run.
  options.timeoutSeconds = 60;
  return RunProcess(QUORVEL_CLI, args, options);
}

Outcome Git(const std::string& folder, const std::vector<std::string>& args) {
  // "-C folder" runs git as if started there, so the test never changes its own working folder.
  std::vector<std::string> all = {"-C", folder};
  all.insert(all.end(), args.begin(), args.end());
  test::ProcessOptions options;
  options.timeoutSeconds = 60;
  return RunProcess(kGit, all, options);
}

// The game's English table of ten entries, as each translator has it from the game.
std::string EnglishTable() {
  test::TableBuilder builder;
  // Entries get item ids 501 to 510, the numbers that conflict reports and msgctxt lines name
  // later.
  for (int i = 1; i <= 10; ++i) builder.Text("Line " + std::to_string(i), 500 + i);
  return builder.Build();
}

// An XML translation file giving entries [from, to] (1-based) the translation "WHO i".
std::string Translations(int from, int to, const std::string& who) {
  // XML IDs are 0-based: entry 3 gets ID "2" and, in the table, item id 503.
  std::string body;
  for (int i = from; i <= to; ++i)
    body += "<b ID=\"" + std::to_string(i - 1) + "\"><Original>Line " + std::to_string(i) +
            "</Original><Translation>" + who + " " + std::to_string(i) + "</Translation></b>";
  return test::Document(body);
}

// One translator's clone with the game's table in it.
struct Translator {
  std::string name;
  std::string folder;
  std::string Table() const { return folder + "/game.std"; }
  std::string WorkingFile() const { return folder + "/game.po"; }

  void Commit(const std::string& message) const {
    // "add -A" stages new, changed and deleted files alike, .gitattributes included.
    Outcome r = Git(folder, {"add", "-A"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = Git(folder, {"commit", "-q", "-m", message});
    // ASSERT in a void helper returns only from the helper; the test goes on but is still marked
    // failed.
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  }
  void Translate(int from, int to, const std::string& who, const TempDir& dir) const {
    const std::string xml = dir.Write(name + ".xml", Translations(from, to, who));
    // Import is expected to update the working file beside the table too, since only that file is
    // committed.
    const Outcome r = Cli({"import", Table(), xml});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
};

// "translated: N (P %)" and "to review: N" of `stats`.
std::string Stats(const Translator& t) {
  const Outcome r = Cli({"stats", t.Table()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out;
}

TEST(TeamOfTwo, TranslateSeparatelyThenConflictOnce) {
  if (!Runnable(kGit)) GTEST_SKIP() << "git is not installed";
  TempDir dir;
  // Nobody's own git configuration takes part.
  test::EnvGuard home("HOME", dir.path());
  // GIT_CONFIG_NOSYSTEM skips the system configuration and HOME hides the user's. Fixed author and
  // committer names let commits succeed without either.
  test::EnvGuard noSystem("GIT_CONFIG_NOSYSTEM", std::string("1"));
  test::EnvGuard authorName("GIT_AUTHOR_NAME", std::string("Translator"));
  test::EnvGuard authorMail("GIT_AUTHOR_EMAIL", std::string("t@example.org"));
  test::EnvGuard committerName("GIT_COMMITTER_NAME", std::string("Translator"));
  test::EnvGuard committerMail("GIT_COMMITTER_EMAIL", std::string("t@example.org"));

  const std::string origin = dir.File("origin.git");
  ASSERT_EQ(RunProcess(kGit, {"init", "-q", "--bare", origin}).exitCode, 0);
  // Pointing the bare repository's HEAD at main makes clones check out main whatever git's default
  // branch name is.
  ASSERT_EQ(Git(origin, {"symbolic-ref", "HEAD", "refs/heads/main"}).exitCode, 0);

  Translator ann{"ann", dir.File("ann")};
  Translator bob{"bob", dir.File("bob")};
  ASSERT_EQ(RunProcess(kGit, {"clone", "-q", origin, ann.folder}).exitCode, 0);
  // The clone of an empty repository has no branch yet, so main is created to match the origin's
  // HEAD.
  ASSERT_EQ(Git(ann.folder, {"checkout", "-q", "-b", "main"}).exitCode, 0);
  // Ann starts the project: the working file of the game's table, the attributes, and the
  // tables left out (each translator has the game's own).
  dir.Write("ann/game.std", EnglishTable());
  dir.Write("ann/.gitignore", "*.std\n");
  // "save --po" writes game.po beside the table, the file the team commits.
  Outcome r = Cli({"save", ann.Table(), "--po"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = Cli({"team", "init", ann.folder});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // team init is expected to write exactly this line, tying every .po file to the merge driver
  // named quorvel.
  EXPECT_EQ(ReadAll(ann.folder + "/.gitattributes"), "*.po merge=quorvel\n");
  // Running it again changes nothing.
  r = Cli({"team", "init", ann.folder});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadAll(ann.folder + "/.gitattributes"), "*.po merge=quorvel\n");
  ann.Commit("Start the translation");
  ASSERT_EQ(Git(ann.folder, {"push", "-q", "origin", "main"}).exitCode, 0);

  ASSERT_EQ(RunProcess(kGit, {"clone", "-q", origin, bob.folder}).exitCode, 0);
  dir.Write("bob/game.std", EnglishTable());
  r = Cli({"team", "init", bob.folder});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Apply rebuilds Bob's table from the committed working file, and an unchanged working file must
  // leave the work tree clean.
  r = Cli({"apply", bob.Table()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Git(bob.folder, {"status", "--porcelain"}).out, "") << "apply of an unchanged working file";

  // Ann translates entries 1-5, Bob 6-10, both commit, both push; Bob pulls first.
  ann.Translate(1, 5, "Ann", dir);
  ann.Commit("Translated 5 entries");
  bob.Translate(6, 10, "Bob", dir);
  bob.Commit("Translated 5 entries");
  ASSERT_EQ(Git(ann.folder, {"push", "-q", "origin", "main"}).exitCode, 0);
  // --no-rebase makes the pull a merge whatever pull.rebase says, and --no-edit keeps git from
  // opening an editor for the merge commit.
  r = Git(bob.folder, {"pull", "-q", "--no-rebase", "--no-edit", "origin", "main"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // Entries 1-5 and 6-10 do not overlap, so the driver merges game.po without writing a conflict
  // list.
  EXPECT_FALSE(test::Exists(bob.folder + "/.quorvel-conflicts"));
  ASSERT_EQ(Git(bob.folder, {"push", "-q", "origin", "main"}).exitCode, 0);
  r = Git(ann.folder, {"pull", "-q", "--no-rebase", "--no-edit", "origin", "main"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  for (const Translator* t : {&ann, &bob}) {
    SCOPED_TRACE(t->name);
    // After a pull only the working file changed; apply rebuilds each translator's table from it.
    r = Cli({"apply", t->Table()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string po = ReadAll(t->WorkingFile());
    for (int i = 1; i <= 10; ++i) {
      const std::string expected =
          "msgstr \"" + std::string(i <= 5 ? "Ann " : "Bob ") + std::to_string(i) + "\"";
      EXPECT_NE(po.find(expected), std::string::npos) << expected << "\n" << po;
    }
    const std::string stats = Stats(*t);
    EXPECT_NE(stats.find("translated: 10 (100 %)"), std::string::npos) << stats;
    EXPECT_NE(stats.find("to review: 0"), std::string::npos) << stats;
    // The table was rebuilt, so only the fingerprint of it in the header changed.
    const std::string diff = Git(t->folder, {"diff", "-U0", "--no-color", "game.po"}).out;
    std::size_t changed = 0;
    // Walks the diff line by line, skipping the "+++" and "---" file headers so only changed
    // content lines are counted.
    for (std::size_t at = 0; at < diff.size(); at = diff.find('\n', at) + 1) {
      if ((diff[at] == '+' || diff[at] == '-') && diff.compare(at + 1, 2, "++") != 0 &&
          diff.compare(at + 1, 2, "--") != 0) {
        ++changed;
        // Any changed line is expected to be the X-Quorvel-Table header: at most one removed and
        // one added line.
        EXPECT_EQ(diff.compare(at + 1, 17, "\"X-Quorvel-Table:"), 0) << diff;
      }
      // Stops at the last line, since npos + 1 would wrap to 0 and restart the walk.
      if (diff.find('\n', at) == std::string::npos) break;
    }
    EXPECT_LE(changed, 2u) << diff;
  }
  // Both clones hold the same translations, so they build the same table and write the same file.
  EXPECT_EQ(ReadAll(ann.WorkingFile()), ReadAll(bob.WorkingFile()));
  ann.Commit("Working file of the rebuilt table");
  bob.Commit("Working file of the rebuilt table");
  // Only Ann pushes here; Bob's commit of the same content meets hers at his next pull.
  ASSERT_EQ(Git(ann.folder, {"push", "-q", "origin", "main"}).exitCode, 0);

  // Both change entry 3 differently: one conflict, and the file stays a working file.
  const std::string annXml =
      dir.Write("ann3.xml", test::Document("<b ID=\"2\"><Original>Line 3</Original>"
                                           "<Translation>Ann's third</Translation></b>"));
  const std::string bobXml =
      dir.Write("bob3.xml", test::Document("<b ID=\"2\"><Original>Line 3</Original>"
                                           "<Translation>Bob's third</Translation></b>"));
  ASSERT_EQ(Cli({"import", ann.Table(), annXml}).exitCode, 0);
  ann.Commit("Translated 1 entry");
  ASSERT_EQ(Git(ann.folder, {"push", "-q", "origin", "main"}).exitCode, 0);
  ASSERT_EQ(Cli({"import", bob.Table(), bobXml}).exitCode, 0);
  bob.Commit("Translated 1 entry");
  // Both changed entry 3 from the same base, so the driver reports one conflict for item 503,
  // Bob's side as "mine".
  r = Git(bob.folder, {"pull", "-q", "--no-rebase", "--no-edit", "origin", "main"});
  EXPECT_NE(r.exitCode, 0) << "a conflict stops the merge for the translator to settle";
  EXPECT_NE(r.err.find("503: mine \"Bob's third\" theirs \"Ann's third\""), std::string::npos) << r.err;
  const std::string po = ReadAll(bob.WorkingFile());
  // No conflict markers are written: Bob's own text stays in place and Ann's other translations
  // are kept.
  EXPECT_EQ(po.find("<<<<<<<"), std::string::npos) << po;
  EXPECT_EQ(po.find(">>>>>>>"), std::string::npos) << po;
  EXPECT_NE(po.find("msgstr \"Bob's third\""), std::string::npos) << po;
  EXPECT_NE(po.find("msgstr \"Ann 1\""), std::string::npos) << po;
  // One tab-separated line per conflict: file, item id, field, mine and theirs.
  EXPECT_EQ(ReadAll(bob.folder + "/.quorvel-conflicts"),
            "game.po\t503\ttranslation\tBob's third\tAnn's third\n");
  // "!!" from status --ignored shows git ignores the list, so "add -A" will not commit it.
  EXPECT_EQ(Git(bob.folder, {"status", "--porcelain", "--ignored", ".quorvel-conflicts"}).out,
            "!! .quorvel-conflicts\n")
      << "the list stays out of commits";
  if (Runnable(kMsgfmt)) {
    // msgfmt -c checks that the file after the conflict is still valid PO; the check is left out
    // without msgfmt.
    r = RunProcess(kMsgfmt, {"-c", "-o", "/dev/null", bob.WorkingFile()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
  // The table still opens, with the one entry to review.
  r = Cli({"status", bob.Table(), "--list"});
  // Exit code 1 is expected while an entry waits for review, yet the table opens and lists it.
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.out.find("to review: 1"), std::string::npos) << r.out;
}

// A working file of the table above, every entry's English, some translated.
std::string WorkingFile(const std::vector<std::pair<int, std::string>>& translations) {
  // The header has no X-Quorvel-Table line. X-Quorvel-Key: ItemID declares entries keyed by the
  // msgctxt item id, which the merge command requires.
  std::string po =
      "msgid \"\"\nmsgstr \"\"\n\"Language: cs\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\"X-Quorvel-Key: ItemID\\n\"\n";
  for (int i = 1; i <= 10; ++i) {
    std::string translation;
    // The last pair for an entry wins; entries without one stay untranslated.
    for (const auto& [entry, text] : translations)
      if (entry == i) translation = text;
    po += "\nmsgctxt \"" + std::to_string(500 + i) + "\"\nmsgid \"Line " + std::to_string(i) +
          "\"\nmsgstr \"" + translation + "\"\n";
  }
  return po;
}

TEST(MergeCommand, ConflictsArePrintedAndPreferSettlesThem) {
  TempDir dir;
  const std::string base = dir.Write("base.po", WorkingFile({{1, "Jedna"}}));
  const std::string mine = dir.Write("mine.po", WorkingFile({{1, "Jedna\tmoje"}, {2, "Dva"}}));
  const std::string theirs = dir.Write("theirs.po", WorkingFile({{1, "Raz"}, {3, "Tri"}}));
  const std::string out = dir.File("out.po");
  // Entry 1 changed differently on both sides, giving one conflict; entries 2 and 3 changed on one
  // side only and are taken as they are.
  Outcome r = Cli({"merge", base, mine, theirs, "-o", out});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  // Conflicts go to standard output with PO escapes, so the tab shows as \t, and exit code 1 means
  // conflicts remain.
  EXPECT_EQ(r.out, "501: mine \"Jedna\\tmoje\" theirs \"Raz\"\n");
  EXPECT_NE(r.err.find("1 conflict"), std::string::npos) << r.err;
  std::string merged = ReadAll(out);
  // The conflicting entry keeps mine's text and is marked fuzzy for review.
  EXPECT_NE(merged.find("#, fuzzy\nmsgctxt \"501\"\nmsgid \"Line 1\"\nmsgstr \"Jedna\\tmoje\""),
            std::string::npos)
      << merged;
  EXPECT_NE(merged.find("msgstr \"Dva\""), std::string::npos);
  EXPECT_NE(merged.find("msgstr \"Tri\""), std::string::npos);

  for (const auto& [side, expected] : {std::pair{"theirs", "Raz"}, std::pair{"mine", "Jedna\\tmoje"}}) {
    SCOPED_TRACE(side);
    // With --prefer the chosen side wins, nothing is printed, the exit code is 0 and no fuzzy flag
    // remains.
    r = Cli({"merge", base, mine, theirs, "-o", out, "--prefer", side});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    merged = ReadAll(out);
    EXPECT_NE(merged.find("msgid \"Line 1\"\nmsgstr \"" + std::string(expected) + "\""), std::string::npos)
        << merged;
    EXPECT_EQ(merged.find("fuzzy"), std::string::npos) << merged;
  }
}

TEST(MergeCommand, BadInputIsAFailureAndWritesNothing) {
  TempDir dir;
  const std::string good = dir.Write("good.po", WorkingFile({}));
  const std::string markers = dir.Write("markers.po", WorkingFile({}) + "<<<<<<< HEAD\n");
  std::string positional = WorkingFile({});
  // Without the key header the file no longer declares ItemID keys, which merge is expected to
  // refuse.
  positional.replace(positional.find("\"X-Quorvel-Key: ItemID\\n\"\n"), 25, "");
  const std::string byPosition = dir.Write("position.po", positional);
  const std::string out = dir.File("out.po");
  struct Failure {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  };
  // Exit code 2 is expected for bad usage or input and 1 for apply without a working file. Each
  // message has to name the problem.
  const std::vector<Failure> failures = {
      {{"merge", good, good, markers, "-o", out}, 2, "markers.po:"},
      {{"merge", good, byPosition, good, "-o", out}, 2, "keys its entries by ItemID"},
      {{"merge", good, good, dir.File("none.po"), "-o", out}, 2, "none.po"},
      {{"merge", good, good, good}, 2, "-o OUT"},
      {{"merge", good, good, "-o", out}, 2, "BASE, MINE and THEIRS"},
      {{"merge", good, good, good, "-o", out, "--prefer", "both"}, 2, "mine or theirs"},
      {{"merge-driver", good, good}, 2, "%O %A %B"},
      {{"team"}, 2, "init FOLDER"},
      {{"apply"}, 2, "TABLE"},
      {{"apply", dir.File("game.std")}, 1, "game.po"},
  };
  for (const Failure& failure : failures) {
    std::string call;
    for (const std::string& arg : failure.args) call += arg + " ";
    SCOPED_TRACE(call);
    const Outcome r = Cli(failure.args);
    EXPECT_EQ(r.exitCode, failure.exitCode) << r.err;
    EXPECT_NE(r.err.find(failure.says), std::string::npos) << r.err;
    // No failing case may leave an output file behind, not even a partial one.
    EXPECT_FALSE(test::Exists(out));
  }
}

// Other PO files under the same attributes (a hand-made one without entry keys) merge as git
// merges text.
TEST(MergeCommand, TheDriverMergesOtherPoFilesAsText) {
  if (!Runnable(kGit)) GTEST_SKIP() << "git is not installed";
  TempDir dir;
  const std::string base = dir.Write(
      "base.po", "msgid \"a\"\nmsgstr \"\"\n\nmsgid \"b\"\nmsgstr \"\"\n\nmsgid \"c\"\nmsgstr \"\"\n");
  const std::string mine = dir.Write(
      "mine.po", "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"\"\n\nmsgid \"c\"\nmsgstr \"\"\n");
  const std::string theirs = dir.Write(
      "theirs.po", "msgid \"a\"\nmsgstr \"\"\n\nmsgid \"b\"\nmsgstr \"\"\n\nmsgid \"c\"\nmsgstr \"C\"\n");
  // Called as git calls a merge driver, with base, mine, theirs and the file's path; the result is
  // written over mine.
  Outcome r = Cli({"merge-driver", base, mine, theirs, "other.po"}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The file has no entry keys, so the driver falls back to a text merge and says so on standard
  // error.
  EXPECT_NE(r.err.find("other.po: not merged entry by entry"), std::string::npos) << r.err;
  EXPECT_EQ(ReadAll(mine),
            "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"\"\n\nmsgid \"c\"\nmsgstr \"C\"\n");
  dir.Write("theirs.po",
            "msgid \"a\"\nmsgstr \"Z\"\n\nmsgid \"b\"\nmsgstr \"\"\n\nmsgid \"c\"\nmsgstr \"\"\n");
  r = Cli({"merge-driver", base, mine, theirs, "other.po"}, dir.path());
  // Both sides now change entry "a" differently, so the text merge fails with exit code 1.
  EXPECT_EQ(r.exitCode, 1) << r.err;
}

TEST(TeamOfTwo, SetupOutsideAWorkTreeOrWithoutGitSaysSo) {
  TempDir dir;
  test::EnvGuard home("HOME", dir.path());
  if (Runnable(kGit)) {
    // GIT_CEILING_DIRECTORIES stops git's search for a repository at the temporary folder, so an
    // enclosing checkout cannot make it a work tree.
    test::EnvGuard ceiling("GIT_CEILING_DIRECTORIES", dir.path());
    const Outcome r = Cli({"team", "init", dir.path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("is not in a git work tree"), std::string::npos) << r.err;
  }
  // With a PATH that holds no git, the CLI cannot start git and is expected to write nothing.
  test::EnvGuard path("PATH", dir.File("nothing-here"));
  const Outcome r = Cli({"team", "init", dir.path()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("git cannot be run"), std::string::npos) << r.err;
  EXPECT_FALSE(test::Exists(dir.File(".gitattributes")));
}

}  // namespace
}  // namespace quorvel
