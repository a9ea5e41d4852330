// The working file on the command line: status, and what --po adds to the commands that save.
#include <iostream>
#include <string>

#include "cli/cli_common.h"
#include "cli/messages.h"
#include "search/stats.h"
#include "working/working_file.h"

namespace quorvel::cli {

void ApplyWorkingFileIfAny(TMainFile& table, const std::shared_ptr<const CodePage>& codePage,
                           Progress& progress) {
  progress.SetLabel("Reading the working file");
  working::OpenOptions options;
  options.codePage = codePage;
  options.progress = progress.Callback();
  const std::optional<working::WorkingFileCounts> counts = working::ApplyWorkingFileBeside(table, options);
  if (counts && counts->notInTable > 0) {
    progress.Clear();
    std::cerr << working::WorkingFilePath(table.FileName()) << ": " << counts->notInTable
              << " entries are not in the table and were left out\n";
  }
}

void WriteWorkingFileFor(const TMainFile& table, const std::string& target, Progress& progress) {
  progress.SetLabel("Writing the working file");
  working::WriteOptions options;
  options.progress = progress.Callback();
  working::WriteWorkingFile(table, working::WorkingFilePath(target), options);
}

int RunStatus(const std::vector<std::string>& raw) {
  const Args args = ParseArgs(raw, {{"--list", false}, {"--codepage", true}});
  if (args.positional.empty() || args.positional.size() > 2)
    throw UsageError("status needs a TABLE and at most one working file");
  // 1 already means "something needs review", so a failure exits with 2.
  try {
    TMainFile table = LoadTable(args.positional[0]);
    const std::string po =
        args.positional.size() == 2 ? args.positional[1] : working::WorkingFilePath(args.positional[0]);
    working::OpenOptions options;
    options.codePage = CodePageOption(args);
    working::WorkingFileCounts counts;
    {
      Progress progress(args, "Reading the working file");
      options.progress = progress.Callback();
      counts = working::ApplyWorkingFile(table, po, options);
    }
    if (counts.notInTable > 0)
      std::cerr << po << ": " << counts.notInTable << " entries are not in the table and were left out\n";
    PrintStats(search::CountTable(table));
    if (args.Has("--list")) {
      std::string line;
      for (std::size_t id = 0; id < table.EntriesHeld(); ++id) {
        const auto i = static_cast<std::int32_t>(id);
        if (!table.NeedsReview(i)) continue;
        line = std::to_string(id);
        line += '\t';
        PutEscaped(line, table.ReviewOriginal(i));
        line += '\t';
        PutEscaped(line, table.EntryAt(i).ItemText);
        line += '\n';
        std::cout << line;
      }
    }
    std::cout.flush();
    if (!std::cout) throw std::runtime_error("Cannot write the output");
    return table.ReviewCount() > 0 ? kFailure : kOk;
  } catch (const UsageError&) {
    throw;
  } catch (const std::exception& e) {
    std::cerr << ErrorText(e) << '\n';
    return kUsage;
  }
}

}  // namespace quorvel::cli
