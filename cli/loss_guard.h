// What a command that writes tables does when a save loses characters: one warning line on
// stderr per table, or with --strict a failure before anything of that table is written.
#pragma once

#include <memory>
#include <string>

#include "checks/checks.h"
#include "cli/cli_common.h"

namespace quorvel::cli {

class LossGuard {
 public:
  // `options` carries the code page the saves use; --ascii and --strict are read from `args`.
  LossGuard(const Args& args, const TSaveOptions& options);

  // Before saving `file` to `target`. With --strict, throws when the save would lose characters,
  // so that nothing is written; without it, starts counting for this table.
  void Before(const TMainFile& file, const std::string& target);
  // Makes the saves with `options` count what they lose while they write.
  void Attach(TSaveOptions& options);
  // After the save: prints the warning line when the table lost characters.
  void After();

 private:
  std::shared_ptr<const CodePage> page_;
  bool ascii_;
  bool strict_;
  std::string target_;
  checks::SaveLossCounter counter_;
};

}  // namespace quorvel::cli
