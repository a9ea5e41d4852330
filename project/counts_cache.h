// The cache of the tables' counts: one SQLite file shared by every project, a row per table,
// valid while the table and its working file keep the size and modification time they had
// when the counts were made.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "project/project_counts.h"

namespace quorvel::project {

// The cache could not be opened or made at all (its folder cannot be written, say); a front
// end goes on without one.
class CacheError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a cached row is found by.
struct CacheKey {
  std::string table;       // the table's canonical path
  FileStamp tableStamp;    // the table's file
  FileStamp workingStamp;  // its working file (size -1: none)
  std::string settings;    // what else the counts depend on (SettingsKey)
};

// The settings as part of the key: counts made with another code page, or by a version of the
// program that counted otherwise, are other counts.
std::string SettingsKey(const CountSettings& settings);

class CountsCache {
 public:
  // Opens the cache at `path`, making it (and its folders) when missing. A file there that is
  // not this cache, or is damaged, is set aside as `path`.damaged and a new cache is made; its
  // rows are never read. Throws CacheError when no cache can be made there.
  explicit CountsCache(const std::string& path);
  ~CountsCache();
  CountsCache(const CountsCache&) = delete;
  CountsCache& operator=(const CountsCache&) = delete;

  // $XDG_CACHE_HOME/quorvel/projects.sqlite, else ~/.cache/quorvel/projects.sqlite.
  static std::string DefaultPath();

  // The counts stored for the table with exactly these stamps and settings; nullopt when none
  // is, or the stored row does not add up (such a row is read again, never trusted).
  std::optional<TableCounts> Find(const CacheKey& key);
  // Stores the counts of the tables, replacing what was stored for their paths, in one
  // transaction.
  void Store(const std::vector<std::pair<CacheKey, TableCounts>>& rows);

  // Whether opening found a damaged or foreign file and set it aside.
  bool SetAside() const { return setAside_; }

 private:
  struct Db;
  void Open();
  std::string path_;
  std::unique_ptr<Db> db_;
  bool setAside_ = false;
};

}  // namespace quorvel::project
