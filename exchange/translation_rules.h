// The rules PO and XLIFF share: which entries an export writes, how line breaks travel, how an
// import tells that an original has changed. Internal to the exchange library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/unt_translation.h"

namespace quorvel::exchange_rules {

// Whether an export writes the entry: every one with `all`, else those with a translation and an
// original that is not blank (the XML export's rule).
bool Writes(std::string_view original, std::string_view translation, bool all);

// `text` with every line break (CR LF, LF, a lone CR) as LF, appended to `out`.
void AppendWithLfBreaks(std::string_view text, std::string& out);

// Whether `text` (line breaks as LF) is `original` once the original's breaks are LF too.
bool SameAsOriginal(std::string_view text, std::string_view original);

// `translation` (line breaks as LF) given the original's line-break style: an original that
// breaks lines with a lone CR only gets CR back; otherwise LF stays, which the model stores as
// it stores CR LF.
std::string_view WithOriginalBreaks(std::string_view translation, std::string_view original,
                                    std::string& scratch);

// The file name a table is known by in a translation file: the last part of its path, with
// control characters (which would break a header line) as "?".
std::string TableName(const TMainFile& file);

// An entry ID written as a decimal number, blanks around it allowed; nothing for anything else.
std::optional<std::int32_t> ParseEntryId(std::string_view text);

}  // namespace quorvel::exchange_rules
