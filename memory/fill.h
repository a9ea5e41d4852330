// Filling untranslated entries from the memory: only where an original was translated before
// word for word, so nothing is guessed. The editor fills the entries of its view, the tool a
// whole table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "memory/memory_index.h"
#include "model/unt_translation.h"

namespace quorvel::memory {

struct Fill {
  std::int32_t id = 0;
  std::string translation;
};

// Every entry of the table's current view that has no translation and whose original the
// memory holds exactly, with the newest translation of it; in view order.
std::vector<Fill> FillsInView(const TMainFile& table, const MemoryIndex& index);
// The same over every entry of the table, in ID order.
std::vector<Fill> FillsInTable(const TMainFile& table, const MemoryIndex& index);
// Takes out the fills whose translation holds a character no XML file can carry (a control
// character a pair brought from a table), so that the others can still be written to one;
// returns how many were taken out.
std::size_t DropFillsXmlCannotCarry(std::vector<Fill>& fills);

}  // namespace quorvel::memory
