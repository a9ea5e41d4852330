// What a command that writes a table does when the save would lose characters: one warning
// line on stderr, or with --strict a failure before anything is written.
#pragma once

#include <string>

#include "cli/cli_common.h"

namespace quorvel::cli {

// Throws (nothing written) when `strict` and the save of `file` to `target` loses characters;
// otherwise prints the warning, if any, and returns.
void GuardSaveLosses(const TMainFile& file, const std::string& target, bool toASCII, const TSaveOptions& options,
                     bool strict);

}  // namespace quorvel::cli
