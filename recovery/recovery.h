// Recovery files: the translations of a table that has unsaved changes, written now and then
// while it is edited so that a crash, a kill or a logout loses at most the last few seconds.
// A recovery file is an XML translation file; its `strings` element also names the table, the
// table's size and modification time when it was opened, when the file was written, how many
// entries it holds and which editor process wrote it. Each block carries a fingerprint of the
// original its translation was made for, so that a restore onto a table a game patch changed
// puts every translation on the right entry, and whether the entry needs review, with the
// English its translation was made for. The files are the user's alone: mode 0600 in a
// folder of mode 0700 that is the user's own and no symbolic link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/xml_exchange.h"
#include "model/unt_translation.h"

namespace quorvel::recovery {

// A fingerprint of an original text (64-bit FNV-1a of its bytes).
std::uint64_t Fingerprint(std::string_view text);

// The translations of a table at one moment, with the review marks and the notes on them. The copy is made a
// slice at a time, so that an editor can take it between two key presses even on a million-entry table;
// writing it out needs nothing from the table any more, so it can run beside further editing.
class Snapshot {
 public:
  // Starts a new copy (everything copied so far is dropped).
  void Begin();
  // Copies the translations of up to `maxEntries` further entries of `file`; true once every
  // entry has been looked at. The table must be the same one from Begin on.
  bool CopySome(const TMainFile& file, std::size_t maxEntries);
  // Copies the whole table at once.
  void CopyAll(const TMainFile& file);
  std::size_t Entries() const { return items_.size(); }
  TranslationBlock Block(std::size_t i) const {
    const Item& item = items_[i];
    const std::string_view chunk = chunks_[item.chunk];
    return {item.id,
            item.itemId,
            chunk.substr(item.offset, item.size),
            item.original,
            true,
            item.standIn,
            item.needsReview,
            chunk.substr(item.offset + item.size, item.reviewSize),
            chunk.substr(item.offset + item.size + item.reviewSize, item.noteSize),
            item.noteOnly};
  }

 private:
  struct Item {
    std::int32_t id;
    std::int32_t itemId;
    std::uint32_t chunk;
    std::uint32_t offset;
    std::uint32_t size;
    std::uint32_t reviewSize;  // the English to review, right after the translation
    std::uint32_t noteSize;    // the translator's note, after the English to review
    std::uint64_t original;
    bool standIn;
    bool needsReview;
    bool noteOnly;  // a note on an entry without a translation
  };
  // Stored in pieces that never move once made: growing one large buffer would copy all of it
  // (and touch as much fresh memory) inside a single slice.
  std::deque<Item> items_;
  std::vector<std::string> chunks_;
  std::int64_t next_ = 0;
};

// A table as it was on disk when it was opened, to tell later whether it has changed since.
struct Stamp {
  std::string table;          // absolute path
  std::int64_t size = -1;     // bytes; -1 when unknown
  std::int64_t mtimeNs = -1;  // nanoseconds since the epoch; -1 when unknown
  bool operator==(const Stamp&) const = default;
};

// The stamp of the table at `absolutePath` now (size and time -1 when it cannot be examined).
Stamp StampOf(const std::string& absolutePath);

// The editor process that wrote a recovery file. While it runs the file is its own: another
// editor neither offers nor removes it.
struct Owner {
  long pid = 0;                  // 0 when the file does not say
  std::uint64_t startTicks = 0;  // when it started, in clock ticks since boot
  std::string boot;              // the boot it ran in (the kernel's boot id)
  bool operator==(const Owner&) const = default;
};

// This process.
Owner CurrentProcess();
// The process `pid` if it runs now.
std::optional<Owner> RunningProcess(long pid);
// Whether `owner` is an editor that still runs, other than this process.
bool RunsElsewhere(const Owner& owner);

// What a recovery file says about itself.
struct FileInfo {
  std::string file;            // the recovery file's path
  Stamp stamp;                 // the table it belongs to, as it was when its editing began
  std::int64_t writtenAt = 0;  // seconds since the epoch
  std::size_t entries = 0;
  Owner owner;
};

// $XDG_STATE_HOME/quorvel/recovery, or ~/.local/state/quorvel/recovery when that is not set
// (or not an absolute path).
std::string Directory();

// The recovery file of one editing run of the table at `absolutePath`, begun at `startedAtMs`
// (milliseconds since the epoch) by the process `pid`: the table's name and a hash of its whole
// path, then the start, so runs never share a file and the files of a table are found by name.
std::string FileNameFor(const std::string& absolutePath, std::int64_t startedAtMs, long pid);

// Where the recovery file `name` of the table at `absolutePath` may be written, in the order to
// try them: the recovery folder, then when it cannot be written $XDG_RUNTIME_DIR/quorvel-recovery,
// the table's own folder (as ".TABLE.quorvel-recovery.xml") and a private folder under $TMPDIR
// or /tmp ("quorvel-recovery-UID").
std::vector<std::string> Places(const std::string& absolutePath, const std::string& name);

// Makes `folder` (and any missing parent) and makes sure it is private: a folder of the user's
// own, not a symbolic link, mode 0700 (tightened when looser). Throws FileError naming the
// folder and why it is refused.
void MakePrivateFolder(const std::string& folder);

// Writes `snapshot` to `file` atomically, mode 0600, in a private folder (see
// MakePrivateFolder). `writtenAt` is in seconds since the epoch. Throws FileError when the file
// cannot be written.
void Write(const Snapshot& snapshot, const Stamp& stamp, const Owner& owner, const std::string& file,
           std::int64_t writtenAt);

// Where a write went.
struct Written {
  std::string file;
  // Why each place tried before it could not be written ("" when the first place took it), in
  // English, one line each.
  std::string refused;
  // The same as the errors themselves, for a front end to word.
  std::vector<std::exception_ptr> refusals;
};

// No place took the recovery file: what() says so in English with every place's failure, and
// `Refusals()` are those failures.
class NoPlaceError : public std::runtime_error {
 public:
  NoPlaceError(const std::string& refused, std::vector<std::exception_ptr> refusals);
  const std::vector<std::exception_ptr>& Refusals() const { return refusals_; }

 private:
  std::vector<std::exception_ptr> refusals_;
};

// Writes `snapshot` as the recovery file `name` of the table `stamp.table` to the first of its
// Places that can be written. Throws NoPlaceError, naming every place's failure, when none can.
Written WriteFirstPossible(const Snapshot& snapshot, const Stamp& stamp, const Owner& owner,
                           const std::string& name, std::int64_t writtenAt);

// Reads what the recovery file says about itself (its first element only); throws FileError or
// XmlError when it cannot be read or is not a recovery file.
FileInfo ReadInfo(const std::string& file);

// The recovery files in `directory` of the table at `absolutePath`, newest first: those whose
// table is the same file by its canonical path (CanonicalPath), so "./t/demo.std", "t//demo.std"
// and a link to it find the files written for "t/demo.std". Files that cannot be read, are not
// the user's own, or belong to another editor that still runs are left out (and left alone).
std::vector<FileInfo> Find(const std::string& directory, const std::string& absolutePath);
// The same over every place of Places, newest first.
std::vector<FileInfo> FindEverywhere(const std::string& absolutePath);

// What a restore did.
struct RestoreResult {
  std::size_t restored = 0;  // translations stored
  std::size_t notes = 0;     // translators' notes stored
  // Entries that got a translation made for another original than the one they hold now (the
  // game changed the text): they need a translator's review.
  std::vector<std::int32_t> originalChanged;
  // Translations that fit no entry of the table; they stay in the recovery file.
  std::size_t unmatched = 0;
};

// Stores the recovery file's translations into `file`. The whole file is read and checked
// before the table is touched. Each translation goes to the entry at its position when that
// entry's ItemID and original are still those it was made for; else to an entry with that
// ItemID and original; else to the entry with that ItemID (at its position, or the first one not
// yet given a translation), marked to review and counted in `originalChanged`; else nowhere.
// A block's note goes with it, to the same entry (a block may carry a note alone).
// An entry that needed review when the file was written needs it again, remembering the same
// English (files written before review marks were kept mark nothing). The recovery
// file is left as it is (see KeepOnlyUnmatched). `progress` is called with (blocks stored, blocks). Throws
// FileError or XmlError when the recovery file cannot be read; nothing is stored then.
RestoreResult Restore(TMainFile& file, const std::string& recoveryFile, const ProgressFn& progress = {});

// Once what a restore put into `file` is kept elsewhere (saved, or in a newer recovery file):
// rewrites the recovery file to hold only the translations that fit no entry of `file`, or
// removes it when there are none. Throws FileError or XmlError when it cannot.
void KeepOnlyUnmatched(const std::string& recoveryFile, const TMainFile& file);

// Removes a recovery file; a file that is already gone is no error. False when it stays.
bool Remove(const std::string& file);

// Removes from `directory` the temporary files that writes killed part-way left behind (where
// the file system gives a temporary file a name from the start), once the editor that made
// each no longer runs. Returns how many were removed.
std::size_t SweepLeftovers(const std::string& directory);

// The autosave interval a setting's text asks for, in seconds: 0 turns autosave off, larger
// values are held to a day; text that is not a whole number of seconds, or is negative, gives
// the default.
inline constexpr int kDefaultAutosaveSeconds = 30;
inline constexpr int kMaxAutosaveSeconds = 24 * 60 * 60;
int AutosaveSeconds(std::string_view setting);

}  // namespace quorvel::recovery
