// Consistency: the same original should read the same everywhere. Finds originals translated in
// more than one way, within one table (for the editor's warning) or across many files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "memory/learn.h"
#include "model/unt_translation.h"

namespace quorvel::memory {

// A translated entry whose original another entry of the same table translates differently.
struct InconsistentEntry {
  std::int32_t id = 0;
  // The first entry, in ID order, with the same original and another translation.
  std::int32_t otherId = 0;
};

// Every such entry of `table`, in ID order. Originals are compared exactly, translations as
// stored. Safe on any thread while nothing changes the table.
std::vector<InconsistentEntry> InconsistentEntries(const TMainFile& table);

struct Place {
  std::string file;
  std::int32_t id = -1;  // -1 when the file has no IDs
};

struct Rendering {
  std::string translation;
  std::vector<Place> places;  // in the order they were added
};

struct InconsistentOriginal {
  std::string original;
  std::vector<Rendering> renderings;  // most places first, then by text
};

// Collects translations from many files and reports the originals translated in more than one
// way, sorted by original (byte order).
class ConsistencyCheck {
 public:
  ConsistencyCheck();
  ~ConsistencyCheck();
  ConsistencyCheck(const ConsistencyCheck&) = delete;
  ConsistencyCheck& operator=(const ConsistencyCheck&) = delete;

  void Add(std::string_view original, std::string_view translation, std::string_view file, std::int32_t id);
  void AddTable(const TMainFile& table, std::string_view file);
  // A table with its XML translation file beside it, or a file ReadPairs reads. A folder is
  // searched (hidden folders skipped) for tables with their XML files, and for XML translation
  // files that are no table's. Throws what reading them throws.
  void AddPath(const std::string& path);

  std::size_t FilesRead() const { return files_; }
  std::vector<InconsistentOriginal> Result() const;

 private:
  struct Data;
  std::unique_ptr<Data> data_;
  std::size_t files_ = 0;
};

}  // namespace quorvel::memory
