// The program `quorvel` as a user starts it: the small launcher that starts reading the table and
// then loads the editor module beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "run_process.h"
#include "table_builder.h"
#include "temp_dir.h"

namespace quorvel {
namespace {

using test::RunProcess;
using test::TableBuilder;
using test::TempDir;

std::string SmallTable(const TempDir& dir) {
  return dir.Write("small.std", TableBuilder().Text("first").Text("second").Build());
}

// Each case ends with the first row drawn; a table that failed to open would leave an error box
// up, and the run would hit the test's time limit instead.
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
  args.push_back("--quit-after-first-row");
  args.push_back(SmallTable(dir));
  const auto result = RunProcess(QUORVEL_PROGRAM, args);
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ProgramStart,
    testing::Values(StartCase{"TableOnly", {}},
                    // The launcher cannot tell that "fusion" is the value of a Qt option and
                    // starts reading it as a table; the editor must open the real one instead.
                    StartCase{"QtOptionWithValueFirst", {"-style", "fusion"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Program, WithoutTheEditorModuleSaysSoAndFails) {
  TempDir dir;
  const std::string copy = dir.File("quorvel");
  std::filesystem::copy_file(QUORVEL_PROGRAM, copy);
  ASSERT_EQ(::chmod(copy.c_str(), 0755), 0);
  const auto result = RunProcess(copy, {SmallTable(dir)});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("quorvel: cannot load the editor"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("libquorvel-editor.so"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace quorvel
