#include "model/unt_translation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "model/ascii.h"
#include "model/unique_fd.h"
#include "model/utf8.h"

namespace quorvel {

namespace {

// Builds the value with unsigned arithmetic, so bytes above 0x7F do not sign-extend; FF FF FF FF
// reads as -1.
std::int32_t ReadInt32(const char* p) {
  std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
                    static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
                    static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
                    static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
  return static_cast<std::int32_t>(v);
}

std::uint16_t ReadUInt16(const char* p) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}

// The entries a load reads: the header's count, bounded by the records the file can hold.
std::size_t EntriesRead(std::int32_t itemCount, std::size_t size) {
  // A 75-byte file holds (75 - 10) / 20 = 3 whole records, so a header count of 5 reads 3, and a
  // count of 0 or less reads none.
  const std::size_t available = size > kHeaderSize ? (size - kHeaderSize) / kItemSize : 0;
  return itemCount > 0 ? std::min(static_cast<std::size_t>(itemCount), available) : 0;
}

}  // namespace

std::string_view PrefixOf(std::string_view name) {
  auto colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view{} : name.substr(0, colon);
}

std::size_t NormalizeLineBreaks(std::string_view text, char* out) {
  std::size_t size = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly followed by LF is dropped, so a lone CR, including one at the very end,
    // stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out[size++] = text[i];
  }
  return size;
}

std::string NormalizeLineBreaks(std::string_view text) {
  // The output is never longer than the input, so a buffer of the input's size is enough before it
  // is trimmed.
  std::string out(text.size(), '\0');
  out.resize(NormalizeLineBreaks(text, out.data()));
  return out;
}

TMainFile::TMainFile(const std::string& path, const MessageFn& onMessage) {
  FFileName = path;
  Load(FileBuffer::ReadFile(path, kMaxTableSize), onMessage);
}

std::size_t TMainFile::PeekEntryCount(const std::string& path) {
  // Non-blocking, so that a FIFO named by mistake does not stall the caller.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  // A failure to open, to stat, or to read the whole header gives 0, the answer that carries no
  // hint.
  if (!fd.valid()) return 0;
  std::size_t count = 0;
  struct stat st {};
  char header[kHeaderSize] = {};
  // Only a regular file is measured, and its size bounds the count in the same way as in a load.
  if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
      ::pread(fd.get(), header, kHeaderSize, 0) == static_cast<ssize_t>(kHeaderSize))
    count = EntriesRead(ReadInt32(header + 6), static_cast<std::size_t>(st.st_size));
  return count;
}

TMainFile TMainFile::FromBytes(FileBuffer bytes, std::string fileName, const MessageFn& onMessage) {
  TMainFile file;
  file.FFileName = std::move(fileName);
  file.Load(std::move(bytes), onMessage);
  return file;
}

TMainFile TMainFile::FromBytes(std::string_view bytes, std::string fileName, const MessageFn& onMessage) {
  return FromBytes(FileBuffer::Copy(bytes), std::move(fileName), onMessage);
}

void TMainFile::Load(FileBuffer bytes, const MessageFn& onMessage) {
  // The bytes are held in FBytes first, because BuildFileList reads them and the entries' texts
  // view them.
  FBytes = std::move(bytes);
  const char* data = FBytes.data();
  const std::size_t size = FBytes.size();
  // A short header is zero-filled where bytes are missing.
  char header[kHeaderSize] = {};
  // A file shorter than 10 bytes is read as far as it goes; an empty one gives version 0 and count
  // 0, and so no entries.
  std::memcpy(header, data, std::min(size, kHeaderSize));
  FHeader.Version = ReadInt32(header);
  FHeader.Unk01 = ReadUInt16(header + 4);
  FHeader.ItemCount = ReadInt32(header + 6);
  FStreamSize = static_cast<std::int64_t>(size);
  FCount = FHeader.ItemCount;
  BuildFileList(onMessage);
}

void TMainFile::BuildFileList(const MessageFn& onMessage) {
  const char* data = FBytes.data();
  const std::size_t size = FBytes.size();
  // The header's count may be negative or larger than the file allows; the loop is bounded by held
  // below.
  const std::int64_t count = FCount;
  FEntries.clear();
  FTypes.clear();

  // Records. The count comes from the file and is not trusted: never reserve beyond what the
  // file can hold.
  const std::size_t held = EntriesRead(FCount, size);
  FEntries.reserve(held);
  for (std::int64_t i = 0; i < count; ++i) {
    // Reaching a record the file lacks reports that index once and ends the build: a header count
    // of 5 with 3 records held reports index 3.
    if (static_cast<std::uint64_t>(i) >= held) {
      if (onMessage) onMessage({ModelMessage::Kind::EntriesCut, i, {}});
      FModified = false;
      return;
    }
    // Record i starts at byte 10 + 20 * i, so entry 2 starts at byte 50.
    const char* record = data + kHeaderSize + static_cast<std::size_t>(i) * kItemSize;
    TMainEntry entry;
    // The ID equals the position, which GetEntry and every per-entry vector rely on.
    entry.ID = static_cast<std::int32_t>(i);
    entry.ItemValue.ItemID = ReadInt32(record);
    entry.ItemValue.Length = ReadInt32(record + 4);
    entry.ItemValue.LengthBlock = ReadInt32(record + 8);
    entry.ItemValue.Offset = ReadInt32(record + 12);
    entry.ItemValue.Unk02 = ReadInt32(record + 16);
    FEntries.push_back(entry);
  }

  // Texts: each runs from its offset to the next zero byte or the end of the file. The area
  // after the item table is checked as UTF-8 in one pass; a text that starts there on a
  // character boundary is then valid as it stands, since it ends at a zero byte or at the end.
  const std::size_t areaStart = std::min(size, kHeaderSize + FEntries.size() * kItemSize);
  const bool areaValid = utf8::IsValidFast(std::string_view(data + areaStart, size - areaStart));
  std::string repaired;
  for (TMainEntry& entry : FEntries) {
    const std::int32_t offset = entry.ItemValue.Offset;
    // An offset that is negative or at or past the end leaves the entry's text empty.
    if (offset < 0 || static_cast<std::size_t>(offset) >= size) continue;
    const char* start = data + offset;
    const void* zero = std::memchr(start, 0, size - static_cast<std::size_t>(offset));
    std::size_t length =
        zero ? static_cast<const char*>(zero) - start : size - static_cast<std::size_t>(offset);
    std::string_view text(start, length);
    // A byte of the form 10xxxxxx continues a character, so a text starting on one would begin
    // mid-character even inside a valid area.
    const bool onBoundary = (static_cast<unsigned char>(*start) & 0xC0) != 0x80;
    // Offsets before areaStart point into the records, outside the area checked above, so their
    // texts always take the separate check.
    if ((areaValid && onBoundary && static_cast<std::size_t>(offset) >= areaStart) ||
        utf8::IsValidFast(text)) {
      entry.ItemText = text;
    } else {
      // repaired is only scratch space; the entry views the copy stored in FRepaired.
      repaired.clear();
      utf8::AppendRepaired(text, repaired);
      entry.ItemText = FRepaired.Store(repaired);
    }
  }

  // Types: the upper-cased prefix of every entry, sorted, without repeats.
  bool unnamed = false;
  for (const TMainEntry& entry : FEntries) {
    // Prefix comes from ItemName, which gives an empty name for these entries, so each one takes
    // the unnamed branch here.
    std::string_view prefix = entry.Prefix();
    if (prefix.empty()) {
      unnamed = true;  // the common case, kept off the sorted insert
      continue;
    }
    std::string type = ascii::ToUpper(prefix);
    // The binary search finds each new type's place, so FTypes stays sorted and free of repeats.
    auto it = std::lower_bound(FTypes.begin(), FTypes.end(), type);
    if (it == FTypes.end() || *it != type) FTypes.insert(it, std::move(type));
  }
  // One empty type stands first, ahead of the sorted names, for all unnamed entries together.
  if (unnamed) FTypes.insert(FTypes.begin(), std::string());
  FModified = false;
}

const TMainEntry& TMainFile::EntryAt(std::int64_t index) const {
  if (index < 0 || static_cast<std::uint64_t>(index) >= FEntries.size()) throw ListIndexError(index);
  return FEntries[static_cast<std::size_t>(index)];
}

const TMainEntry* TMainFile::GetEntry(std::int32_t id) const {
  // An entry's ID is its position, so the first entry with this ID is the one at that index.
  if (id < 0 || static_cast<std::size_t>(id) >= FEntries.size()) return nullptr;
  return &FEntries[static_cast<std::size_t>(id)];
}

void TMainFile::BuildView(std::string_view type) {
  // An empty type means the view shows every entry without listing their IDs.
  FViewItems.clear();
  FViewAll = type.empty();
  if (FViewAll) return;
  for (const TMainEntry& entry : FEntries)
    if (ascii::EqualsIgnoringCase(entry.Prefix(), type))
      FViewItems.push_back(static_cast<std::uint32_t>(entry.ID));
}

void TMainFile::BuildView(std::string_view type, const std::function<bool(const TMainEntry&)>& keep) {
  BuildView(type);
  if (!keep) return;
  // An unfiltered view holds no list yet, so the filter walks all entries to build one.
  if (FViewAll) {
    FViewAll = false;
    for (const TMainEntry& entry : FEntries)
      if (keep(entry)) FViewItems.push_back(static_cast<std::uint32_t>(entry.ID));
    return;
  }
  // erase_if keeps the remaining IDs in their ascending order.
  std::erase_if(FViewItems, [&](std::uint32_t id) { return !keep(FEntries[id]); });
}

std::int64_t TMainFile::ViewRowOf(std::int32_t id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= FEntries.size()) return -1;
  if (FViewAll) return id;
  auto it = std::lower_bound(FViewItems.begin(), FViewItems.end(), static_cast<std::uint32_t>(id));
  if (it == FViewItems.end() || *it != static_cast<std::uint32_t>(id)) return -1;
  return it - FViewItems.begin();
}

void TMainFile::RemoveViewRow(std::int64_t row) {
  if (row < 0 || static_cast<std::uint64_t>(row) >= ViewCount()) throw ListIndexError(row);
  if (FViewAll) {
    FViewAll = false;
    // The implicit all-entries view first becomes the explicit list 0..n-1; removing row 2 of 5
    // then leaves IDs 0, 1, 3 and 4.
    FViewItems.resize(FEntries.size());
    for (std::size_t i = 0; i < FEntries.size(); ++i) FViewItems[i] = static_cast<std::uint32_t>(i);
  }
  FViewItems.erase(FViewItems.begin() + row);
}

std::size_t TMainFile::ViewCount() const {
  return FViewAll ? FEntries.size() : FViewItems.size();
}

const TMainEntry& TMainFile::ViewItemAt(std::int64_t row) const {
  if (row < 0 || static_cast<std::uint64_t>(row) >= ViewCount()) throw ListIndexError(row);
  return FViewAll ? FEntries[static_cast<std::size_t>(row)]
                  : FEntries[FViewItems[static_cast<std::size_t>(row)]];
}

std::string_view TMainFile::GetFakeString(std::int32_t id) const {
  // Before the first SetString, FakeStrings is empty, so no ID has a translation.
  if (id < 0 || static_cast<std::size_t>(id) >= FakeStrings.size()) return {};
  const Slot& slot = FakeStrings[static_cast<std::size_t>(id)];
  // A slot without data has size 0, and the literal keeps the returned view's pointer non-null.
  return {slot.data ? slot.data : "", slot.size};
}

bool TMainFile::HasFakeString(std::int32_t id) const {
  return id >= 0 && static_cast<std::size_t>(id) < FakeStrings.size() &&
         FakeStrings[static_cast<std::size_t>(id)].data != nullptr;
}

bool TMainFile::IsTranslated(std::int32_t id) const {
  return HasFakeString(id) && FakeStrings[static_cast<std::size_t>(id)].size > 0 && !IsStandIn(id);
}

bool TMainFile::IsStandIn(std::int32_t id) const {
  return id >= 0 && static_cast<std::size_t>(id) < FStandIns.size() &&
         FStandIns[static_cast<std::size_t>(id)];
}

std::optional<TFakeEntry> TMainFile::GetFakeEntry(std::int32_t id) const {
  if (!HasFakeString(id)) return std::nullopt;
  return TFakeEntry{GetEntry(id), id};
}

std::string_view TMainFile::GetString(std::int32_t) const {
  return {};
}

void TMainFile::SetString(std::int32_t id, std::string_view text) {
  FModified = true;
  if (id < 0 || static_cast<std::size_t>(id) >= FEntries.size()) throw ListIndexError(id);
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("Text too long");
  // The model's texts are valid UTF-8 whatever a caller hands in.
  std::string repaired;
  if (!utf8::IsValidFast(text)) {
    utf8::AppendRepaired(text, repaired);
    text = repaired;
  }
  // The slot vector is created at the first translation, with one slot for each entry held.
  if (FakeStrings.empty()) FakeStrings.resize(FEntries.size());
  FEntries[static_cast<std::size_t>(id)].Edited = true;

  Slot& slot = FakeStrings[static_cast<std::size_t>(id)];
  // A slot that gets data for the first time counts toward FFakeCount, even when the translation
  // is empty.
  if (!slot.data) ++FFakeCount;
  const bool wasTranslated = IsTranslated(id);
  if (IsStandIn(id)) FStandIns[static_cast<std::size_t>(id)] = 0;
  // Where an empty translation points; never written, as its capacity is 0.
  static char empty = 0;
  // A text that fits where the previous one was reuses its room, so typing does not grow the
  // arena by a copy per keystroke.
  char* target = slot.capacity >= text.size() && slot.capacity > 0 ? slot.data : nullptr;
  std::uint32_t capacity = slot.capacity;
  if (!target && !text.empty()) {
    capacity = static_cast<std::uint32_t>(text.size());
    target = FakeTexts.Allocate(capacity);
  }
  // Normalising writes at most text.size() bytes, so the room reserved always suffices; size
  // records the normalised length.
  slot.size = target ? static_cast<std::uint32_t>(NormalizeLineBreaks(text, target)) : 0;
  slot.data = target ? target : &empty;
  slot.capacity = target ? capacity : 0;
  const bool translated = slot.size > 0;
  // Only a change in translated state moves the count, so replacing one translation with another
  // leaves it as it was.
  if (translated != wasTranslated) translated ? ++FTranslatedCount : --FTranslatedCount;
  // Storing any text takes away the entry's review mark.
  DropReview(id);
}

void TMainFile::ClearString(std::int32_t id) {
  FModified = true;
  if (id < 0 || static_cast<std::size_t>(id) >= FEntries.size()) throw ListIndexError(id);
  // Edited is reset and the review mark dropped even when no translation was stored.
  FEntries[static_cast<std::size_t>(id)].Edited = false;
  DropReview(id);
  if (!HasFakeString(id)) return;
  // The counters are adjusted from the state the slot has before it is reset.
  if (IsTranslated(id)) --FTranslatedCount;
  if (IsStandIn(id)) FStandIns[static_cast<std::size_t>(id)] = 0;
  Slot& slot = FakeStrings[static_cast<std::size_t>(id)];
  --FFakeCount;
  // Its room stays in the arena unused until the model goes; clearing is rare.
  slot = Slot{};
}

void TMainFile::SetStandInString(std::int32_t id, std::string_view text) {
  SetString(id, text);
  if (!IsTranslated(id)) return;
  if (FStandIns.empty()) FStandIns.resize(FEntries.size());
  FStandIns[static_cast<std::size_t>(id)] = 1;
  --FTranslatedCount;
}

std::string ModelMessage::Text() const {
  switch (kind) {
    case Kind::EntriesCut:
      return "index = " + std::to_string(index);
    case Kind::IdNotFound:
      return "ID " + id + " was not found.";
  }
  // Reached only for a kind value outside the enumerators.
  return {};
}

void TMainFile::SetStringByID(const std::string& id, std::string_view, const MessageFn& onMessage) {
  FModified = true;
  if (onMessage) onMessage({ModelMessage::Kind::IdNotFound, 0, id});
}

void TMainFile::CheckId(std::int32_t id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= FEntries.size()) throw ListIndexError(id);
}

void TMainFile::SetLoadedString(std::int32_t id, std::string_view text) {
  CheckId(id);
  // Both flags are saved before and restored after SetString, which sets them. CheckId runs first,
  // so an unknown id throws before either flag is touched.
  const bool modified = FModified;
  TMainEntry& entry = FEntries[static_cast<std::size_t>(id)];
  const bool edited = entry.Edited;
  SetString(id, text);
  entry.Edited = edited;
  FModified = modified;
}

void TMainFile::SetOriginal(std::int32_t id, std::string_view text) {
  CheckId(id);
  if (HasFakeString(id))
    throw std::logic_error("The original of entry " + std::to_string(id) +
                           " cannot change: it has a translation");
  std::string repaired;
  if (!utf8::IsValidFast(text)) {
    utf8::AppendRepaired(text, repaired);
    text = repaired;
  }
  // The new text is held in FOriginals; the previous ItemText view is simply replaced.
  FEntries[static_cast<std::size_t>(id)].ItemText = FOriginals.Store(text);
}

bool TMainFile::NeedsReview(std::int32_t id) const {
  return id >= 0 && static_cast<std::size_t>(id) < FReview.size() &&
         FReview[static_cast<std::size_t>(id)].previous != nullptr;
}

std::string_view TMainFile::ReviewOriginal(std::int32_t id) const {
  if (!NeedsReview(id)) return {};
  const ReviewSlot& slot = FReview[static_cast<std::size_t>(id)];
  return {slot.previous, slot.size};
}

void TMainFile::MarkForReview(std::int32_t id, std::string_view previousOriginal) {
  CheckId(id);
  if (previousOriginal.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("Text too long");
  std::string repaired;
  if (!utf8::IsValidFast(previousOriginal)) {
    utf8::AppendRepaired(previousOriginal, repaired);
    previousOriginal = repaired;
  }
  // The review slots are created at the first mark, one for each entry.
  if (FReview.empty()) FReview.resize(FEntries.size());
  ReviewSlot& slot = FReview[static_cast<std::size_t>(id)];
  // Marking an entry again replaces its remembered text without raising the count a second time.
  if (!slot.previous) ++FReviewCount;
  // An empty text still marks the entry, so it points somewhere that is never read.
  static const char kUnknown = 0;
  slot.previous = previousOriginal.empty() ? &kUnknown : FReviewTexts.Store(previousOriginal).data();
  slot.size = static_cast<std::uint32_t>(previousOriginal.size());
}

void TMainFile::ClearReview(std::int32_t id) {
  CheckId(id);
  // The table's text is dropped even when no review is pending, and dropping it alone can mark the
  // model modified.
  DropTableText(id);
  if (!NeedsReview(id)) return;
  DropReview(id);
  FModified = true;
}

bool TMainFile::HasTableText(std::int32_t id) const {
  // The empty check skips the lookup when no entry keeps a table's text.
  return !FTableTexts.empty() && FTableTexts.count(id) > 0;
}

std::string_view TMainFile::TableText(std::int32_t id) const {
  if (FTableTexts.empty()) return {};
  const auto it = FTableTexts.find(id);
  return it == FTableTexts.end() ? std::string_view() : it->second;
}

void TMainFile::SetTableText(std::int32_t id, std::string_view text) {
  CheckId(id);
  std::string repaired;
  if (!utf8::IsValidFast(text)) {
    utf8::AppendRepaired(text, repaired);
    text = repaired;
  }
  // A replaced table's text stays in the arena; the map only points at the newest copy.
  FTableTexts[id] = FTableTextArena.Store(text);
}

void TMainFile::TakeTableText(std::int32_t id) {
  CheckId(id);
  const auto it = FTableTexts.find(id);
  if (it == FTableTexts.end())
    throw std::logic_error("Entry " + std::to_string(id) + " keeps no text of the table's to take");
  TMainEntry& entry = FEntries[static_cast<std::size_t>(id)];
  // The translation was made for the English the entry had, unless a review already says for
  // which one.
  if (HasFakeString(id) && !NeedsReview(id)) MarkForReview(id, entry.ItemText);
  // ItemText now views FTableTextArena, which lasts as long as the model, so erasing the map entry
  // below leaves the view valid.
  entry.ItemText = it->second;
  FTableTexts.erase(it);
  FModified = true;
}

void TMainFile::DropTableText(std::int32_t id) {
  if (FTableTexts.erase(id) > 0) FModified = true;
}

bool TMainFile::HasNote(std::int32_t id) const {
  return !FNotes.empty() && FNotes.count(id) > 0;
}

std::string_view TMainFile::Note(std::int32_t id) const {
  if (FNotes.empty()) return {};
  const auto it = FNotes.find(id);
  return it == FNotes.end() ? std::string_view() : it->second;
}

// Whether the note changed.
bool TMainFile::StoreNote(std::int32_t id, std::string_view text) {
  CheckId(id);
  // The text is normalised before the comparison, so a note that differs only by CR LF against LF
  // counts as unchanged.
  std::string normal = NormalizeLineBreaks(text);
  if (!utf8::IsValidFast(normal)) {
    std::string repaired;
    utf8::AppendRepaired(normal, repaired);
    normal = std::move(repaired);
  }
  const auto it = FNotes.find(id);
  // An empty note removes an existing one; removing a note that is not there reports no change.
  if (normal.empty()) {
    if (it == FNotes.end()) return false;
    FNotes.erase(it);
    return true;
  }
  if (it != FNotes.end() && it->second == normal) return false;
  // A changed note is stored anew, and the previous copy stays in the arena.
  FNotes[id] = FNoteArena.Store(normal);
  return true;
}

void TMainFile::SetNote(std::int32_t id, std::string_view text) {
  if (!StoreNote(id, text)) return;
  // Runs only when the note changed, after StoreNote has checked the id, so the index is valid.
  FEntries[static_cast<std::size_t>(id)].Edited = true;
  FModified = true;
}

void TMainFile::SetLoadedNote(std::int32_t id, std::string_view text) {
  // The changed result is ignored, so a loaded note touches neither Edited nor FModified.
  StoreNote(id, text);
}

void TMainFile::DropReview(std::int32_t id) {
  if (!NeedsReview(id)) return;
  // A reset slot has a null previous pointer, which NeedsReview reads as no mark.
  FReview[static_cast<std::size_t>(id)] = ReviewSlot{};
  --FReviewCount;
}

}  // namespace quorvel
