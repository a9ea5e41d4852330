// What a command that writes tables does when a save loses characters or writes translations
// whose placeholders differ from the original's: a warning line on stderr for each, or with
// --strict a failure before anything of that table is written.
#pragma once

#include <memory>
#include <string>

#include "checks/checks.h"
#include "checks/save_placeholders.h"
#include "cli/cli_common.h"

namespace quorvel::cli {

class LossGuard {
 public:
  // `options` carries the code page the saves use; --ascii and --strict are read from `args`.
  LossGuard(const Args& args, const TSaveOptions& options);

  // Before saving `file` to `target`. With --strict, throws when the save would lose characters
  // or write mismatched placeholders, so that nothing is written; without it, starts counting
  // for this table.
  void Before(const TMainFile& file, const std::string& target);
  // Makes the saves with `options` count what they lose while they write.
  void Attach(TSaveOptions& options);
  // After the save: prints a warning line for the characters the table lost and one for its
  // mismatched placeholders.
  void After();

 private:
  std::shared_ptr<const CodePage> page_;
  bool ascii_;
  bool strict_;
  std::string target_;
  checks::SaveLossCounter counter_;
  checks::PlaceholderMismatches mismatches_;
};

}  // namespace quorvel::cli
