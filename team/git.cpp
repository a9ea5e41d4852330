/*
 * Runs git as a child process and collects its output, and uses it to set a clone up for team
 * work: a merge driver in the repository's config, a .gitattributes line sending *.po files to it,
 * and an exclude entry that keeps the conflicts file out of commits. RecordConflicts maintains
 * that file at the work tree's top, one tab-separated line per conflict, replacing the lines of
 * one path at a time.
 */
#include "team/git.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "model/atomic_file.h"
#include "model/model_errors.h"
#include "model/one_line.h"

namespace quorvel::team {

namespace {

std::string ReadFileOrEmpty(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteWhole(const std::string& path, std::string_view bytes) {
  AtomicFile file(path);
  // Only write and commit errors become FileError::CannotWrite with the path; errors from creating
  // the AtomicFile pass through unchanged.
  try {
    file.Write(bytes);
    file.Commit();
  } catch (const std::system_error& e) {
    throw FileError::CannotWrite(path, e.code().value());
  }
}

std::string TrimLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

bool HasLine(std::string_view text, std::string_view wanted) {
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    // Trailing CRs, spaces and tabs are ignored on the file's lines but leading ones are not:
    // "*.po merge=x \r" matches "*.po merge=x".
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    if (line == wanted) return true;
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return false;
}

// Adds `line` to the file at `path` (made when missing) unless it holds it already; whether it
// changed the file.
bool EnsureLine(const std::string& path, std::string_view line) {
  std::string text = ReadFileOrEmpty(path);
  if (HasLine(text, line)) return false;
  // A final line without a newline gets one, so the new line does not join it.
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  text.append(line).push_back('\n');
  WriteWhole(path, text);
  return true;
}

// The program's path quoted for the shell git runs drivers through.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    // Each quote closes the quoting, adds an escaped quote and reopens it: /opt/it's becomes
    // '/opt/it'\''s'.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

const char* PartName(ConflictPart part) {
  switch (part) {
    case ConflictPart::English:
      return "english";
    case ConflictPart::Note:
      return "note";
    case ConflictPart::Translation:
      // Translation, and any value outside the enum, fall through to "translation".
      break;
  }
  return "translation";
}

void AppendSide(std::string& out, const std::optional<std::string>& text) {
  // An absent side is written as the two characters \N.
  if (text)
    AppendOneLine(out, *text);
  else
    out += "\\N";
}

}  // namespace

GitError::GitError(GitErrorKind kind, std::string folder, std::string detail)
    : std::runtime_error(kind == GitErrorKind::Missing       ? "git cannot be run: " + detail
                         : kind == GitErrorKind::NotWorkTree ? folder + " is not in a git work tree"
                                                             : "git failed: " + detail),
      kind_(kind),
      folder_(std::move(folder)),
      detail_(std::move(detail)) {}

GitResult RunGit(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<std::string> all = {"git"};
  if (!folder.empty()) {
    all.emplace_back("-C");
    all.push_back(folder);
  }
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(all.size() + 1);
  // argv points into the strings of `all`, which stay alive until the spawn is done.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  int err[2];
  // O_CLOEXEC keeps the child from holding the original pipe ends; the dup2 copies on descriptors
  // 1 and 2 do not carry it.
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  if (::pipe2(err, O_CLOEXEC) != 0) {
    const int saved = errno;
    ::close(out[0]);
    ::close(out[1]);
    throw std::system_error(saved, std::generic_category(), "pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // git reads stdin from /dev/null, so it can never wait for input.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, "git", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (spawned != 0) {
    ::close(out[0]);
    ::close(err[0]);
    // posix_spawnp returns its error number instead of setting errno.
    throw GitError(GitErrorKind::Missing, folder, std::strerror(spawned));
  }
  GitResult result;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int openPipes = 2;
  char buffer[4096];
  // Both pipes are polled together, so a child that fills one pipe while the other stays empty
  // cannot deadlock the parent.
  while (openPipes > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --openPipes;
      }
    }
  }
  for (const pollfd& fd : fds)
    if (fd.fd >= 0) ::close(fd.fd);
  int status = 0;
  // waitpid is retried on EINTR before the status is read.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A shell that found no git reports 127; posix_spawnp may too, once the child has started.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && result.out.empty() && result.err.empty())
    throw GitError(GitErrorKind::Missing, folder, std::strerror(ENOENT));
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string WorkTreeTop(const std::string& folder) {
  const GitResult top = RunGit({"rev-parse", "--show-toplevel"}, folder);
  // A nonzero exit or empty output means `folder` is outside a work tree, and git's stderr becomes
  // the detail.
  if (top.status != 0 || TrimLineEnd(top.out).empty())
    throw GitError(GitErrorKind::NotWorkTree, folder, TrimLineEnd(top.err));
  return TrimLineEnd(top.out);
}

TeamSetup SetUpTeam(const std::string& folder, const std::string& program) {
  TeamSetup setup;
  setup.top = WorkTreeTop(folder);
  const std::string driverKey = std::string("merge.") + kDriverName;
  auto config = [&](const std::string& key, const std::string& value) {
    // Plain git config, run in `folder`, writes the repository's own config.
    const GitResult set = RunGit({"config", key, value}, folder);
    if (set.status != 0) throw GitError(GitErrorKind::Failed, folder, TrimLineEnd(set.err));
  };
  config(driverKey + ".name", "Quorvel: working files merged entry by entry");
  // git replaces %O, %A, %B and %P with the files of the ancestor, current and other versions and
  // with the path.
  config(driverKey + ".driver", ShellQuoted(program) + " merge-driver %O %A %B %P");
  // The attributes file goes in `folder` itself, which need not be the top.
  setup.attributes = folder + "/.gitattributes";
  setup.attributesChanged = EnsureLine(setup.attributes, std::string("*.po merge=") + kDriverName);
  // The list of conflicts is this clone's own: it never goes into a commit.
  const GitResult exclude = RunGit({"rev-parse", "--git-path", "info/exclude"}, setup.top);
  if (exclude.status != 0) throw GitError(GitErrorKind::Failed, folder, TrimLineEnd(exclude.err));
  std::string excludePath = TrimLineEnd(exclude.out);
  // --git-path may answer relative to the top, for example .git/info/exclude, so the answer is
  // joined to it.
  if (!excludePath.empty() && excludePath.front() != '/') excludePath = setup.top + "/" + excludePath;
  const std::string infoFolder = excludePath.substr(0, excludePath.rfind('/'));
  // Only the last folder level is made, and EEXIST is accepted.
  if (::mkdir(infoFolder.c_str(), 0777) != 0 && errno != EEXIST)
    throw FileError::CannotCreate(infoFolder, errno);
  EnsureLine(excludePath, std::string("/") + kConflictsFile);
  return setup;
}

void RecordConflicts(const std::string& top, const std::string& path,
                     const std::vector<MergeConflict>& conflicts) {
  const std::string file = top + "/" + kConflictsFile;
  const std::string old = ReadFileOrEmpty(file);
  std::string pathField;
  AppendOneLine(pathField, path);
  std::string text;
  for (std::string_view rest = old; !rest.empty();) {
    const std::size_t lf = rest.find('\n');
    const std::string_view line = rest.substr(0, lf);
    const std::size_t tab = line.find('\t');
    // Lines whose first field is this path are dropped, and so are empty lines; other lines keep
    // their order.
    if (!line.empty() && line.substr(0, tab) != pathField) text.append(line).push_back('\n');
    if (lf == std::string_view::npos) break;
    rest.remove_prefix(lf + 1);
  }
  for (const MergeConflict& conflict : conflicts) {
    text += pathField;
    text += '\t';
    AppendOneLine(text, conflict.key);
    text += '\t';
    text += PartName(conflict.part);
    text += '\t';
    AppendSide(text, conflict.mine);
    text += '\t';
    AppendSide(text, conflict.theirs);
    text += '\n';
  }
  // An unchanged file is not written; a file left empty is removed, and a file that is already
  // missing is accepted.
  if (text == old) return;
  if (text.empty()) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) throw FileError::CannotRemove(file, errno);
    return;
  }
  WriteWhole(file, text);
}

}  // namespace quorvel::team
