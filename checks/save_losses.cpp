/*
 * Counts what a save loses when it writes texts in a code page. SaveLossCounter runs
 * FindLostCharacters on each text handed to it and keeps the totals and the first loss. It is fed
 * either by a save, through the callback that Attach sets, or by MeasureSaveLosses, which walks
 * the table ahead of a save.
 */
#include <algorithm>

#include "checks/checks.h"
#include "model/unt_translation.h"

namespace quorvel::checks {

SaveLossCounter::SaveLossCounter(const SaveSettings& settings)
    : page_(settings.codePage ? settings.codePage : CodePage::Default()), ascii_(settings.ascii) {}

void SaveLossCounter::Add(std::int32_t id, std::string_view text) {
  const std::vector<LostCharacter> lost = FindLostCharacters(text, *page_, ascii_);
  if (lost.empty()) return;
  // Only the first entry with a loss sets the first-loss fields; later ones only add to the
  // counts.
  if (losses_.entries == 0) {
    losses_.firstEntry = id;
    losses_.firstFrom = lost.front().from;
    losses_.firstTo = lost.front().to;
  }
  ++losses_.entries;
  losses_.characters += lost.size();
}

void SaveLossCounter::Attach(TSaveOptions& options) {
  // The callback holds `this`, so the counter must outlive every save that uses these options.
  options.changed = [this](const TMainEntry& entry, std::string_view text) { Add(entry.ID, text); };
}

SaveLosses MeasureSaveLosses(const TMainFile& file, const SaveSettings& settings) {
  SaveLossCounter counter(settings);
  const CodePage& page = settings.codePage ? *settings.codePage : *CodePage::Default();
  if (page.IsIdentity()) return counter.Losses();
  // The texts a save writes, chosen as the save chooses them; a damaged table writes nothing.
  const std::size_t count = std::min<std::size_t>(file.Count() > 0 ? file.Count() : 0, file.EntriesHeld());
  SaveScratch scratch;
  for (std::size_t i = 0; i < count; ++i) {
    const TMainEntry& entry = file.EntryAt(static_cast<std::int64_t>(i));
    std::string_view text = file.GetFakeString(entry.ID);
    if (text.empty()) text = entry.ItemText;
    // Add gets only a text for which SavedText returns a view of other storage, so an unchanged
    // text is never scanned character by character.
    if (SavedText(text, page, settings.ascii, scratch).data() != text.data()) counter.Add(entry.ID, text);
  }
  return counter.Losses();
}

}  // namespace quorvel::checks
