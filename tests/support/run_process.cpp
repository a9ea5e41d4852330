/*
 * Runs code for the tests in a forked child. RunProcess redirects the child's output into files of
 * a TempDir, execs the program and reads the files back once the child is waited for. The child
 * can have a working folder, another user and an alarm. RunAsUser instead runs a function in the
 * child after it changes to another user, and returns the function's text through a pipe. Both
 * rely on BecomeUser, which fails without the privilege to change ids.
 */
#include "support/run_process.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "support/temp_dir.h"

namespace quorvel::test {

namespace {
bool BecomeUser(uid_t uid) {
  // Groups are dropped and changed before the user, since once setresuid gives up root the process
  // may no longer change its groups.
  return ::setgroups(0, nullptr) == 0 && ::setresgid(uid, uid, uid) == 0 && ::setresuid(uid, uid, uid) == 0;
}
}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
  TempDir dir;
  // Files instead of pipes let the parent just wait and then read, so a child with much output
  // cannot block on a full pipe.
  const std::string outPath = dir.File("out"), errPath = dir.File("err");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // Exit code 126 marks a failed setup in the child; 127 after execv means the program could not
    // be started.
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    if (options.uid != static_cast<uid_t>(-1) && !BecomeUser(options.uid)) ::_exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The alarm outlives exec.
    if (options.timeoutSeconds > 0) ::alarm(options.timeoutSeconds);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ProcessResult result;
  // A child ended by a signal, such as SIGALRM from the alarm, gives -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadAll(outPath);
  result.err = ReadAll(errPath);
  return result;
}

std::string RunAsUser(uid_t uid, const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(fds[0]);
    // The child cannot throw back to the parent, so a failed switch of user is reported as text
    // instead.
    std::string answer = BecomeUser(uid) ? body() : "<could not become the user>";
    for (std::size_t done = 0; done < answer.size();) {
      const ssize_t n = ::write(fds[1], answer.data() + done, answer.size() - done);
      // On a write error the parent receives only what was written so far.
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string answer;
  char buffer[4096];
  // Reads until end of file, which comes only when every write end is closed: the parent's above
  // and the child's on exit.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    answer.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal may have written part of its answer, so that text is discarded.
  if (!WIFEXITED(status)) return "<the child did not exit normally>";
  return answer;
}

}  // namespace quorvel::test
