/*
 * Builds fills for untranslated entries whose original the memory holds exactly, taking the
 * entries from the table's view or from all of its entries. DropFillsXmlCannotCarry then removes
 * the fills whose translation an XML file could not hold.
 */
#include "memory/fill.h"

#include <algorithm>
#include <optional>

#include "exchange/xml_exchange.h"

namespace quorvel::memory {

namespace {

// Appends at most one fill, and only when Exact finds the original.
void FillOne(const TMainFile& table, const MemoryIndex& index, const TMainEntry& entry,
             std::vector<Fill>& out) {
  // An entry holding an empty translation is untranslated too: it is saved with its original.
  if (table.IsTranslated(entry.ID)) return;
  if (std::optional<Suggestion> match = index.Exact(entry.ItemText))
    out.push_back({entry.ID, std::move(match->translation)});
}

}  // namespace

std::vector<Fill> FillsInView(const TMainFile& table, const MemoryIndex& index) {
  std::vector<Fill> fills;
  // With an empty memory no entry could match, so the walk is skipped.
  if (index.Size() == 0) return fills;
  const auto rows = static_cast<std::int64_t>(table.ViewCount());
  for (std::int64_t row = 0; row < rows; ++row) FillOne(table, index, table.ViewItemAt(row), fills);
  return fills;
}

std::vector<Fill> FillsInTable(const TMainFile& table, const MemoryIndex& index) {
  std::vector<Fill> fills;
  if (index.Size() == 0) return fills;
  const auto entries = static_cast<std::int64_t>(table.EntriesHeld());
  for (std::int64_t id = 0; id < entries; ++id) FillOne(table, index, table.EntryAt(id), fills);
  return fills;
}

std::size_t DropFillsXmlCannotCarry(std::vector<Fill>& fills) {
  // remove_if keeps the kept fills in their order and moves the rest to the tail, whose length is
  // the count returned.
  const auto kept = std::remove_if(fills.begin(), fills.end(), [](const Fill& fill) {
    return ForbiddenXmlCharacter(fill.translation).has_value();
  });
  const auto dropped = static_cast<std::size_t>(fills.end() - kept);
  fills.erase(kept, fills.end());
  return dropped;
}

}  // namespace quorvel::memory
