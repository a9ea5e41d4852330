// What a save of a whole table would send to the game with placeholders that do not match the
// original's: a missing "%d" can crash the game, so the save counts these entries as it counts
// lost characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {
class TMainFile;
}  // namespace quorvel

namespace quorvel::checks {

struct PlaceholderMismatches {
  std::size_t entries = 0;
  std::int32_t firstEntry = -1;  // ID of the first such entry
  bool Any() const { return entries > 0; }
};

// Whether the translation holds other placeholders than the original, counted as a multiset
// (the order may change, as languages need).
bool PlaceholdersDiffer(std::string_view original, std::string_view translation);

// The entries whose translation, as a save writes it, holds other placeholders than the
// original. An entry without a translation is written as its original and cannot differ.
PlaceholderMismatches MeasurePlaceholderMismatches(const TMainFile& file);

// "N entries have placeholders that differ from the original's (first: entry 20)." (one: "1 entry
// has ...")
std::string PlaceholderMismatchMessage(const PlaceholderMismatches& mismatches);

}  // namespace quorvel::checks
