// The tool's English words for what the core reports as data: one function per kind of value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "checks/checks.h"
#include "model/model_errors.h"
#include "team/git.h"
#include "team/working_merge.h"
#include "working/translation_document.h"

namespace quorvel::cli {

// "'ñ' will be saved as 'n', '→' as '?'", "Line breaks: 1 in the original, 0 here", …
std::string WarningText(const checks::Warning& warning);

// "N characters in M entries cannot be written in <code page> and will be replaced (first:
// entry 20, 'ñ' → 'n')."
std::string SaveLossText(const checks::SaveLosses& losses, const CodePage& page);

// "Cannot open file "X". No such file or directory"
std::string FileErrorText(const FileError& error);

// "Unable to save file "X": File too large"
std::string SaveErrorText(const MyException& error);

// "N entries need review: their original differs from the table's"
std::string NeedsReviewText(std::size_t count);
// Translations marked fuzzy that an import took with --fuzzy, each to review.
std::string FuzzyToReviewText(std::size_t count);

// "N translations in units whose state says untranslated were skipped (--fuzzy takes them, to
// review): entries 3, 7, …", or "… were taken in, to review: …" when `taken`. Names the first
// few entries.
std::string UntranslatedStateText(const std::vector<std::int32_t>& ids, bool taken);

// "Working file: N translations, M to review"
std::string WorkingFileText(const working::WorkingFileCounts& counts);

// "FILE: N entries are not in the table and were left out"
std::string WorkingFileLeftOutText(const std::string& path, std::size_t count);

// "Cannot read the working file "X": <why>. Nothing was written; --no-po leaves it out."
std::string WorkingFileUnreadableText(const working::WorkingFileUnreadable& error);

// "ITEMID: mine "…" theirs "…"" ("ITEMID: note: mine …", "mine (removed)"), the texts as one line.
std::string MergeConflictText(const team::MergeConflict& conflict);

// "Merged N entries: M with their changes, A added, R removed, K to review, C conflicts"
std::string MergeSummaryText(const team::MergeResult& result);

// "git is not installed (or not on PATH): …", "FOLDER is not in a git work tree", …
std::string GitErrorText(const team::GitError& error);

// "A keys its entries by ItemID, B by position: open and save B's table, then merge again"
std::string KeyMismatchText(const team::KeyMismatch& error);

// Any error the tool reports: the core's own worded as above, any other by its what().
std::string ErrorText(const std::exception& error);

}  // namespace quorvel::cli
