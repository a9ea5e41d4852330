// Recovery files: the translations of a table that has unsaved changes, written now and then
// while it is edited so that a crash, a kill or a logout loses at most the last few seconds.
// A recovery file is an XML translation file (importing it restores the translations); its
// `strings` element also names the table, the table's size and modification time when it was
// opened, when the file was written and how many entries it holds. The import ignores these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/xml_exchange.h"
#include "model/unt_translation.h"

namespace quorvel::recovery {

// The translations of a table at one moment. The copy is made a slice at a time, so that an
// editor can take it between two key presses even on a million-entry table; writing it out
// needs nothing from the table any more, so it can run beside further editing.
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
    return {item.id, item.itemId, std::string_view(chunks_[item.chunk]).substr(item.offset, item.size)};
  }

 private:
  struct Item {
    std::int32_t id;
    std::int32_t itemId;
    std::uint32_t chunk;
    std::uint32_t offset;
    std::uint32_t size;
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

// What a recovery file says about itself.
struct FileInfo {
  std::string file;            // the recovery file's path
  Stamp stamp;                 // the table it belongs to, as it was when its editing began
  std::int64_t writtenAt = 0;  // seconds since the epoch
  std::size_t entries = 0;
};

// $XDG_STATE_HOME/quorvel/recovery, or ~/.local/state/quorvel/recovery when that is not set
// (or not an absolute path).
std::string Directory();

// The recovery file of one editing run of the table at `absolutePath`, begun at `startedAtMs`
// (milliseconds since the epoch) by the process `pid`: the table's name and a hash of its whole
// path, then the start, so runs never share a file and the files of a table are found by name.
std::string FileNameFor(const std::string& absolutePath, std::int64_t startedAtMs, long pid);

// Writes `snapshot` to `file` atomically (the folder is made, readable by the user alone).
// `writtenAt` is in seconds since the epoch. Throws FileError when the file cannot be written.
void Write(const Snapshot& snapshot, const Stamp& stamp, const std::string& file, std::int64_t writtenAt);

// Reads what the recovery file says about itself; throws FileError or XmlError when it cannot
// be read or is not a recovery file.
FileInfo ReadInfo(const std::string& file);

// The recovery files in `directory` of the table at `absolutePath`, newest first. Files that
// cannot be read are left out (and left alone).
std::vector<FileInfo> Find(const std::string& directory, const std::string& absolutePath);

// Stores the recovery file's translations into `file`, as an import does. Returns the number of
// entries the recovery file says it holds (its root's count), not a count of what was stored.
std::size_t Restore(TMainFile& file, const std::string& recoveryFile, const ProgressFn& progress = {});

// Removes a recovery file; a file that is already gone is no error. False when it stays.
bool Remove(const std::string& file);

}  // namespace quorvel::recovery
