// The editor as a user starts it, with a table named on the command line. It runs as
// quorvel-first-row, the same editor that quits once the list has drawn the table's first row
// and fails at once, with the text, when it would show a message box.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "recovery/recovery.h"
#include "support/run_process.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::RunProcess;
using test::TableBuilder;
using test::TempDir;

// What the probe prints after restoring what it typed: the first translation holds a control
// character.
constexpr std::string_view kRestored = "prv\x02n\xC3\xAD\ndruh\xC3\xA1\nmodified\n";

// Points the editor's settings and recovery folder into `dir` for one test.
class ProbeEnvironment {
 public:
  explicit ProbeEnvironment(const TempDir& dir, const std::string& state = {}) {
    ::setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (state.empty() ? dir.File("state") : state).c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir.File("runtime").c_str(), 1);
  }
  ~ProbeEnvironment() {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) ::unsetenv(name);
  }
  ProbeEnvironment(const ProbeEnvironment&) = delete;
  ProbeEnvironment& operator=(const ProbeEnvironment&) = delete;
};

std::string SmallTable(const TempDir& dir) {
  return dir.Write("small.std", TableBuilder().Text("first").Text("second").Build());
}

struct StartCase {
  const char* name;
  std::vector<std::string> before;  // arguments before the table
};

void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.name;
}

class ProgramStart : public testing::TestWithParam<StartCase> {};

TEST_P(ProgramStart, OpensTheNamedTableAndDrawsItsFirstRow) {
  TempDir dir;
  std::vector<std::string> args = GetParam().before;
  args.push_back(SmallTable(dir));
  const auto result = RunProcess(QUORVEL_FIRST_ROW, args);
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Arguments, ProgramStart,
                         testing::Values(StartCase{"TableOnly", {}},
                                         // "fusion" is the value of a Qt option, not a table.
                                         StartCase{"QtOptionWithValueFirst", {"-style", "fusion"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Program, TableNamedWithARelativePathIsShownAndKeptAbsolute) {
  TempDir dir;
  SmallTable(dir);
  const auto result = RunProcess(QUORVEL_FIRST_ROW, {"small.std"}, {.cwd = dir.path()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The status bar's file panel, then the file the settings keep.
  EXPECT_EQ(result.out, "File - " + dir.File("small.std") + "\n" + dir.File("small.std") + "\n");
}

TEST(Program, TableThatFailsToOpenEndsWithTheErrorText) {
  TempDir dir;
  const auto result = RunProcess(QUORVEL_FIRST_ROW, {dir.File("missing.std")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("missing.std"), std::string::npos) << result.err;
}

// The editor is killed after edits and an autosave; started again on the same table, it offers
// the unsaved translations, and "Restore" brings them back.
TEST(Program, KilledEditorGetsItsTranslationsBack) {
  TempDir dir;
  const std::string table = SmallTable(dir);
  // Settings of this test's own, with an autosave one second after a change.
  dir.Write("config/Orvandel/Dungeon Siege 3 Quorvel.conf", "[%General]\nAutosaveSeconds=1\n");
  ::setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
  ::setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);

  const auto killed = RunProcess(QUORVEL_RECOVERY_PROBE, {"edit", table});
  EXPECT_EQ(killed.exitCode, -1) << "not killed: " << killed.err;
  const auto restored = RunProcess(QUORVEL_RECOVERY_PROBE, {"restore", table});
  EXPECT_EQ(restored.exitCode, 0) << restored.err;
  EXPECT_EQ(restored.out, kRestored);
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_STATE_HOME");
}

// SIGTERM: the work goes to a recovery file, the settings are written, and the editor ends by
// itself without asking.
TEST(Program, TerminatedEditorKeepsItsWorkAndSettings) {
  TempDir dir;
  const std::string table = SmallTable(dir);
  ::setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
  ::setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);
  const auto ended = RunProcess(QUORVEL_RECOVERY_PROBE, {"term", table});
  EXPECT_EQ(ended.exitCode, 0) << ended.err;
  const std::string settings = test::ReadAll(dir.File("config/Orvandel/Dungeon Siege 3 Quorvel.conf"));
  EXPECT_NE(settings.find("LastFile=" + table), std::string::npos) << settings;
  const auto restored = RunProcess(QUORVEL_RECOVERY_PROBE, {"restore", table});
  EXPECT_EQ(restored.exitCode, 0) << restored.err;
  EXPECT_EQ(restored.out, kRestored);
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_STATE_HOME");
}

// SIGTERM while the recovery folder cannot be made (a file stands where it should be): the work
// goes to the next place that takes it, and the next start offers it from there.
TEST(Program, TerminatedEditorWithItsRecoveryFolderBlockedKeepsItsWork) {
  TempDir dir;
  const std::string table = SmallTable(dir);
  const ProbeEnvironment environment(dir, dir.Write("blocked", "not a folder"));
  const auto ended = RunProcess(QUORVEL_RECOVERY_PROBE, {"term", table});
  EXPECT_EQ(ended.exitCode, 0) << ended.err;
  EXPECT_EQ(test::Names(dir.File("runtime/quorvel-recovery")).size(), 1u);
  const auto restored = RunProcess(QUORVEL_RECOVERY_PROBE, {"restore", table});
  EXPECT_EQ(restored.exitCode, 0) << restored.err;
  EXPECT_EQ(restored.out, kRestored);
}

// Two editors on one table: the second neither offers nor deletes the running first one's
// recovery file; once the first is killed, its work comes back.
TEST(Program, ASecondEditorLeavesTheRunningFirstOnesWorkAlone) {
  TempDir dir;
  const std::string table = SmallTable(dir);
  dir.Write("config/Orvandel/Dungeon Siege 3 Quorvel.conf", "[%General]\nAutosaveSeconds=1\n");
  const ProbeEnvironment environment(dir);
  test::ProcessResult first;
  test::ProcessOptions options;
  options.timeoutSeconds = 60;
  std::thread running([&] { first = RunProcess(QUORVEL_RECOVERY_PROBE, {"hold", table}, options); });
  const std::string folder = dir.File("state/quorvel/recovery");
  std::vector<std::string> files;
  for (int tries = 0; tries < 600 && files.empty(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (test::Exists(folder)) files = test::Names(folder);
  }
  ASSERT_EQ(files.size(), 1u);
  const recovery::FileInfo info = recovery::ReadInfo(folder + "/" + files[0]);

  const auto second = RunProcess(QUORVEL_RECOVERY_PROBE, {"restore", table});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.out, "\n\nunmodified\n") << "the running editor's work was offered";
  EXPECT_TRUE(test::Exists(info.file));

  ::kill(static_cast<pid_t>(info.owner.pid), SIGKILL);
  running.join();
  EXPECT_EQ(first.out, "written\n");
  const auto restored = RunProcess(QUORVEL_RECOVERY_PROBE, {"restore", table});
  EXPECT_EQ(restored.exitCode, 0) << restored.err;
  EXPECT_EQ(restored.out, kRestored);
}

}  // namespace
}  // namespace quorvel
