// Commands on one table: save and info.
#include <iostream>

#include "cli/cli_common.h"
#include "cli/loss_guard.h"

namespace quorvel::cli {

int RunSave(const std::vector<std::string>& raw) {
  Args args = ParseArgs(
      raw,
      WithWorkingFileOptions({{"-o", true}, {"--ascii", false}, {"--codepage", true}, {"--strict", false}}));
  if (args.positional.size() != 1) throw UsageError("save needs exactly one TABLE");
  const std::string& table = args.positional[0];
  TSaveOptions options;
  options.codePage = CodePageOption(args);
  Progress progress(args, "Reading the working file");
  const working::TranslationDocument document = OpenDocument(args, table, options.codePage, progress);
  // Without -o the table is written over itself.
  const std::string target = args.Value("-o", table);
  // Before must run ahead of Attach and the save: with --strict it throws before anything is
  // written, and without it it resets the counter that Attach then hooks into the save.
  LossGuard guard(args, options);
  guard.Before(document.Table(), target);
  guard.Attach(options);
  SaveDocument(document, target, SaveOptionsFor(args, document, options, progress), progress);
  // The progress line is cleared first, so that the loss warnings After prints start on a line of
  // their own.
  progress.Clear();
  guard.After();
  return kOk;
}

int RunInfo(const std::vector<std::string>& raw) {
  Args args = ParseArgs(raw, {});
  if (args.positional.size() != 1) throw UsageError("info needs exactly one TABLE");
  // A damaged table is reported as it loads; what could be read is still shown.
  bool damaged = false;
  // Each load message is printed and marks the table damaged; loading goes on, so the header is
  // still printed below.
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
  // Exits 1 when any load message came, even though the fields were shown.
  return damaged ? kFailure : kOk;
}

}  // namespace quorvel::cli
