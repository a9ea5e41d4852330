#include <algorithm>

#include "checks/checks.h"
#include "model/unt_translation.h"

namespace quorvel::checks {

SaveLosses MeasureSaveLosses(const TMainFile& file, const SaveSettings& settings) {
  const CodePage& page = settings.codePage ? *settings.codePage : *CodePage::Default();
  SaveLosses losses;
  if (page.IsIdentity()) return losses;
  // The texts a save writes, chosen as the save chooses them; a damaged table writes nothing.
  const std::size_t count = std::min<std::size_t>(file.Count() > 0 ? file.Count() : 0, file.EntriesHeld());
  SaveScratch scratch;
  for (std::size_t i = 0; i < count; ++i) {
    const TMainEntry& entry = file.EntryAt(static_cast<std::int64_t>(i));
    std::string_view text = file.GetFakeString(entry.ID);
    if (text.empty()) text = entry.ItemText;
    if (SavedText(text, page, settings.ascii, scratch).data() == text.data()) continue;
    const std::vector<LostCharacter> lost = FindLostCharacters(text, page, settings.ascii);
    if (lost.empty()) continue;
    if (losses.entries == 0) {
      losses.firstEntry = entry.ID;
      losses.firstFrom = lost.front().from;
      losses.firstTo = lost.front().to;
    }
    ++losses.entries;
    losses.characters += lost.size();
  }
  return losses;
}

std::string SaveLossMessage(const SaveLosses& losses, const CodePage& page) {
  return std::to_string(losses.characters) + " characters in " + std::to_string(losses.entries) +
         " entries cannot be written in " + page.Name() + " and will be replaced (first: entry " +
         std::to_string(losses.firstEntry) + ", '" + CharText(losses.firstFrom) + "' → '" +
         CharText(losses.firstTo) + "').";
}

}  // namespace quorvel::checks
