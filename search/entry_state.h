// The states an entry can be in, by which the editor filters its list.
#pragma once

#include "model/unt_translation.h"

namespace quorvel::search {

// New states go before Count; each needs its rule in InState and a caption where it is shown.
enum class EntryState {
  All,
  Untranslated,  // no translation, or an empty one
  Translated,    // a translation that is not empty
  Edited,        // changed since the table was opened
  // A translation the checks warn about. The warnings depend on the save's code page, which only
  // the caller knows, so InState requires just the translation they need; the caller adds the rest.
  WithWarnings,
  // A translation made for another English text than the entry's original.
  NeedsReview,
  Count
};

bool InState(const TMainFile& file, const TMainEntry& entry, EntryState state);

}  // namespace quorvel::search
