/*
 * Caches answers in an open-addressed table with linear probing whose slots hold the word's bytes
 * inline, and words over kInline bytes go to an unordered_map instead. Put keeps the table at most
 * half full by doubling it, so Find's probe loop always meets an empty slot and ends.
 */
#include "spelling/word_cache.h"

#include <cstring>

namespace quorvel::spelling {

WordCache::WordCache() : slots_(1 << 12) {}

std::uint64_t WordCache::Hash(std::string_view word) {
  // The length is mixed in first and the tail chunk is zero-padded, so "a" and "a\0" hash apart.
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ word.size();
  std::size_t i = 0;
  for (; i + 8 <= word.size(); i += 8) {
    std::uint64_t chunk;
    std::memcpy(&chunk, word.data() + i, 8);
    h = (h ^ chunk) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  if (i < word.size()) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, word.data() + i, word.size() - i);
    h = (h ^ chunk) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  h *= 0x94D049BB133111EBull;
  return h ^ (h >> 32);
}

int WordCache::Find(std::string_view word) const {
  if (word.size() > kInline) {
    auto it = longWords_.find(std::string(word));
    return it == longWords_.end() ? -1 : it->second;
  }
  const std::uint64_t hash = Hash(word);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    // An empty slot ends the probe: words are never removed one by one, so no word lies past a gap
    // in its run.
    if (slot.state == 0) return -1;
    if (slot.hash == hash && slot.length == word.size() &&
        std::memcmp(slot.bytes, word.data(), word.size()) == 0)
      return slot.state == 1;
  }
}

void WordCache::Put(std::string_view word, bool known) {
  if (word.size() > kInline) {
    longWords_[std::string(word)] = known;
    return;
  }
  // Growth happens before inserting: with 4096 slots, the insert that finds count_ at 2048 doubles
  // the table to 8192.
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  const std::uint64_t hash = Hash(word);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.state != 0 && !(slot.hash == hash && slot.length == word.size() &&
                             std::memcmp(slot.bytes, word.data(), word.size()) == 0))
      continue;
    if (slot.state == 0) ++count_;
    slot.hash = hash;
    slot.length = static_cast<std::uint8_t>(word.size());
    slot.state = known ? 1 : 2;
    std::memcpy(slot.bytes, word.data(), word.size());
    return;
  }
}

void WordCache::Grow() {
  // Slots move by their stored hash without rehashing, and need no equality test because the old
  // table holds no duplicates.
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.state == 0) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].state != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void WordCache::Clear() {
  slots_.assign(1 << 12, Slot{});
  count_ = 0;
  longWords_.clear();
}

}  // namespace quorvel::spelling
