// The editor's words for what the core reports as data: warnings, save losses and errors, each
// worded here by its kind in the user's language (English is the source text).
#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <vector>

#include "checks/checks.h"
#include "model/code_page.h"
#include "model/unt_translation.h"
#include "ui/entry_warnings.h"
#include "working/working_file.h"

namespace quorvel {

// "'ñ' will be saved as 'n', '→' as '?'", "Line breaks: 1 in the original, 0 here", …
QString WarningText(const checks::Warning& warning);
// "2 unknown words: 'xyz', 'abc'", "Term 'Legion' is not translated as 'Legie'", …
QString ExtraWarningText(const ExtraWarning& warning);
// An entry's warnings on one line, as the strip, the list's tool tip and the filter show them.
QString WarningsLine(const EntryWarnings& warnings);

// The question before a save that loses characters.
QString SaveLossQuestion(const checks::SaveLosses& losses, const CodePage& page);

// An error for the error box: the core's own worded by their kind, any other by its what().
QString ErrorText(const std::exception& error);
QString ErrorText(const std::exception_ptr& error);

// What the model reports while it loads: "index = N", "ID N was not found."
QString ModelMessageText(const ModelMessage& message);

// The end of a batch run: "Done : N files".
QString BatchDoneText(std::size_t files);

// What opening a table found in its working file: "Working file: 15 translations, 0 to review".
QString WorkingFileText(const working::WorkingFileCounts& counts);
// What an import marked: "3 entries need review: their original differs from the table's".
QString NeedsReviewText(std::size_t count);
// What an XLIFF import did with targets holding text whose state still says untranslated:
// "2 translations whose XLIFF state still says untranslated were skipped: entries 3, 7", or
// "... were taken in, to review: ..." when `taken`. Names the first few entries.
QString UntranslatedStateText(const std::vector<std::int32_t>& ids, bool taken);
// The import's question about a file's translations marked fuzzy.
QString FuzzyQuestionText(std::size_t count, const QString& file);
// What an import took to review of the translations marked fuzzy.
QString FuzzyToReviewText(std::size_t count);

}  // namespace quorvel
