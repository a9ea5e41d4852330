/*
 * Carries out the team commands: merging two working files, acting as git's merge driver, setting
 * a work tree up for that driver, and bringing tables up to date with their working files.
 * RunMerge and RunMergeDriver both go through team::MergeWorkingFiles. RunMerge writes to -o and
 * exits 2 on any failure. RunMergeDriver writes the result into MINE, falls back to git's plain
 * text merge for a file that cannot be merged entry by entry, and lists the conflicts at the top
 * of the work tree. RunTeam registers this program's own path as the driver, and RunApply opens
 * each table without its working file, then takes NAME.po as it stands and saves both.
 */
#include "cli/cmd_team.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "cli/cli_common.h"
#include "cli/messages.h"
#include "exchange/po_file.h"
#include "team/apply.h"
#include "team/git.h"
#include "team/working_merge.h"
#include "working/working_file.h"

namespace quorvel::cli {

namespace {

// Without --prefer, conflicts stay unsettled; the value must be exactly "mine" or "theirs".
team::Prefer PreferOption(const Args& args) {
  if (!args.Has("--prefer")) return team::Prefer::None;
  const std::string side = args.Value("--prefer");
  if (side == "mine") return team::Prefer::Mine;
  if (side == "theirs") return team::Prefer::Theirs;
  throw UsageError("--prefer takes mine or theirs, not '" + side + "'");
}

// This program's own path, for git to run it as the merge driver whatever PATH holds then.
std::string OwnPath() {
  // readlink fills at most the buffer's size, adds no terminating NUL and returns the byte count,
  // so the string is cut to that count afterwards.
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  // A count equal to the buffer's size may be a truncated path, so that case, like an error, falls
  // back to the bare program name.
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return "quorvel-cli";
  path.resize(static_cast<std::size_t>(n));
  return path;
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  // stat follows symbolic links; a missing path or a directory gives false.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A PO file that is not a working file (no entry keys, or keys of another kind) merges as git
// would merge any text, conflict markers included; mine is left as it was when even that fails.
int MergeAsText(const std::string& base, const std::string& mine, const std::string& theirs,
                const std::string& path, const std::string& why) {
  std::cerr << path << ": not merged entry by entry (" << why << "); merged as text\n";
  // git merge-file writes its result into its first file, here mine, labelling the sides mine,
  // base and theirs; it returns 0 for a clean merge and nonzero for conflicts or an error.
  const team::GitResult text =
      team::RunGit({"merge-file", "-L", "mine", "-L", "base", "-L", "theirs", mine, base, theirs});
  std::cerr << text.err;
  // A nonzero status exits 1, which makes git keep the path unmerged.
  return text.status == 0 ? kOk : kFailure;
}

}  // namespace

int RunMerge(const std::vector<std::string>& raw) {
  const Args args = ParseArgs(raw, {{"-o", true}, {"--prefer", true}});
  if (args.positional.size() != 3) throw UsageError("merge needs BASE, MINE and THEIRS");
  if (!args.Has("-o")) throw UsageError("merge needs -o OUT, the file to write");
  team::MergeOptions options;
  options.prefer = PreferOption(args);
  // A conflict already exits with 1, so a failure exits with 2.
  try {
    // The output named by -o may be MINE itself.
    const team::MergeResult result = team::MergeWorkingFiles(args.positional[0], args.positional[1],
                                                             args.positional[2], args.Value("-o"), options);
    for (const team::MergeConflict& conflict : result.conflicts)
      std::cout << MergeConflictText(conflict) << '\n';
    if (!args.Has("-q")) std::cerr << MergeSummaryText(result) << '\n';
    // Conflicts exit 1 after OUT has been written; a clean merge exits 0.
    return result.conflicts.empty() ? kOk : kFailure;
  } catch (const std::exception& e) {
    std::cerr << ErrorText(e) << '\n';
    // Any thrown error exits 2, so a failure is never mistaken for conflicts; usage errors thrown
    // before the try reach main, which also returns 2.
    return kUsage;
  }
}

int RunMergeDriver(const std::vector<std::string>& raw) {
  const Args args = ParseArgs(raw, {});
  if (args.positional.size() != 3 && args.positional.size() != 4)
    throw UsageError("merge-driver needs %O %A %B and optionally %P, as git passes them");
  const std::string& base = args.positional[0];
  const std::string& mine = args.positional[1];
  const std::string& theirs = args.positional[2];
  // git passes %P as the fourth argument; without it, MINE's own path names the file in messages
  // and in the conflict list.
  const std::string path = args.positional.size() == 4 ? args.positional[3] : mine;
  team::MergeResult result;
  try {
    // The result goes into MINE, the file git reads back from a driver.
    result = team::MergeWorkingFiles(base, mine, theirs, mine);
  } catch (const PoError& e) {
    // Only PO and key errors fall back to the text merge; any other error reaches main and exits
    // 1, which leaves the path unmerged.
    return MergeAsText(base, mine, theirs, path, ErrorText(e));
  } catch (const team::KeyMismatch& e) {
    return MergeAsText(base, mine, theirs, path, ErrorText(e));
  }
  // git runs its drivers at the top of the work tree; outside one, the list goes where we stand.
  std::string top = ".";
  try {
    // A GitError leaves top at "." and is otherwise ignored.
    top = team::WorkTreeTop(".");
  } catch (const team::GitError&) {
  }
  team::RecordConflicts(top, path, result.conflicts);
  for (const team::MergeConflict& conflict : result.conflicts)
    std::cerr << path << ": " << MergeConflictText(conflict) << '\n';
  if (!result.conflicts.empty())
    std::cerr << path << ": " << MergeSummaryText(result)
              << "; the entries are marked for review and listed in " << top << "/" << team::kConflictsFile
              << '\n';
  // Conflicts exit 1 even though MINE holds a valid merged file, so git keeps the path unmerged
  // for the user to settle.
  return result.conflicts.empty() ? kOk : kFailure;
}

int RunTeam(const std::vector<std::string>& raw) {
  const Args args = ParseArgs(raw, {});
  // init is the only subcommand, and it takes exactly one folder.
  if (args.positional.size() != 2 || args.positional[0] != "init") throw UsageError("team needs init FOLDER");
  const team::TeamSetup setup = team::SetUpTeam(args.positional[1], OwnPath());
  if (!args.Has("-q")) {
    std::cerr << "Working files (*.po) in " << setup.top << " now merge entry by entry";
    // The reminder to commit appears only when SetUpTeam changed the attributes file.
    std::cerr << (setup.attributesChanged ? "; commit " + setup.attributes + " for the whole team\n" : "\n");
  }
  return kOk;
}

int RunApply(const std::vector<std::string>& raw) {
  const Args args = ParseArgs(raw, {{"--ascii", false}, {"--codepage", true}});
  if (args.positional.empty()) throw UsageError("apply needs at least one TABLE");
  TSaveOptions save;
  save.codePage = CodePageOption(args);
  for (const std::string& table : args.positional) {
    const std::string poPath = working::WorkingFilePath(table);
    // A missing working file stops the loop with an error naming the .po path; tables earlier in
    // the list have already been saved.
    if (!IsRegularFile(poPath)) throw FileError::CannotOpen(poPath, ENOENT);
    Progress progress(args, "Applying the working file");
    working::DocumentOptions open;
    // The document must not read NAME.po its usual way, because ApplyAsItStands takes it next, as
    // it stands.
    open.workingFile = false;  // applied below, as it stands
    open.codePage = save.codePage;
    open.onMessage = PrintLoadMessage;
    working::TranslationDocument document = working::TranslationDocument::Open(table, open);
    working::OpenOptions apply;
    apply.codePage = save.codePage;
    apply.progress = progress.Callback();
    const working::WorkingFileCounts counts = team::ApplyAsItStands(document.Table(), poPath, apply);
    working::DocumentSaveOptions options;
    // The table and its working file are both written.
    options.workingFile = true;
    options.toASCII = args.Has("--ascii");
    options.save = save;
    options.workingFileProgress = progress.Callback();
    SaveDocument(document, table, options, progress);
    progress.Clear();
    if (!args.Has("-q")) std::cerr << table << ": " << WorkingFileText(counts) << '\n';
    // Entries the working file holds but the table lacks are reported even with -q.
    if (counts.notInTable > 0) std::cerr << WorkingFileLeftOutText(poPath, counts.notInTable) << '\n';
  }
  return kOk;
}

}  // namespace quorvel::cli
