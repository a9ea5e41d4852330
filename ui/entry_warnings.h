// What the editor keeps of an entry's warnings: the checks' own, and those of the further kinds
// that join them (misspelt words, the game's terms, …). Every kind is data here and worded in
// core_texts; the warning column, the "With warnings" filter, the strip and the tool tips read
// them all alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checks/checks.h"

namespace quorvel {

class TMainFile;

enum class ExtraKind {
  UnknownWords,  // words the dictionary does not know
  Terminology,   // a term of the original whose target the translation does not use
  Inconsistent,  // another entry translates the same original differently
};

// One warning of a further kind. Only the fields its kind needs are filled.
struct ExtraWarning {
  ExtraKind kind = ExtraKind::UnknownWords;
  // UnknownWords: the words, each once, in the order they first appear.
  // Terminology: the term's source, then every target the glossary gives it.
  // Inconsistent: the other entry's translation (that entry in otherId).
  std::vector<std::string> texts;
  // A kind that points at another entry: its ID.
  std::int32_t otherId = -1;
};

struct EntryWarnings {
  std::vector<checks::Warning> checks;
  std::vector<ExtraWarning> extra;
  bool Empty() const { return checks.empty() && extra.empty(); }
};

// A further kind of warning. The session asks it about an entry whenever that entry's
// translation is stored, and about every translated entry when a table opens or when
// TableSession::RecheckWarnings says the kind's settings changed (a dictionary, a glossary);
// that pass runs in slices between the window's events, so it must not rely on being done at
// once. Called on the window's thread only.
class WarningSource {
 public:
  virtual ~WarningSource() = default;
  // Appends the warnings of this kind of entry `id`, whose translation is not empty, to `out`.
  virtual void Check(const TMainFile& file, std::int32_t id, std::vector<ExtraWarning>& out) = 0;
};

}  // namespace quorvel
