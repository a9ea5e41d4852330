// The working file on the command line: status, and how every command opens a table through its
// document and saves it with its working file.
#include <cerrno>
#include <iostream>
#include <memory>
#include <string>

#include "cli/cli_common.h"
#include "cli/messages.h"
#include "search/stats.h"
#include "working/working_file.h"

namespace quorvel::cli {

// Takes the list by value, adds the two working-file flags (neither takes a value) and returns it.
std::vector<AcceptedOption> WithWorkingFileOptions(std::vector<AcceptedOption> accepted) {
  accepted.push_back({"--po", false});
  accepted.push_back({"--no-po", false});
  return accepted;
}

working::TranslationDocument OpenDocument(const Args& args, const std::string& path,
                                          const std::shared_ptr<const CodePage>& codePage,
                                          Progress& progress) {
  // The two flags contradict each other, so giving both is a usage error.
  if (args.Has("--po") && args.Has("--no-po")) throw UsageError("--po and --no-po exclude each other");
  working::DocumentOptions options;
  // The working file is read unless --no-po; --po changes only what SaveOptionsFor decides.
  options.workingFile = !args.Has("--no-po");
  options.codePage = codePage;
  options.onMessage = PrintLoadMessage;
  progress.SetLabel("Reading the working file");
  options.progress = progress.Callback();
  working::TranslationDocument document = working::TranslationDocument::Open(path, options);
  const working::WorkingFileState& state = document.WorkingFile();
  // An unreadable working file stops the command; a missing one (status None) does not, and the
  // table opens alone.
  if (state.status == working::WorkingFileStatus::Unreadable)
    throw working::WorkingFileUnreadable(state.path, state.error);
  if (state.counts.notInTable > 0) {
    // The progress line is cleared before writing to stderr, so the two do not share a line.
    progress.Clear();
    std::cerr << WorkingFileLeftOutText(state.path, state.counts.notInTable) << '\n';
  }
  return document;
}

working::DocumentSaveOptions SaveOptionsFor(const Args& args, const working::TranslationDocument& document,
                                            const TSaveOptions& save, Progress& progress) {
  working::DocumentSaveOptions options;
  // The working file is written unless --no-po; with --po it is always written, and otherwise only
  // when the table had one. For example, a table with no NAME.po and neither flag gives false.
  options.workingFile = !args.Has("--no-po") && (args.Has("--po") || document.WorkingFile().status !=
                                                                         working::WorkingFileStatus::None);
  options.toASCII = args.Has("--ascii");
  options.save = save;
  options.workingFileProgress = progress.Callback();
  return options;
}

// options is taken by value, so setting save.progress leaves the caller's copy untouched.
void SaveDocument(const working::TranslationDocument& document, const std::string& target,
                  working::DocumentSaveOptions options, Progress& progress) {
  progress.SetLabel("Saving");
  options.save.progress = progress.Callback();
  document.Save(target, options);
}

int RunStatus(const std::vector<std::string>& raw) {
  const Args args = ParseArgs(raw, {{"--list", false}, {"--codepage", true}});
  if (args.positional.empty() || args.positional.size() > 2)
    throw UsageError("status needs a TABLE and at most one working file");
  // 1 already means "something needs review", so a failure exits with 2.
  try {
    std::unique_ptr<TMainFile> opened;
    // With a PO file named, the table is opened bare, and only that file is applied, in place of
    // NAME.po.
    if (args.positional.size() == 2) {
      // A working file named on the command line is read in place of the one beside the table.
      opened = std::make_unique<TMainFile>(args.positional[0], PrintLoadMessage);
      const std::string& po = args.positional[1];
      working::OpenOptions options;
      options.codePage = CodePageOption(args);
      working::WorkingFileCounts counts;
      {
        // The progress object lives in this block and ends before the left-out count is written.
        Progress progress(args, "Reading the working file");
        options.progress = progress.Callback();
        counts = working::ApplyWorkingFile(*opened, po, options);
      }
      if (counts.notInTable > 0) std::cerr << WorkingFileLeftOutText(po, counts.notInTable) << '\n';
    } else {
      // The lambda keeps the progress object alive only while the document opens.
      working::TranslationDocument document = [&] {
        Progress progress(args, "Reading the working file");
        return OpenDocument(args, args.positional[0], CodePageOption(args), progress);
      }();
      // status is about the working file: a table without one is an error, not "all done".
      if (document.WorkingFile().status == working::WorkingFileStatus::None)
        throw FileError::CannotOpen(working::WorkingFilePath(args.positional[0]), ENOENT);
      // Release hands the table over, so both branches end with it held by opened.
      opened = document.Release();
    }
    const TMainFile& table = *opened;
    PrintStats(search::CountTable(table));
    if (args.Has("--list")) {
      std::string line;
      // Only entries flagged as needing review are printed, as ID, old English and new English.
      for (std::size_t id = 0; id < table.EntriesHeld(); ++id) {
        const auto i = static_cast<std::int32_t>(id);
        if (!table.NeedsReview(i)) continue;
        line = std::to_string(id);
        line += '\t';
        PutEscaped(line, table.ReviewOriginal(i));
        line += '\t';
        // The new English: the table's own text where it is kept beside the working file's.
        PutEscaped(line, table.HasTableText(i) ? table.TableText(i) : table.EntryAt(i).ItemText);
        line += '\n';
        std::cout << line;
      }
    }
    std::cout.flush();
    if (!std::cout) throw std::runtime_error("Cannot write the output");
    // Exits 1 when any entry needs review, whether or not --list printed them.
    return table.ReviewCount() > 0 ? kFailure : kOk;
  } catch (const UsageError&) {
    // Usage errors go on to main, which prints the hint and exits 2; other errors are printed here
    // and also exit 2.
    throw;
  } catch (const std::exception& e) {
    std::cerr << ErrorText(e) << '\n';
    return kUsage;
  }
}

}  // namespace quorvel::cli
