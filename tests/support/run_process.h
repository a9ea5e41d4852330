// Runs a program and collects what it printed, for tests of the command-line tool.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace quorvel::test {

struct ProcessResult {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

struct ProcessOptions {
  // Ends the program with SIGALRM after this many seconds (0: never), so that a program that
  // would never stop fails its test instead of hanging it.
  unsigned timeoutSeconds = 0;
  // Runs the program as this user and group (when not -1), without supplementary groups.
  uid_t uid = static_cast<uid_t>(-1);
  // Runs the program in this folder when not empty.
  std::string cwd;
};

// Runs `program` with `args` (no shell), standard input from /dev/null.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

// The user the tests act as when they need one that root's privileges do not cover.
inline constexpr uid_t kUnprivilegedUser = 65534;

// Runs `body` in a forked child that has given up root for `uid` (user and group), and returns
// what `body` returned, or a text saying how the child failed.
std::string RunAsUser(uid_t uid, const std::function<std::string()>& body);

}  // namespace quorvel::test
