#include "exchange/entry_keys.h"

#include <algorithm>
#include <bit>
#include <charconv>

#include "exchange/po_file.h"

namespace quorvel {

namespace {

std::uint32_t HashOf(std::int32_t itemId) {
  return static_cast<std::uint32_t>(
      (static_cast<std::uint64_t>(static_cast<std::uint32_t>(itemId)) * 0x9E3779B97F4A7C15ull) >> 32);
}

// A decimal number, blanks around it allowed, as the positional keys have always been read.
std::optional<std::int32_t> Number(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

}  // namespace

bool KeyedByItemId(std::string_view header) {
  const std::optional<std::string> key = PoHeaderField(header, kKeyHeaderField);
  return key && *key == kKeyByItemId;
}

EntryKeys::EntryKeys(const TMainFile& file) : file_(file) {}

void EntryKeys::BuildIndex() const {
  indexed_ = true;
  const std::size_t held = file_.EntriesHeld();
  const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(held * 2, 16));
  slots_.resize(capacity);
  mask_ = static_cast<std::uint32_t>(capacity - 1);
  for (std::size_t i = 0; i < held; ++i) {
    const auto id = static_cast<std::int32_t>(i);
    const std::int32_t itemId = file_.EntryAt(id).ItemID();
    for (std::uint32_t at = HashOf(itemId) & mask_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.first < 0) {
        slot = {itemId, id, 1};
        break;
      }
      if (slot.itemId != itemId) continue;
      ++slot.count;
      repeated_[id] = slot.count;
      const auto last = last_.find(slot.first);
      next_[last == last_.end() ? slot.first : last->second] = id;
      last_[slot.first] = id;
      break;
    }
  }
}

const EntryKeys::Slot* EntryKeys::Lookup(std::int32_t itemId) const {
  for (std::uint32_t at = HashOf(itemId) & mask_;; at = (at + 1) & mask_) {
    const Slot& slot = slots_[at];
    if (slot.first < 0) return nullptr;
    if (slot.itemId == itemId) return &slot;
  }
}

std::int32_t EntryKeys::Next(std::int32_t id) const {
  const auto it = next_.find(id);
  return it == next_.end() ? -1 : it->second;
}

void EntryKeys::AppendKey(std::int32_t id, std::string& out) const {
  if (!indexed_) BuildIndex();
  char digits[16];
  auto append = [&](std::int32_t value) {
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
  };
  append(file_.EntryAt(id).ItemID());
  if (repeated_.empty()) return;
  if (const auto it = repeated_.find(id); it != repeated_.end()) {
    out.push_back('#');
    append(it->second);
  }
}

std::optional<std::int32_t> EntryKeys::Find(std::string_view key,
                                            const std::function<bool(std::int32_t id)>& fits,
                                            const std::function<bool(std::int32_t id)>& taken,
                                            bool& malformed) {
  malformed = false;
  std::int32_t place = 1;
  const std::size_t hash = key.find('#');
  if (hash != std::string_view::npos) {
    const std::optional<std::int32_t> n = Number(key.substr(hash + 1));
    if (!n || *n < 2) {
      malformed = true;
      return std::nullopt;
    }
    place = *n;
    key = key.substr(0, hash);
  }
  const std::optional<std::int32_t> itemId = Number(key);
  if (!itemId) {
    malformed = true;
    return std::nullopt;
  }
  // A patch inserts or removes a few entries at a time: the next entries in table order are
  // almost always the ones meant.
  constexpr std::size_t kNearby = 16;
  const std::size_t held = file_.EntriesHeld();
  // In the table's own order, "ITEMID#N" is the next entry holding the ItemID too.
  if (place == 1 || inOrder_) {
    for (std::size_t i = cursor_; i < held && i < cursor_ + kNearby; ++i) {
      const auto id = static_cast<std::int32_t>(i);
      if (file_.EntryAt(id).ItemID() != *itemId) continue;
      if (taken(id) || !(inOrder_ || fits(id))) break;
      cursor_ = i + 1;
      return id;
    }
  }
  if (!indexed_) BuildIndex();
  const std::optional<std::int32_t> found = FindInIndex(*itemId, place, fits, taken);
  if (found) cursor_ = static_cast<std::size_t>(*found) + 1;
  return found;
}

std::optional<std::int32_t> EntryKeys::FindInIndex(std::int32_t itemId, std::int32_t place,
                                                   const std::function<bool(std::int32_t id)>& fits,
                                                   const std::function<bool(std::int32_t id)>& taken) const {
  const Slot* slot = Lookup(itemId);
  if (!slot) return std::nullopt;
  if (slot->count == 1) {
    // "ITEMID#2" where a patch left one entry with that ItemID: that one, unless spoken for.
    if (place == 1 || !taken(slot->first)) return slot->first;
    return std::nullopt;
  }
  // Several entries hold this ItemID: the one at the key's place when its text fits, else any
  // other that fits and is free, else the one at that place, else any free one (a patch moved
  // them about). None when all are spoken for.
  std::int32_t atPlace = -1;
  std::int32_t n = 1;
  for (std::int32_t id = slot->first; id >= 0; id = Next(id), ++n)
    if (n == place) atPlace = id;
  if (atPlace >= 0 && !taken(atPlace) && fits(atPlace)) return atPlace;
  for (std::int32_t id = slot->first; id >= 0; id = Next(id))
    if (!taken(id) && fits(id)) return id;
  if (atPlace >= 0 && !taken(atPlace)) return atPlace;
  for (std::int32_t id = slot->first; id >= 0; id = Next(id))
    if (!taken(id)) return id;
  return std::nullopt;
}

}  // namespace quorvel
