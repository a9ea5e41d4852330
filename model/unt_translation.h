// The string table model: one `.std` file in memory, its translations, and saving it back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/code_page.h"
#include "model/file_buffer.h"
#include "model/model_errors.h"
#include "model/text_arena.h"

namespace quorvel {

// Called once per entry by operations that walk many entries.
using ProgressFn = std::function<void(std::size_t done, std::size_t total)>;
// What the model reports while it works, as data: the front ends word it.
struct ModelMessage {
  enum class Kind {
    EntriesCut,  // the item table ends before `index`, the first record it lacks
    IdNotFound,  // no entry has the ID `id`
  };
  Kind kind = Kind::EntriesCut;
  std::int64_t index = 0;
  std::string id;
  // The English words: "index = N", "ID N was not found."
  std::string Text() const;
};
// Receives the messages the model shows while it works.
using MessageFn = std::function<void(const ModelMessage& message)>;

struct TFileItem {
  std::int32_t ItemID = 0;
  std::int32_t Length = 0;
  std::int32_t LengthBlock = 0;
  std::int32_t Offset = 0;
  std::int32_t Unk02 = 0;
};

struct TMainHeader {
  std::int32_t Version = 0;
  std::uint16_t Unk01 = 0;
  std::int32_t ItemCount = 0;
};

inline constexpr std::size_t kHeaderSize = 10;
inline constexpr std::size_t kItemSize = 20;
inline constexpr std::uint8_t kSeparator[4] = {0x0D, 0x0C, 0x0B, 0x0A};
// The most a table file can hold: its offsets are signed 32-bit numbers. Loading reads no more.
inline constexpr std::size_t kMaxTableSize = std::size_t{1} << 31;

// The part of a name before its first colon; empty when there is none.
std::string_view PrefixOf(std::string_view name);

// Every CR LF, scanning left to right, becomes LF.
std::string NormalizeLineBreaks(std::string_view text);
// The same written to `out`, which has room for `text.size()` bytes; returns the bytes written.
std::size_t NormalizeLineBreaks(std::string_view text, char* out);

struct TMainEntry {
  std::int32_t ID = 0;        // position in the item table; the key of translations
  TFileItem ItemValue;        // the record exactly as read
  std::string_view ItemText;  // original text, valid UTF-8; points into the model's storage
  std::int32_t ItemType = 0;  // .std tables carry no type
  bool Edited = false;

  std::int32_t ItemID() const { return ItemValue.ItemID; }
  std::int32_t ItemLen() const { return ItemValue.Length; }
  std::int32_t ItemOffset() const { return ItemValue.Offset; }
  // .std tables carry no entry names.
  std::string_view ItemName() const { return {}; }
  std::string_view Prefix() const { return PrefixOf(ItemName()); }
};

// The link held beside a translation.
struct TFakeEntry {
  const TMainEntry* Entry = nullptr;
  std::int32_t ID = 0;
};

struct TSaveOptions {
  // Stands in for the system's ANSI code page; null means the default (Windows-1250).
  std::shared_ptr<const CodePage> codePage;
  ProgressFn progress;
  // Called for each text the code page (or the ASCII folding) changes, with the text as held,
  // before it is written: how the checks count what a save loses without a second pass.
  std::function<void(const TMainEntry& entry, std::string_view text)> changed;
};

class TMainFile {
 public:
  // An empty model (no file).
  TMainFile() = default;
  // Loads the file at `path`; throws FileError when it cannot be read.
  explicit TMainFile(const std::string& path, const MessageFn& onMessage = {});
  // Loads a table from bytes already in memory; `fileName` is only remembered.
  static TMainFile FromBytes(FileBuffer bytes, std::string fileName = {}, const MessageFn& onMessage = {});
  static TMainFile FromBytes(std::string_view bytes, std::string fileName = {},
                             const MessageFn& onMessage = {});

  TMainFile(TMainFile&&) noexcept = default;
  TMainFile& operator=(TMainFile&&) noexcept = default;
  TMainFile(const TMainFile&) = delete;
  TMainFile& operator=(const TMainFile&) = delete;

  // The number of entries a load of the file at `path` will hold, from its header and size
  // alone; 0 when that cannot be told without reading the whole file (not a regular file, say).
  // A hint for sizing a view while the load runs: the file may change before it is read.
  static std::size_t PeekEntryCount(const std::string& path);

  const std::string& FileName() const { return FFileName; }
  std::int64_t FileSize() const { return FStreamSize; }
  const TMainHeader& Header() const { return FHeader; }
  // The header's ItemCount; may differ from the entries held after a damaged load.
  std::int32_t Count() const { return FCount; }
  // The number of entries actually read.
  std::size_t EntriesHeld() const { return FEntries.size(); }
  bool Modified() const { return FModified; }
  void SetModified(bool modified) { FModified = modified; }
  const std::vector<std::string>& Types() const { return FTypes; }

  // Throws ListIndexError for an index outside the entries held.
  const TMainEntry& EntryAt(std::int64_t index) const;
  // The first entry whose ID equals `id`, or null.
  const TMainEntry* GetEntry(std::int32_t id) const;

  void BuildView(std::string_view type);
  // The view of the entries of `type` (empty: every type) that `keep` accepts, in ID order.
  void BuildView(std::string_view type, const std::function<bool(const TMainEntry&)>& keep);
  std::size_t ViewCount() const;
  // Throws ListIndexError for a row outside the view.
  const TMainEntry& ViewItemAt(std::int64_t row) const;
  // The row of the view that shows entry `id`, or -1. Logarithmic: the view is in ID order.
  std::int64_t ViewRowOf(std::int32_t id) const;
  // Takes one row out of the view; throws ListIndexError for a row outside it.
  void RemoveViewRow(std::int64_t row);

  // The translation of `id`; empty when it has none. Valid until the next SetString of that id.
  std::string_view GetFakeString(std::int32_t id) const;
  // Whether a translation (possibly empty) was stored for `id`.
  bool HasFakeString(std::int32_t id) const;
  // Whether `id` has a translation that is not empty and is not a stand-in: what counts as
  // translated.
  bool IsTranslated(std::int32_t id) const;
  // The entries held that count as translated; kept as translations come and go, so asking is
  // free.
  std::size_t TranslatedCount() const { return FTranslatedCount; }
  std::optional<TFakeEntry> GetFakeEntry(std::int32_t id) const;
  // Nothing ever fills the plain string list: always empty.
  std::string_view GetString(std::int32_t id) const;

  // Stores a translation (line breaks normalised); throws ListIndexError for an unknown id,
  // with the model already marked as modified.
  void SetString(std::int32_t id, std::string_view text);
  // Takes the translation of `id` out: the entry is neither translated nor edited any more and
  // a save writes its original text. Marks the model as modified even when there was none.
  // Throws ListIndexError for an unknown id.
  void ClearString(std::int32_t id);
  // Stores the text an import gives an entry it holds no translation for (the block's original,
  // so that a save writes it): stored and edited as by SetString, but a stand-in, not a
  // translation, so the entry stays untranslated for the counts, the filters and the loop until
  // a translation is stored. An empty text is stored as SetString stores it.
  void SetStandInString(std::int32_t id, std::string_view text);
  // Whether the text held for `id` is a stand-in (SetStandInString, nothing stored since).
  bool IsStandIn(std::int32_t id) const;
  // What a translation file says `id` is translated as: its translation, empty for a stand-in.
  std::string_view TranslationOf(std::int32_t id) const {
    return IsStandIn(id) ? std::string_view() : GetFakeString(id);
  }
  // Marks the model as modified and reports, through `onMessage`, that the ID was not found.
  void SetStringByID(const std::string& id, std::string_view text, const MessageFn& onMessage);

  // A translation that belongs to the table as it is opened (read from its working file): stored
  // as SetString stores it, but the entry is not marked as edited and the modified flag stays as
  // it was. Throws ListIndexError for an unknown id, changing nothing.
  void SetLoadedString(std::int32_t id, std::string_view text);
  // Replaces the original text of `id` with the English its working file remembers, for a table
  // whose file holds translations saved earlier. Only before a translation is stored for the
  // entry: afterwards the translation would silently belong to another text, so that throws
  // std::logic_error. Neither edits the entry nor modifies the model; a save still writes the
  // translation, or this original where there is none. Throws ListIndexError for an unknown id.
  void SetOriginal(std::int32_t id, std::string_view text);

  // Needs review: the entry's translation was made for another English text than its original
  // (the game changed it, or an imported file was made for another version of the table).
  // SetString and ClearString take the mark away, as the translator has then dealt with it.
  bool NeedsReview(std::int32_t id) const;
  // The English the translation was made for; empty when the entry needs no review or when that
  // text is not known.
  std::string_view ReviewOriginal(std::int32_t id) const;
  // The entries held that need review; asking is free.
  std::size_t ReviewCount() const { return FReviewCount; }
  // Marks the translation of `id` to review, remembering `previousOriginal` (which may be empty
  // when unknown). Leaves the modified flag alone: the caller knows whether the mark is a change.
  // Throws ListIndexError for an unknown id.
  void MarkForReview(std::int32_t id, std::string_view previousOriginal);
  // Takes the mark away once the translator has looked at the entry; that changes what the
  // working file will say, so the model is then modified. The table's text kept beside the
  // English (TableText) goes with it: the translator kept the English. Throws ListIndexError for
  // an unknown id.
  void ClearReview(std::int32_t id);

  // The table's text: what the table's file holds for an entry whose working file keeps another
  // English (the table changed since the working file was written, and its text is neither that
  // English nor the translation: the game's new English, or a translation another program
  // saved). Kept beside the entry until the translator takes it or keeps the English, so that
  // neither text is lost and a text that may be a translation never becomes the English unasked.
  bool HasTableText(std::int32_t id) const;
  // Empty when none is kept.
  std::string_view TableText(std::int32_t id) const;
  // The entries that keep a table's text; asking is free.
  std::size_t TableTextCount() const { return FTableTexts.size(); }
  // Keeps `text` as the table's text of `id` (line breaks as they are). Leaves the modified flag
  // alone: it belongs to the table as it is opened. Throws ListIndexError for an unknown id.
  void SetTableText(std::int32_t id, std::string_view text);
  // The translator takes the table's text as the entry's English: it becomes the original, and
  // the translation stays, to review against the English it was made for. Modifies the model.
  // Throws ListIndexError for an unknown id, std::logic_error when no table's text is kept.
  void TakeTableText(std::int32_t id);
  // Forgets the table's text of `id`; modifies the model when one was kept.
  void DropTableText(std::int32_t id);

  // The translator's note on `id`: free text, several lines with LF breaks, for whoever reads
  // the entry next (a reviewer, a teammate). It travels in the working file and the translation
  // files, never in the table; it has nothing to do with whether the entry is translated.
  bool HasNote(std::int32_t id) const;
  // Empty when there is none.
  std::string_view Note(std::int32_t id) const;
  // The entries that carry a note; asking is free.
  std::size_t NoteCount() const { return FNotes.size(); }
  // Sets the note of `id` (line breaks normalised, invalid UTF-8 repaired); an empty text takes
  // it away. Marks the entry edited and the model modified when the note changes, as a
  // translation does. Throws ListIndexError for an unknown id.
  void SetNote(std::int32_t id, std::string_view text);
  // A note that belongs to the table as it is opened (read from its working file): neither the
  // entry nor the model counts as changed. Throws ListIndexError for an unknown id.
  void SetLoadedNote(std::int32_t id, std::string_view text);

  // The file's bytes as they were read (empty for an empty model).
  std::string_view FileBytes() const { return FBytes.view(); }

  // Writes the table to `fileName` atomically. Throws FileError when the target cannot be
  // created and MyException (the file and the reason) for any later failure; the target is
  // then left exactly as it was.
  void SaveFile(const std::string& fileName, bool toASCII, const TSaveOptions& options = {}) const;
  // The bytes SaveFile writes, for callers that want them in memory.
  std::string SaveToBytes(bool toASCII, const TSaveOptions& options = {}) const;

 private:
  struct Slot {
    char* data = nullptr;  // null: no translation
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
  };

  struct ReviewSlot {
    const char* previous = nullptr;  // null: no review needed
    std::uint32_t size = 0;
  };

  void Load(FileBuffer bytes, const MessageFn& onMessage);
  void CheckId(std::int32_t id) const;
  void DropReview(std::int32_t id);
  bool StoreNote(std::int32_t id, std::string_view text);
  void BuildFileList(const MessageFn& onMessage);

  bool FModified = false;
  std::int64_t FStreamSize = 0;
  std::string FFileName;
  TMainHeader FHeader;
  std::vector<std::string> FTypes;
  bool FViewAll = true;
  std::vector<std::uint32_t> FViewItems;  // used when the view is not all entries
  std::int32_t FCount = 0;

  FileBuffer FBytes;    // the whole file as loaded
  TextArena FRepaired;  // texts that were not valid UTF-8, after repair
  std::vector<TMainEntry, LargeAllocator<TMainEntry>> FEntries;
  std::vector<Slot, LargeAllocator<Slot>> FakeStrings;  // one slot per entry, made on the first SetString
  TextArena FakeTexts;
  std::size_t FFakeCount = 0;
  std::size_t FTranslatedCount = 0;
  std::vector<std::uint8_t, LargeAllocator<std::uint8_t>> FStandIns;  // one flag per entry, made on the first
  TextArena FOriginals;                                         // originals replaced from the working file
  std::vector<ReviewSlot, LargeAllocator<ReviewSlot>> FReview;  // one slot per entry, made on the first mark
  TextArena FReviewTexts;
  std::size_t FReviewCount = 0;
  std::unordered_map<std::int32_t, std::string_view> FTableTexts;  // few: kept beside the English
  TextArena FTableTextArena;
  std::unordered_map<std::int32_t, std::string_view> FNotes;  // few: most entries carry none
  TextArena FNoteArena;
};

}  // namespace quorvel
