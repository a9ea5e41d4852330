/*
 * Groups a table's entries by original text once, then answers per-entry consistency queries from
 * those groups. The constructor lays each group's entry IDs out as one run in members_, with
 * starts_ marking where each run begins and groupOf_ mapping each entry to its group or kAlone.
 * OtherOf finds the entry's group and asks FirstsOf, which caches in firsts_ the group's first
 * translated entry and the first one translated differently. Changed and AllChanged only mark that
 * cache stale, so the scan runs again on the next query.
 */
#include "memory/table_consistency.h"

#include <string_view>
#include <unordered_map>

namespace quorvel::memory {

TableConsistency::TableConsistency(const TMainFile& table) : table_(table) {
  const auto count = static_cast<std::int32_t>(table.EntriesHeld());
  // First every original's first entry and how many share it; only shared originals make groups.
  struct Seen {
    std::int32_t first;
    std::uint32_t count;
    std::uint32_t group;
  };
  std::unordered_map<std::string_view, Seen> seen;
  seen.reserve(static_cast<std::size_t>(count));
  for (std::int32_t id = 0; id < count; ++id) {
    // try_emplace keeps the first ID seen for each original; later entries with that original only
    // raise its count.
    auto [it, added] = seen.try_emplace(table.EntryAt(id).ItemText, Seen{id, 0, kAlone});
    ++it->second.count;
  }
  groupOf_.assign(static_cast<std::size_t>(count), kAlone);
  std::uint32_t groups = 0;
  std::uint32_t members = 0;
  // Groups are numbered in the order of their first entries, so the members land in ID order.
  for (std::int32_t id = 0; id < count; ++id) {
    Seen& s = seen.find(table.EntryAt(id).ItemText)->second;
    // An original held by one entry only stays kAlone, so SameOriginal and OtherOf give nothing
    // for it.
    if (s.count < 2) continue;
    if (s.group == kAlone) {
      s.group = groups++;
      starts_.push_back(members);
      members += s.count;
    }
    groupOf_[static_cast<std::size_t>(id)] = s.group;
  }
  starts_.push_back(members);
  members_.resize(members);
  // Each member goes to its group's next free slot, and IDs are visited in rising order, so every
  // run ends up sorted. For example, entries 0, 2 and 5 sharing a text, with starts_[g] = 3, fill
  // members_[3..5].
  std::vector<std::uint32_t> filled(groups, 0);
  for (std::int32_t id = 0; id < count; ++id) {
    const std::uint32_t g = groupOf_[static_cast<std::size_t>(id)];
    if (g != kAlone) members_[starts_[g] + filled[g]++] = id;
  }
  firsts_.assign(groups, Firsts{});
}

std::span<const std::int32_t> TableConsistency::SameOriginal(std::int32_t id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= groupOf_.size()) return {};
  const std::uint32_t g = groupOf_[static_cast<std::size_t>(id)];
  if (g == kAlone) return {};
  // starts_ carries one extra end mark, pushed after the numbering loop, so starts_[g + 1] exists
  // for the last group too.
  return std::span<const std::int32_t>(members_).subspan(starts_[g], starts_[g + 1] - starts_[g]);
}

const TableConsistency::Firsts& TableConsistency::FirstsOf(std::uint32_t group) {
  Firsts& f = firsts_[group];
  if (f.known) return f;
  f = Firsts{};
  f.known = true;
  for (std::uint32_t i = starts_[group]; i < starts_[group + 1]; ++i) {
    const std::int32_t id = members_[i];
    if (!table_.IsTranslated(id)) continue;
    if (f.first < 0) {
      f.first = id;
    } else if (table_.GetFakeString(id) != table_.GetFakeString(f.first)) {
      f.firstOther = id;
      break;
    }
  }
  return f;
}

std::optional<std::int32_t> TableConsistency::OtherOf(std::int32_t id) {
  if (id < 0 || static_cast<std::size_t>(id) >= groupOf_.size() || !table_.IsTranslated(id))
    return std::nullopt;
  const std::uint32_t g = groupOf_[static_cast<std::size_t>(id)];
  if (g == kAlone) return std::nullopt;
  const Firsts& f = FirstsOf(g);
  if (f.firstOther < 0) return std::nullopt;
  // The first translated entry differs from this one, or else the first that differs from it does.
  return table_.GetFakeString(id) != table_.GetFakeString(f.first) ? f.first : f.firstOther;
}

void TableConsistency::Changed(std::int32_t id) {
  if (id < 0 || static_cast<std::size_t>(id) >= groupOf_.size()) return;
  const std::uint32_t g = groupOf_[static_cast<std::size_t>(id)];
  if (g != kAlone) firsts_[g].known = false;
}

void TableConsistency::AllChanged() {
  for (Firsts& f : firsts_) f.known = false;
}

}  // namespace quorvel::memory
