// Commands on one table: save and info.
#include <iostream>

#include "cli/cli_common.h"

namespace quorvel::cli {

int RunSave(const std::vector<std::string>& raw) {
  Args args = ParseArgs(raw, {{"-o", true}, {"--ascii", false}, {"--codepage", true}});
  if (args.positional.size() != 1) throw UsageError("save needs exactly one TABLE");
  const std::string& table = args.positional[0];
  TSaveOptions options;
  options.codePage = CodePageOption(args);
  TMainFile file = LoadTable(table);
  Progress progress(args, "Saving");
  options.progress = progress.Callback();
  file.SaveFile(args.Value("-o", table), args.Has("--ascii"), options);
  return kOk;
}

int RunInfo(const std::vector<std::string>& raw) {
  Args args = ParseArgs(raw, {});
  if (args.positional.size() != 1) throw UsageError("info needs exactly one TABLE");
  // A damaged table is reported as it loads; what could be read is still shown.
  bool damaged = false;
  TMainFile file(args.positional[0], [&damaged](const std::string& message) {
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
