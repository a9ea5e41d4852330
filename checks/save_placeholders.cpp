/*
 * Compares the placeholders of originals and translations before a save. PlaceholdersDiffer sorts
 * each text's placeholders and compares the two lists. MeasurePlaceholderMismatches applies it to
 * each translated entry within the table's count and keeps the number of mismatches and the first
 * ID. PlaceholderMismatchMessage puts these into words.
 */
#include "checks/save_placeholders.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "checks/placeholders.h"
#include "model/unt_translation.h"

namespace quorvel::checks {

namespace {

bool MayHold(std::string_view text) {
  return std::memchr(text.data(), '%', text.size()) || std::memchr(text.data(), '{', text.size());
}

void SortedTexts(std::string_view text, std::vector<std::string_view>& out) {
  out.clear();
  for (const Placeholder& p : FindPlaceholders(text)) out.push_back(p.text);
  // Sorting makes the comparison ignore order: "%s %d" and "%d %s" both give ("%d", "%s").
  std::sort(out.begin(), out.end());
}

}  // namespace

bool PlaceholdersDiffer(std::string_view original, std::string_view translation) {
  // Most texts hold neither sign, and then nothing can differ.
  if (!MayHold(original) && !MayHold(translation)) return false;
  std::vector<std::string_view> a;
  std::vector<std::string_view> b;
  SortedTexts(original, a);
  SortedTexts(translation, b);
  return a != b;
}

PlaceholderMismatches MeasurePlaceholderMismatches(const TMainFile& file) {
  PlaceholderMismatches found;
  // A table with no translation writes only originals, so no entry can differ.
  if (file.TranslatedCount() == 0) return found;
  // Only the entries a save writes: a damaged table writes none beyond its count.
  const std::size_t count = std::min<std::size_t>(file.Count() > 0 ? file.Count() : 0, file.EntriesHeld());
  for (std::size_t i = 0; i < count; ++i) {
    const TMainEntry& entry = file.EntryAt(static_cast<std::int64_t>(i));
    const std::string_view translation = file.GetFakeString(entry.ID);
    if (translation.empty() || !PlaceholdersDiffer(entry.ItemText, translation)) continue;
    // The post-increment tests the count from before this entry, so only the first mismatch sets
    // firstEntry.
    if (found.entries++ == 0) found.firstEntry = entry.ID;
  }
  return found;
}

std::string PlaceholderMismatchMessage(const PlaceholderMismatches& mismatches) {
  return std::to_string(mismatches.entries) + (mismatches.entries == 1 ? " entry has" : " entries have") +
         " placeholders that differ from the original's (first: entry " +
         std::to_string(mismatches.firstEntry) + ").";
}

}  // namespace quorvel::checks
