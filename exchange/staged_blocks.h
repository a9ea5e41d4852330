// Translations read from a file and held until the whole file has proved sound, so that the
// table is touched only then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "model/text_arena.h"

namespace quorvel {

// The blocks read so far, in document order, kept in one arena: each record holds the address
// of the next, its ID, its length, whether its text stands in for a missing translation, and
// its text.
class StagedBlocks {
 public:
  void Add(std::int32_t id, std::string_view text, bool standIn = false) {
    const std::uint32_t length = static_cast<std::uint32_t>(text.size());
    char* record = arena_.Allocate(kHeader + text.size());
    char* none = nullptr;
    std::memcpy(record, &none, sizeof none);
    std::memcpy(record + 8, &id, 4);
    std::memcpy(record + 12, &length, 4);
    record[16] = standIn ? 1 : 0;
    if (!text.empty()) std::memcpy(record + kHeader, text.data(), text.size());
    if (last_)
      std::memcpy(last_, &record, sizeof record);
    else
      first_ = record;
    last_ = record;
    ++count_;
  }

  std::size_t Count() const { return count_; }

  // Calls `fn(id, text)`, or `fn(id, text, standIn)` where it takes that too.
  template <typename Fn>
  void ForEach(Fn&& fn) const {
    for (const char* record = first_; record;) {
      std::int32_t id;
      std::uint32_t length;
      std::memcpy(&id, record + 8, 4);
      std::memcpy(&length, record + 12, 4);
      if constexpr (std::is_invocable_v<Fn, std::int32_t, std::string_view, bool>)
        fn(id, std::string_view(record + kHeader, length), record[16] != 0);
      else
        fn(id, std::string_view(record + kHeader, length));
      const char* next;
      std::memcpy(&next, record, sizeof next);
      record = next;
    }
  }

 private:
  static constexpr std::size_t kHeader = 17;
  TextArena arena_;
  char* first_ = nullptr;
  char* last_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace quorvel
