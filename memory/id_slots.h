// Numbers of things (texts, words) found again by a hash of each: an open-addressed table of
// (hash, number) slots, linear probing, at most half full. What a number stands for is kept by
// the caller, which tells whether the thing under a number is the one sought.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace quorvel::memory {

class IdSlots {
 public:
  IdSlots() : slots_(1u << 12) {}

  // The number whose thing `same(number)` says is the one sought, or else `next` (the count of
  // numbers given so far), entered under `hash`; and whether it was new.
  template <typename Same>
  std::pair<std::uint32_t, bool> FindOrAdd(std::uint64_t hash, std::uint32_t next, const Same& same) {
    if ((std::size_t{next} + 1) * 2 > slots_.size()) Grow();
    for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[at];
      if (slot.id == kEmpty) {
        slot = {hash, next};
        return {next, true};
      }
      if (slot.hash == hash && same(slot.id)) return {slot.id, false};
    }
  }

  template <typename Same>
  std::optional<std::uint32_t> Find(std::uint64_t hash, const Same& same) const {
    for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[at];
      if (slot.id == kEmpty) return std::nullopt;
      if (slot.hash == hash && same(slot.id)) return slot.id;
    }
  }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t id = kEmpty;
  };

  void Grow() {
    std::vector<Slot> bigger(slots_.size() * 2);
    for (const Slot& slot : slots_) {
      if (slot.id == kEmpty) continue;
      std::size_t at = slot.hash & (bigger.size() - 1);
      while (bigger[at].id != kEmpty) at = (at + 1) & (bigger.size() - 1);
      bigger[at] = slot;
    }
    slots_.swap(bigger);
  }

  std::vector<Slot> slots_;
};

}  // namespace quorvel::memory
