/*
 * Tests one entry against a list filter, asking the table about translation and review, and the
 * entry itself whether it was edited.
 */
#include "search/entry_state.h"

namespace quorvel::search {

bool InState(const TMainFile& file, const TMainEntry& entry, EntryState state) {
  switch (state) {
    case EntryState::Untranslated:
      return !file.IsTranslated(entry.ID);
    case EntryState::Translated:
    case EntryState::WithWarnings:
      return file.IsTranslated(entry.ID);
    case EntryState::Edited:
      return entry.Edited;
    case EntryState::NeedsReview:
      return file.NeedsReview(entry.ID);
    // All and Count break out of the switch, so they admit every entry.
    case EntryState::All:
    case EntryState::Count:
      break;
  }
  return true;
}

}  // namespace quorvel::search
