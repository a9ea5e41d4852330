// A table brought up to date with its working file after a pull. The team shares the working
// files, not the tables: a teammate's translation arrives in NAME.po while the table here still
// holds what the last save here wrote. Opened the usual way, such a table looks changed since
// its working file was written, and every entry a teammate retranslated would wait for review
// beside "the table holds" the older text; applied as it stands, the working file is the truth.
#pragma once

#include <string>

#include "model/unt_translation.h"
#include "working/working_file.h"

namespace quorvel::team {

// Applies the working file at `poPath` to `table` (as it was opened, nothing stored in it yet)
// as the description of this very table: every entry's English, translation and review mark as
// the working file holds them, whatever the table's texts. Throws what ApplyWorkingFile throws.
working::WorkingFileCounts ApplyAsItStands(TMainFile& table, const std::string& poPath,
                                           const working::OpenOptions& options = {});

}  // namespace quorvel::team
