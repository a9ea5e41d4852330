// Runs a program and collects what it printed, for tests of the command-line tool.
#pragma once

#include <string>
#include <vector>

namespace quorvel::test {

struct ProcessResult {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs `program` with `args` (no shell), standard input from /dev/null, in the folder `cwd`
// when given.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd = {});

}  // namespace quorvel::test
