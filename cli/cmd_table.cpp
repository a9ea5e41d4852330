// Commands on one table: save and info.
#include <iostream>

#include "cli/cli_common.h"
#include "cli/loss_guard.h"

namespace quorvel::cli {

int RunSave(const std::vector<std::string>& raw) {
  Args args = ParseArgs(
      raw, {{"-o", true}, {"--ascii", false}, {"--codepage", true}, {"--strict", false}, {"--po", false}});
  if (args.positional.size() != 1) throw UsageError("save needs exactly one TABLE");
  const std::string& table = args.positional[0];
  TSaveOptions options;
  options.codePage = CodePageOption(args);
  TMainFile file = LoadTable(table);
  const std::string target = args.Value("-o", table);
  const bool workingFile = args.Has("--po");
  if (workingFile) {
    Progress progress(args, "Reading the working file");
    ApplyWorkingFileIfAny(file, options.codePage, progress);
  }
  LossGuard guard(args, options);
  guard.Before(file, target);
  guard.Attach(options);
  {
    Progress progress(args, "Saving");
    if (workingFile) WriteWorkingFileFor(file, target, progress);
    progress.SetLabel("Saving");
    options.progress = progress.Callback();
    file.SaveFile(target, args.Has("--ascii"), options);
  }
  guard.After();
  return kOk;
}

int RunInfo(const std::vector<std::string>& raw) {
  Args args = ParseArgs(raw, {});
  if (args.positional.size() != 1) throw UsageError("info needs exactly one TABLE");
  // A damaged table is reported as it loads; what could be read is still shown.
  bool damaged = false;
  TMainFile file(args.positional[0], [&damaged](const ModelMessage& message) {
    PrintLoadMessage(message);
    damaged = true;
  });
  const TMainHeader& header = file.Header();
  std::cout << "file: " << file.FileName() << '\n'
            << "version: " << header.Version << '\n'
            << "unk01: " << header.Unk01 << '\n'
            << "item count: " << header.ItemCount << '\n'
            << "entries: " << file.EntriesHeld() << '\n'
            << "size: " << file.FileSize() << '\n';
  return damaged ? kFailure : kOk;
}

}  // namespace quorvel::cli
