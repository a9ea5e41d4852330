// The consistency of one open table while it is being edited: for a translated entry, the first
// entry (in ID order) whose original is the same and whose translation differs, as
// InconsistentEntries finds it for a whole table, but answered entry by entry and kept up to date
// as translations change, so an editor can check each keystroke without a pass over the table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/unt_translation.h"

namespace quorvel::memory {

class TableConsistency {
 public:
  // Groups the entries by original (originals never change while a table is open). `table`
  // must outlive this.
  explicit TableConsistency(const TMainFile& table);

  const TMainFile& Table() const { return table_; }
  // For a translated entry, the first entry with the same original and another translation;
  // nothing for an entry without a translation or whose original no other entry translates
  // differently.
  std::optional<std::int32_t> OtherOf(std::int32_t id);
  // The translation of `id` changed: the answers of the entries sharing its original are worked
  // out again when next asked.
  void Changed(std::int32_t id);
  // Many translations changed.
  void AllChanged();
  // The entries sharing the original of `id`, itself included, in ID order; empty when no other
  // entry has that original.
  std::span<const std::int32_t> SameOriginal(std::int32_t id) const;

 private:
  // A group's first translated entry, and the first translated entry that differs from it.
  struct Firsts {
    std::int32_t first = -1;
    std::int32_t firstOther = -1;
    bool known = false;
  };
  const Firsts& FirstsOf(std::uint32_t group);

  const TMainFile& table_;
  static constexpr std::uint32_t kAlone = 0xFFFFFFFF;
  std::vector<std::uint32_t> groupOf_;  // per entry; kAlone when its original is its own
  std::vector<std::uint32_t> starts_;   // where each group's members start in members_
  std::vector<std::int32_t> members_;
  std::vector<Firsts> firsts_;
};

}  // namespace quorvel::memory
