// How a PO file names the entries of a table. A game patch may insert or remove entries, which
// moves every later entry's position, while the game's own ItemID stays with its text; so an
// entry is keyed by its ItemID. A game may repeat an ItemID: the second entry holding it is
// "ITEMID#2", the third "ITEMID#3", and so on in table order, and a reader that finds several
// entries with that ItemID takes the one whose text is the file's original, else the one at that
// place among them. The header field `X-Quorvel-Key: ItemID` marks such a file; a file without it
// (written before, or by hand) keys entries by their position, the entry's ID.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/unt_translation.h"

namespace quorvel {

inline constexpr std::string_view kKeyHeaderField = "X-Quorvel-Key";
inline constexpr std::string_view kKeyByItemId = "ItemID";

// Whether a PO header's msgstr marks its entries as keyed by ItemID.
bool KeyedByItemId(std::string_view header);

class EntryKeys {
 public:
  // Cheap: the index of ItemIDs is made on first need.
  explicit EntryKeys(const TMainFile& file);

  // The file was written for this very table, in its order: the next entry holding the key's
  // ItemID is the one meant, whatever its text.
  void SetInTableOrder(bool inOrder) { inOrder_ = inOrder; }

  // The key of the entry at position `id`: "ITEMID", or "ITEMID#N" for the N-th entry holding it.
  void AppendKey(std::int32_t id, std::string& out) const;

  // The entry `key` names, or nothing when the table has none. Among entries sharing the ItemID,
  // `fits` says which hold the file's original (or its translation), and `taken` which are
  // spoken for by an earlier entry of the file; an entry that fits comes before one that only
  // stands at the key's place, and a taken one is never named. Nothing for a key that is not an
  // ItemID at all either: `malformed` is then set. Files list their entries in table order, so
  // the entries just after the one found last are tried first; the index is asked only when
  // none of them holds the ItemID with a text that fits.
  std::optional<std::int32_t> Find(std::string_view key, const std::function<bool(std::int32_t id)>& fits,
                                   const std::function<bool(std::int32_t id)>& taken, bool& malformed);

 private:
  struct Slot {
    std::int32_t itemId = 0;
    std::int32_t first = -1;  // -1: empty
    std::int32_t count = 0;
  };
  const Slot* Lookup(std::int32_t itemId) const;
  void BuildIndex() const;
  std::optional<std::int32_t> FindInIndex(std::int32_t itemId, std::int32_t place,
                                          const std::function<bool(std::int32_t id)>& fits,
                                          const std::function<bool(std::int32_t id)>& taken) const;

  const TMainFile& file_;
  std::size_t cursor_ = 0;  // the entry after the one found last
  bool inOrder_ = false;
  // The index, made on first need.
  mutable bool indexed_ = false;
  mutable std::vector<Slot> slots_;
  mutable std::uint32_t mask_ = 0;
  std::int32_t Next(std::int32_t id) const;

  // Only the few entries whose ItemID repeats are in these.
  mutable std::unordered_map<std::int32_t, std::int32_t> next_;      // entry → the next holding its ItemID
  mutable std::unordered_map<std::int32_t, std::int32_t> last_;      // first entry of an ItemID → its last
  mutable std::unordered_map<std::int32_t, std::int32_t> repeated_;  // entry → its place among its ItemID's
};

}  // namespace quorvel
