// The editor as a user starts it, with a table named on the command line. It runs as
// quorvel-first-row, the same editor that quits once the list has drawn the table's first row
// and fails at once, with the text, when it would show a message box.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::RunProcess;
using test::TableBuilder;
using test::TempDir;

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

TEST(Program, TableThatFailsToOpenEndsWithTheErrorText) {
  TempDir dir;
  const auto result = RunProcess(QUORVEL_FIRST_ROW, {dir.File("missing.std")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("missing.std"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace quorvel
