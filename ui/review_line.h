// What the editing area says about an entry that needs review: the English the translation was
// made for, its words that the entry's English no longer has marked.
#pragma once

#include <QString>
#include <cstdint>
#include <string_view>

#include "model/unt_translation.h"

namespace quorvel {

// The line as rich text: "The English has changed; it was: …" with the changed words marked,
// and "The table holds: …" where the table's file holds a text that is neither the entry's
// English nor its translation. Empty when the entry needs no review.
QString ReviewLine(const TMainFile& file, std::int32_t id);
// The English the translation was made for in full, for the line's tool tip; empty when not known.
QString ReviewToolTip(const TMainFile& file, std::int32_t id);

// `previous` as one line of rich text, the words of it that `current` lacks marked; at most
// `maxBytes` of it are shown, "…" standing for the rest.
QString MarkedChanges(std::string_view previous, std::string_view current, std::size_t maxBytes);

}  // namespace quorvel
