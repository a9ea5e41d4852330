// The answers a checker has had from Hunspell, by word. A table has tens of millions of words
// and a few hundred thousand distinct ones, so a look-up must cost about one cache line: the
// table is open-addressed and a word of up to 22 bytes lives in its slot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvel::spelling {

class WordCache {
 public:
  WordCache();
  // 1 known, 0 unknown, -1 not in the cache.
  int Find(std::string_view word) const;
  void Put(std::string_view word, bool known);
  void Clear();
  std::size_t Size() const { return count_ + longWords_.size(); }

 private:
  static constexpr std::size_t kInline = 22;
  struct Slot {
    std::uint64_t hash = 0;
    std::uint8_t length = 0;
    std::uint8_t state = 0;  // 0 empty, 1 known, 2 unknown
    char bytes[kInline] = {};
  };
  static_assert(sizeof(Slot) == 32);
  static std::uint64_t Hash(std::string_view word);
  void Grow();

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  std::unordered_map<std::string, bool> longWords_;
};

}  // namespace quorvel::spelling
