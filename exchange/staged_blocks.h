// Translations read from a file and held until the whole file has proved sound, so that the
// table is touched only then; and the one loop that stores them, which every import (XML, PO,
// XLIFF) ends with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "exchange/review_marks.h"
#include "model/text_arena.h"
#include "model/unt_translation.h"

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

  // Stores every block into `file` in document order: a stand-in through SetStandInString, any
  // other text through SetString; each block `marks` noted while reading is marked to review
  // right after it is stored. `progress` hears (blocks stored, blocks). Returns how many were
  // stored. A failure part-way (an ID outside the table) leaves the blocks before it stored.
  std::size_t StoreInto(TMainFile& file, ReviewMarks& marks, const ProgressFn& progress) const {
    std::size_t done = 0;
    ForEach([&](std::int32_t id, std::string_view text, bool standIn) {
      if (standIn)
        file.SetStandInString(id, text);
      else
        file.SetString(id, text);
      marks.Stored(file, done, id);
      ++done;
      if (progress) progress(done, count_);
    });
    return done;
  }

 private:
  static constexpr std::size_t kHeader = 17;
  TextArena arena_;
  char* first_ = nullptr;
  char* last_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace quorvel
