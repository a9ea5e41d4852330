// Checks that protect a translation on its way into the game: characters the save's code page
// cannot hold, line breaks, placeholders, spacing and markup that differ from the original. They only
// warn; nothing here changes a text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/code_page.h"

namespace quorvel {
class TMainFile;
struct TMainEntry;
struct TSaveOptions;
}  // namespace quorvel

namespace quorvel::checks {

enum class WarningKind { LostCharacters, LineBreaks, Placeholders, Spacing, Markup };

// A stretch of the translation, in bytes of its UTF-8.
struct Span {
  std::size_t offset = 0;
  std::size_t length = 0;
  bool operator==(const Span&) const = default;
};

// How the texts will be saved.
struct SaveSettings {
  std::shared_ptr<const CodePage> codePage;  // null: the default (windows-1250)
  bool ascii = false;
};

struct LostCharacter {
  Span span;
  char32_t from = 0;
  char32_t to = 0;  // what the save writes instead
};

// How one end of the translation differs from the original's: white space there that the
// original does not have, or white space the original has and the translation lacks.
enum class SpaceChange { Same, Added, Dropped };

// One warning, as data: the front ends word it. Only the fields of its kind are filled.
struct Warning {
  WarningKind kind = WarningKind::LostCharacters;
  std::vector<Span> positions;  // where in the translation, when it can be pointed at
  // LostCharacters: every character the save writes as something else, in text order.
  std::vector<LostCharacter> lost;
  // LineBreaks: how many each text holds (CR LF, LF and a lone CR each count as one).
  std::size_t originalBreaks = 0;
  std::size_t translationBreaks = 0;
  // Placeholders, Markup: the original's that the translation lacks and the translation's that
  // the original lacks, each in the order of its text, matched one for one.
  std::vector<std::string> missing;
  std::vector<std::string> extra;
  // Spacing
  SpaceChange atStart = SpaceChange::Same;
  SpaceChange atEnd = SpaceChange::Same;
};

// Every character of `text` that a save with these settings writes as something else. In ASCII
// mode a change the folding of the Czech and Slovak letters makes anyway is intended, not lost.
std::vector<LostCharacter> FindLostCharacters(std::string_view text, const CodePage& page, bool ascii);

// Each lost character once, in the order it first appears: what a message names.
std::vector<LostCharacter> EachCharacterOnce(const std::vector<LostCharacter>& lost);

// The warnings for one entry, at most one of each kind, in the order of WarningKind. An empty
// translation is not checked.
std::vector<Warning> CheckEntry(std::string_view original, std::string_view translation,
                                const SaveSettings& settings);
// Whether CheckEntry finds anything, without building the warnings: a text with no lost
// character and none of "%", "{", "<", "[" or a backslash in either text is answered without
// allocating.
bool HasWarnings(std::string_view original, std::string_view translation, const SaveSettings& settings);

// Checks every entry of the table that has a translation, in table order, and hands each entry
// with warnings to `report`. Returns the number of warnings.
std::size_t CheckTable(const TMainFile& file, const SaveSettings& settings,
                       const std::function<void(const TMainEntry&, const std::vector<Warning>&)>& report);

// What a save of a whole table loses: every text written counts, originals included.
struct SaveLosses {
  std::size_t characters = 0;
  std::size_t entries = 0;
  std::int32_t firstEntry = -1;  // ID of the first entry that loses a character
  char32_t firstFrom = 0;
  char32_t firstTo = 0;
  bool Any() const { return characters > 0; }
};

// Adds up the losses of the texts a save writes, one text at a time.
class SaveLossCounter {
 public:
  explicit SaveLossCounter(const SaveSettings& settings);
  // A text as held (translation, or the original where there is none) of entry `id`.
  void Add(std::int32_t id, std::string_view text);
  const SaveLosses& Losses() const { return losses_; }
  void Reset() { losses_ = {}; }
  // Counts during a save with `options` (the same code page and ASCII mode): the save hands
  // over only the texts it changes, so counting costs nothing when nothing is lost.
  void Attach(TSaveOptions& options);

 private:
  std::shared_ptr<const CodePage> page_;
  bool ascii_;
  SaveLosses losses_;
};

// The same count before a save, in a pass of its own.
SaveLosses MeasureSaveLosses(const TMainFile& file, const SaveSettings& settings);

// A character as UTF-8, for messages.
std::string CharText(char32_t cp);

}  // namespace quorvel::checks
