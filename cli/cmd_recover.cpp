// recover: the editor's recovery files of a table, listed, or put back into the table.
#include <iostream>

#include "cli/cli_common.h"
#include "cli/loss_guard.h"
#include "model/canonical_path.h"
#include "recovery/recovery.h"

namespace quorvel::cli {

int RunRecover(const std::vector<std::string>& raw) {
  Args args = ParseArgs(
      raw,
      WithWorkingFileOptions({{"-o", true}, {"--ascii", false}, {"--codepage", true}, {"--strict", false}}));
  if (args.positional.empty() || args.positional.size() > 2)
    throw UsageError("recover needs a TABLE and at most one recovery file");
  const std::string& tablePath = args.positional[0];
  if (args.positional.size() == 1) {
    // Any name of the table finds its files: the editor wrote the name it had opened.
    const std::string table = NormalAbsolutePath(tablePath);
    const recovery::Stamp now = recovery::StampOf(table);
    for (const recovery::FileInfo& info : recovery::FindEverywhere(table)) {
      const bool unchanged = info.stamp.size == now.size && info.stamp.mtimeNs == now.mtimeNs;
      std::cout << info.file << '\t' << info.writtenAt << '\t' << info.entries << '\t'
                << (unchanged ? "unchanged" : "changed") << '\n';
    }
    return kOk;
  }

  TSaveOptions options;
  options.codePage = CodePageOption(args);
  const std::string& recoveryFile = args.positional[1];
  Progress progress(args, "Restoring");
  // The editor's translations were made over the English its working file brought back.
  working::TranslationDocument document = OpenDocument(args, tablePath, options.codePage, progress);
  TMainFile& table = document.Table();
  progress.SetLabel("Restoring");
  const recovery::RestoreResult result = recovery::Restore(table, recoveryFile, progress.Callback());
  const std::string target = args.Value("-o", tablePath);
  LossGuard guard(args, options);
  guard.Before(table, target);
  guard.Attach(options);
  SaveDocument(document, target, SaveOptionsFor(args, document, options, progress), progress);
  progress.Clear();
  guard.After();
  // Saved: the recovery file keeps only what fit nowhere.
  recovery::KeepOnlyUnmatched(recoveryFile, table);
  std::cout << result.restored << " restored, " << result.unmatched << " kept in the recovery file\n";
  for (const std::int32_t id : result.originalChanged)
    std::cout << tablePath << ':' << id << ": review: the original has changed since it was translated\n";
  return kOk;
}

}  // namespace quorvel::cli
