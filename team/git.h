// git, as the user already runs it: the `git` program with its arguments as a list (no shell),
// so that the user's remotes, keys, credential helpers and hooks work as they always do. A team
// keeps its working files in a git repository; this sets the repository up to merge them entry
// by entry, and keeps the list of entries a merge left in conflict for the editor.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "team/working_merge.h"

namespace quorvel::team {

struct GitResult {
  int status = -1;  // the exit status; -1 when git did not exit normally
  std::string out;
  std::string err;
};

enum class GitErrorKind {
  Missing,      // no `git` program could be started
  Failed,       // git ran and refused: `Detail()` is what it said
  NotWorkTree,  // the folder is not inside a git work tree
};

class GitError : public std::runtime_error {
 public:
  GitError(GitErrorKind kind, std::string folder, std::string detail);
  GitErrorKind Kind() const { return kind_; }
  const std::string& Folder() const { return folder_; }
  const std::string& Detail() const { return detail_; }

 private:
  GitErrorKind kind_;
  std::string folder_;
  std::string detail_;
};

// Runs `git ARGS...` in `folder` (the current folder when empty), standard input from
// /dev/null, and collects what it printed. Throws GitError(Missing) when git cannot be started.
GitResult RunGit(const std::vector<std::string>& args, const std::string& folder = {});

// The top of the git work tree holding `folder`. Throws GitError (NotWorkTree, Missing).
std::string WorkTreeTop(const std::string& folder);

// The name of the merge driver in git's configuration and in .gitattributes.
inline constexpr const char* kDriverName = "quorvel";
// The file at the top of the work tree listing the entries merges left in conflict.
inline constexpr const char* kConflictsFile = ".quorvel-conflicts";

struct TeamSetup {
  std::string top;         // the work tree's top
  std::string attributes;  // the .gitattributes file that names the driver
  bool attributesChanged = false;
};

// Sets up the git work tree holding `folder` to merge working files with this program:
// `merge.quorvel.driver` in the repository's configuration runs `program` (this program's path)
// as `merge-driver %O %A %B %P`; FOLDER/.gitattributes gains "*.po merge=quorvel" (kept as it
// was when it has the line); the conflicts file is left out of git's view in the repository's
// own exclude file. Running it again changes nothing. Throws GitError, FileError.
TeamSetup SetUpTeam(const std::string& folder, const std::string& program);

// Records in the conflicts file at `top` the conflicts a merge of `path` (as git names it,
// relative to the top) left, in place of those an earlier merge of it left; with none, only
// removes that path's lines, and the file when no line is left. One line per conflict:
// "PATH<TAB>KEY<TAB>PART<TAB>MINE<TAB>THEIRS", PART english, translation or note, the texts
// escaped as one line (model/one_line.h), "\N" for a side that removed the entry.
void RecordConflicts(const std::string& top, const std::string& path,
                     const std::vector<MergeConflict>& conflicts);

}  // namespace quorvel::team
