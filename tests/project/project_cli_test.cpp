// The commands over a project, run as a script runs them: stats, check, find, replace and
// report over a folder of tables with their working files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "project_fixture.h"
#include "support/env_guard.h"
#include "support/run_process.h"

namespace quorvel {
namespace {

using test::FixtureTables;
using test::TempDir;
using Outcome = test::ProcessResult;

// Each test with a cache of its own, so that no test reads another's counts.
class ProjectCli : public ::testing::Test {
 protected:
  // Members are built in declaration order, so cache_ already exists when the guard points
  // XDG_CACHE_HOME at it. The guard keeps it there for the whole test, and the fixture tables are
  // then written into root_.
  ProjectCli() : cacheHome_("XDG_CACHE_HOME", cache_.path()) { test::WriteFixture(root_); }
  // Runs the command-line program as a separate process and captures its exit code and both output
  // streams.
  Outcome Run(const std::vector<std::string>& args, const test::ProcessOptions& options = {}) {
    return test::RunProcess(QUORVEL_CLI, args, options);
  }
  // Every file of the project and its bytes.
  std::map<std::string, std::string> Files() const {
    // Keyed by full path, so comparing two snapshots shows any file added, removed or changed.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_.path()))
      if (entry.is_regular_file()) files[entry.path().string()] = test::ReadAll(entry.path().string());
    return files;
  }

  // This must stay declared before cacheHome_, whose initializer reads cache_.path().
  TempDir cache_;
  test::EnvGuard cacheHome_;
  TempDir root_;
};

// Builds the keys in the order stats --json writes them. The test searches for it as one exact
// substring, so the order matters.
std::string CountsJson(std::size_t entries, std::size_t translated, std::size_t review,
                       std::size_t untranslated, std::size_t warnings, std::size_t words) {
  return "\"entries\": " + std::to_string(entries) + ", \"translated\": " + std::to_string(translated) +
         ", \"review\": " + std::to_string(review) + ", \"untranslated\": " + std::to_string(untranslated) +
         ", \"warnings\": " + std::to_string(warnings) + ", \"words\": " + std::to_string(words);
}

// The cells a report's row shows after its bar: entries, to review, untranslated, warnings, words.
std::string ReportCells(std::size_t entries, std::size_t review, std::size_t untranslated,
                        std::size_t warnings, std::size_t words) {
  std::string cells;
  for (const std::size_t n : {entries, review, untranslated, warnings, words})
    cells += "<td>" + std::to_string(n) + "</td>";
  return cells;
}

TEST_F(ProjectCli, StatsJsonAndTheReportGiveTheSameCountsPerTableAndInTotal) {
  const Outcome stats = Run({"stats", root_.path(), "--json"});
  ASSERT_EQ(stats.exitCode, 0) << stats.err;
  const Outcome report = Run({"report", root_.path(), "-o", root_.File("report.html"), "-q"});
  ASSERT_EQ(report.exitCode, 0) << report.err;
  const std::string page = test::ReadAll(root_.File("report.html"));

  // Indexed in CountsJson order: entries, translated, review, untranslated, warnings, words. The
  // report has no translated column, so its total row uses indices 0 and 2 to 5.
  std::size_t totals[6] = {};
  for (const test::FixtureTable& t : FixtureTables()) {
    SCOPED_TRACE(t.path);
    EXPECT_NE(stats.out.find(
                  "{\"path\": \"" + t.path + "\", " +
                  CountsJson(t.entries, t.translated, t.review, t.untranslated, t.warnings, t.words) + "}"),
              std::string::npos)
        << stats.out;
    const std::string name = t.path.substr(t.path.rfind('/') + 1);
    // Report rows show only the file name, the part after the last slash.
    const std::size_t row = page.find(">" + name + "</td>");
    ASSERT_NE(row, std::string::npos);
    // The cell search is kept within this row, so that cells from another row cannot match.
    const std::size_t rowEnd = page.find("</tr>", row);
    const std::string cells = ReportCells(t.entries, t.review, t.untranslated, t.warnings, t.words);
    EXPECT_NE(page.substr(row, rowEnd - row).find(cells), std::string::npos)
        << page.substr(row, rowEnd - row);
    const std::size_t values[] = {t.entries, t.translated, t.review, t.untranslated, t.warnings, t.words};
    for (int i = 0; i < 6; ++i) totals[i] += values[i];
  }
  EXPECT_NE(
      stats.out.find("\"total\": {" +
                     CountsJson(totals[0], totals[1], totals[2], totals[3], totals[4], totals[5]) + "}"),
      std::string::npos);
  // The project's own row sums every table.
  EXPECT_NE(page.find(ReportCells(totals[0], totals[2], totals[3], totals[4], totals[5])), std::string::npos);
  // The report must stand alone: no scripts and no link to load anything.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("http"), std::string::npos) << "nothing is fetched from elsewhere";

  // The plain lines say the same.
  const Outcome lines = Run({"stats", root_.path()});
  EXPECT_EQ(lines.exitCode, 0);
  // The columns are tab-separated in the JSON order. In both lines translated + untranslated
  // equals entries: 1 + 2 = 3 and 5 + 4 = 9.
  EXPECT_NE(lines.out.find("sub/c.std\t3\t1\t1\t2\t0\t5\n"), std::string::npos) << lines.out;
  EXPECT_NE(lines.out.find("total\t9\t5\t1\t4\t2\t9\n"), std::string::npos) << lines.out;
}

TEST_F(ProjectCli, AnUnreadableTableAndANonTableAreErrorRowsAndTheRestAreListed) {
  root_.Write("sub/locked.std", test::TableBuilder().Text("Secret").Build());
  root_.Write("notes.std", "not a string table\n");
  // Lets the unprivileged user walk the project and write its cache.
  ASSERT_EQ(::chmod(root_.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(cache_.path().c_str(), 0777), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_.path()))
    ASSERT_EQ(::chown(entry.path().c_str(), test::kUnprivilegedUser, test::kUnprivilegedUser), 0);
  // Mode 0 makes the table unreadable for its non-root owner.
  ASSERT_EQ(::chmod(root_.File("sub/locked.std").c_str(), 0), 0);
  test::ProcessOptions asUser;
  // Root ignores file modes, so when the test runs as root the child runs as the unprivileged
  // user.
  if (::geteuid() == 0) asUser.uid = test::kUnprivilegedUser;
  const Outcome r = Run({"stats", root_.path(), "--json"}, asUser);
  // Error rows make the exit code 1, yet every readable table is still listed.
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.out.find("{\"path\": \"sub/locked.std\", \"error\": \"Cannot open file"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Permission denied"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("{\"path\": \"notes.std\", \"error\": \""), std::string::npos) << r.out;
  for (const test::FixtureTable& t : FixtureTables())
    EXPECT_NE(r.out.find("{\"path\": \"" + t.path + "\", \"entries\": " + std::to_string(t.entries)),
              std::string::npos)
        << t.path;
  // The two error rows add nothing to the total, which stays at the fixture's 9 entries.
  EXPECT_NE(r.out.find("\"total\": {\"entries\": 9,"), std::string::npos);
}

TEST_F(ProjectCli, ReplaceDryRunWritesNothing) {
  const std::map<std::string, std::string> before = Files();
  // "legie" matches "Legie", so by default the search ignores case.
  const Outcome r = Run({"replace", root_.path(), "legie", "Legio", "--dry-run"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "sub/c.std:0: Tabor Legie \u2192 Tabor Legio\nWould replace 1 in 1 tables\n");
  // The dry run touches no table and no working file.
  EXPECT_EQ(Files(), before);
}

TEST_F(ProjectCli, ReplaceChangesOnlyTranslationsAndKeepsEachWorkingFileInStep) {
  // "Legion" stands in originals of two tables; only translations change.
  const Outcome r = Run({"replace", root_.path(), "e", "E", "--match-case", "--whole-words"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Replaced 0 in 0 tables\n");

  // "Legi" is only the start of "Legie", so a whole-word search finds nothing.
  const Outcome legion = Run({"replace", root_.path(), "Legi", "Legio", "--whole-words"});
  EXPECT_EQ(legion.out, "Replaced 0 in 0 tables\n") << "a part of a word is not a whole word";

  // Case-sensitive, so only lowercase 'a' in translations changes. The two entries lie in two
  // tables.
  const Outcome all = Run({"replace", root_.path(), "a", "A", "--match-case"});
  EXPECT_EQ(all.exitCode, 0) << all.err;
  EXPECT_NE(all.out.find("a.std:2: Lektvar %s \u2192 LektvAr %s\n"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("sub/c.std:0: Tabor Legie \u2192 TAbor Legie\n"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("Replaced 2 in 2 tables\n"), std::string::npos) << all.out;

  for (const test::FixtureTable& t : FixtureTables()) {
    SCOPED_TRACE(t.path);
    // Reopening from disk shows what the replace actually wrote to each table's working file.
    const working::TranslationDocument document = working::TranslationDocument::Open(root_.File(t.path));
    const TMainFile& table = document.Table();
    ASSERT_EQ(table.EntriesHeld(), t.originals.size());
    for (std::int32_t id = 0; id < static_cast<std::int32_t>(t.originals.size()); ++id) {
      EXPECT_EQ(table.EntryAt(id).ItemText, t.originals[static_cast<std::size_t>(id)])
          << "originals never change";
      const auto translation = t.translations.find(id);
      if (translation == t.translations.end()) {
        EXPECT_FALSE(table.IsTranslated(id));
        continue;
      }
      std::string want = translation->second;
      // The expected text is the fixture translation with the same 'a'-to-'A' replacement applied.
      for (char& c : want)
        if (c == 'a') c = 'A';
      EXPECT_EQ(table.GetFakeString(id), want);
      const bool toReview = std::find(t.toReview.begin(), t.toReview.end(), id) != t.toReview.end();
      EXPECT_EQ(table.NeedsReview(id), toReview) << "a replace does not review the entry";
    }
  }
}

TEST_F(ProjectCli, CheckFailsOnlyForFindingsAtOrAboveTheLevelAsked) {
  TempDir cosmetic;
  // This table has one cosmetic spacing warning and no other finding.
  test::WriteFixtureTable(cosmetic, FixtureTables()[1]);  // one spacing warning, nothing worse
  struct Case {
    std::string path;
    std::vector<std::string> options;
    int exitCode;
  };
  // A level fails the run only when a finding is at or above it. With no --fail-on, the cosmetic
  // warning already fails. "severe", which is not one of the three levels used here, ends with 2.
  const std::vector<Case> cases = {
      {cosmetic.path(), {"--fail-on", "critical"}, 0}, {cosmetic.path(), {"--fail-on", "functional"}, 0},
      {cosmetic.path(), {"--fail-on", "cosmetic"}, 1}, {cosmetic.path(), {}, 1},
      {root_.path(), {"--fail-on", "critical"}, 1},    {root_.path(), {"--fail-on", "severe"}, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"check", c.path};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome r = Run(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.path << " " << (c.options.empty() ? "" : c.options[1]) << "\n"
                                      << r.err;
  }
  // Plain output writes "warning" for both the critical and the cosmetic finding; only the JSON
  // shows the severity.
  const Outcome lines = Run({"check", root_.path()});
  EXPECT_EQ(lines.out,
            "a.std:2: warning: Placeholders: '%d' missing here; '%s' not in the original\n"
            "sub/b.std:1: warning: Spacing: starts with white space, the original does not\n");
  const Outcome json = Run({"check", root_.path(), "--json"});
  EXPECT_NE(json.out.find("{\"path\": \"a.std\", \"id\": 2, \"severity\": \"critical\""), std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("{\"path\": \"sub/b.std\", \"id\": 1, \"severity\": \"cosmetic\""),
            std::string::npos);
}

TEST_F(ProjectCli, FindSearchesEveryTableOfAFolder) {
  const Outcome r = Run({"find", root_.path(), "legie"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The columns are path, id, original and translation. The search finds "Legie" in the
  // translation.
  EXPECT_EQ(r.out, "sub/c.std\t0\tLegion camp\tTabor Legie\n");
  const Outcome originals = Run({"find", root_.path(), "LEGION", "--in", "original"});
  // Limited to originals and ignoring case, this matches an untranslated entry too, whose
  // translation column is empty.
  EXPECT_EQ(originals.out, "a.std\t1\tShield of Legion\t\nsub/c.std\t0\tLegion camp\tTabor Legie\n");
  // Exit code 1 means nothing was found.
  EXPECT_EQ(Run({"find", root_.path(), "dragon"}).exitCode, 1);

  const Outcome regex = Run({"find", root_.path(), "^(ano|ne)$", "--regex", "--in", "translation"});
  EXPECT_EQ(regex.out, "sub/b.std\t0\tYes\tAno\n") << regex.err;
  const Outcome oneTable = Run({"find", root_.File("a.std"), "%[ds]", "--regex"});
  // When a single table is given, the path column is left out.
  EXPECT_EQ(oneTable.out, "2\tPotion %d\tLektvar %s\n") << oneTable.err;
  const Outcome bad = Run({"find", root_.path(), "(", "--regex"});
  // A pattern that does not compile gives exit code 2 and a message on the error stream.
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("not a regular expression"), std::string::npos) << bad.err;
}

TEST_F(ProjectCli, ReplaceWithARegularExpressionUsesItsGroups) {
  // The groups swap two words. Only a translation made of exactly two word-character runs matches,
  // so "Lektvar %s" is left alone.
  const Outcome r = Run({"replace", root_.path(), "^(\\w+) (\\w+)$", "\\2 \\1", "--regex", "--match-case"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "sub/c.std:0: Tabor Legie \u2192 Legie Tabor\nReplaced 1 in 1 tables\n");
  const working::TranslationDocument document = working::TranslationDocument::Open(root_.File("sub/c.std"));
  EXPECT_EQ(document.Table().GetFakeString(0), "Legie Tabor");
  // The replace changes only the translation; the original text stays as it was.
  EXPECT_EQ(document.Table().EntryAt(0).ItemText, "Legion camp");
}

}  // namespace
}  // namespace quorvel
