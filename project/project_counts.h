// The counts of every table of a project, as the editor counts a table when it opens it: the
// table read with its working file, its entries by state, the words left and the warnings by
// kind. Tables are read on worker threads; a table whose files have not changed since the last
// reading is taken from the cache instead.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "checks/checks.h"
#include "model/unt_translation.h"

namespace quorvel::project {

inline constexpr std::size_t kWarningKinds = 5;  // one slot per checks::WarningKind

struct TableCounts {
  std::size_t entries = 0;
  std::size_t translated = 0;
  std::size_t toReview = 0;
  std::size_t untranslated = 0;
  std::uint64_t words = 0;  // words of the originals still untranslated
  std::array<std::size_t, kWarningKinds> warnings{};

  std::size_t Warnings() const;
  std::size_t Warnings(checks::WarningKind kind) const { return warnings[static_cast<std::size_t>(kind)]; }
  // Nothing left to translate or to review.
  bool Finished() const { return untranslated == 0 && toReview == 0; }
  TableCounts& operator+=(const TableCounts& other);
  bool operator==(const TableCounts&) const = default;
};

// The files a table's counts depend on, as they stand on disk: a change of either reads the
// table again.
struct FileStamp {
  std::int64_t size = -1;  // -1: no such file
  std::int64_t mtimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);

// One table of the project.
struct TableRow {
  std::string path;          // as listed
  TableCounts counts;        // valid when `error` is null
  std::exception_ptr error;  // why the table could not be read (worded by the front end)
  bool fromCache = false;    // the counts came from the cache, without reading the table
  bool Failed() const { return static_cast<bool>(error); }
};

// What the counts depend on besides the files: the warnings follow the save's code page.
struct CountSettings {
  checks::SaveSettings save;
  bool workingFile = true;  // read NAME.po beside each table
};

// A table whose file is shorter than a table's header, or whose records end before its
// header's count of entries: a damaged table, or a file that is no string table at all. Its
// counts would describe what happened to be readable.
class DamagedTable : public std::runtime_error {
 public:
  // entriesDeclared < 0: the file is shorter than a header.
  DamagedTable(std::string path, std::int64_t entriesRead, std::int64_t entriesDeclared);
  const std::string& Path() const { return path_; }
  bool NoHeader() const { return entriesDeclared_ < 0; }
  std::int64_t EntriesRead() const { return entriesRead_; }
  std::int64_t EntriesDeclared() const { return entriesDeclared_; }

 private:
  std::string path_;
  std::int64_t entriesRead_;
  std::int64_t entriesDeclared_;
};

// The counts of a table already open (the editor's own, as it is edited), with the save
// settings its warnings follow.
TableCounts CountsOf(const TMainFile& table, const checks::SaveSettings& settings);

// Counts one table now, reading it (throws what opening it throws, DamagedTable for a table
// the model could read only in part; a working file that cannot be read throws its error,
// since the counts would be wrong without it).
TableCounts CountTableFiles(const std::string& tablePath, const CountSettings& settings);

// Every table of a project: the tables under the folder `path` (the batch runs' walk, full
// paths), or `path` itself when it names a file, or a missing file named as a table (its
// reading then says it is missing). Throws FileError when the folder cannot be listed.
struct ProjectListing {
  std::vector<std::string> tables;
  // Subfolders the walk could not list: (path, errno).
  std::vector<std::pair<std::string, int>> unreadableFolders;
};
ProjectListing ListProject(const std::string& path);

class CountsCache;

struct ReadOptions {
  CountSettings settings;
  unsigned threads = 0;  // 0: one per core
  // Set from any thread to stop: tables not started are left out (rows without counts and
  // without error, `cancelled` in the result).
  const std::atomic<bool>* cancel = nullptr;
  // Called for each table as its row is ready, one call at a time, from the calling thread
  // (rows from the cache) or a worker (rows read):
  // (index in the list, the row). Rows from the cache come first, in list order.
  std::function<void(std::size_t index, const TableRow& row)> onRow;
  // (rows ready, tables), after each row.
  std::function<void(std::size_t done, std::size_t total)> progress;
};

struct ReadResult {
  std::vector<TableRow> rows;  // in the order of the list given
  std::size_t read = 0;        // tables read from disk (the others came from the cache)
  bool cancelled = false;
  TableCounts Total() const;  // over the rows without error
  std::size_t Errors() const;
};

// The counts of `tables`, from `cache` where it knows the files as they stand (null: read all),
// the rest read on workers and stored in the cache.
ReadResult ReadCounts(const std::vector<std::string>& tables, CountsCache* cache, const ReadOptions& options);

}  // namespace quorvel::project

namespace quorvel::project {
// `table` as the project lists it: relative to `root` when `root` is a folder it lies in,
// else as given.
std::string RelativePath(const std::string& root, const std::string& table);
}  // namespace quorvel::project

namespace quorvel::project {
// How much a kind of warning matters: critical, the game may show garbage or crash (characters
// lost, placeholders that differ); functional, the text works but is wrong (line breaks, terms,
// inconsistent translations); cosmetic (spacing, spelling). Ordered from the worst.
enum class Severity { Critical, Functional, Cosmetic };
Severity SeverityOf(checks::WarningKind kind);
}  // namespace quorvel::project
