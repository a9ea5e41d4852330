#include "project/counts_cache.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace quorvel::project {

namespace {

// Written into the file's header, so that another program's database is told apart from an
// empty one: "QVPC".
constexpr std::int64_t kApplicationId = 0x51565043;
constexpr std::int64_t kSchemaVersion = 2;
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kSchema =
    "CREATE TABLE table_counts("
    " path TEXT PRIMARY KEY, size INTEGER NOT NULL, mtime INTEGER NOT NULL,"
    " po_size INTEGER NOT NULL, po_mtime INTEGER NOT NULL, settings TEXT NOT NULL,"
    " entries INTEGER NOT NULL, translated INTEGER NOT NULL, review INTEGER NOT NULL,"
    " untranslated INTEGER NOT NULL, words INTEGER NOT NULL,"
    " lost INTEGER NOT NULL, breaks INTEGER NOT NULL, placeholders INTEGER NOT NULL,"
    " spacing INTEGER NOT NULL, markup INTEGER NOT NULL) WITHOUT ROWID;"
    "PRAGMA application_id=1364611139;"
    "PRAGMA user_version=2;";
static_assert(kApplicationId == 1364611139);

void MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      throw CacheError("Cannot create the folder \"" + folder + "\" for the project cache. " +
                       std::strerror(errno));
  }
}

// A file that cannot be trusted as this cache.
struct Unusable {};

}  // namespace

struct CountsCache::Db {
  sqlite3* handle = nullptr;
  sqlite3_stmt* find = nullptr;
  sqlite3_stmt* store = nullptr;

  ~Db() { Close(); }
  void Close() {
    for (sqlite3_stmt* s : {find, store}) sqlite3_finalize(s);
    find = store = nullptr;
    if (handle) sqlite3_close(handle);
    handle = nullptr;
  }
  void Exec(const char* sql) const {
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw Unusable{};
  }
  std::int64_t QueryInt(const char* sql) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK) throw Unusable{};
    const int rc = sqlite3_step(statement);
    const std::int64_t value = rc == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw Unusable{};
    return value;
  }
  std::string QueryText(const char* sql) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK) throw Unusable{};
    std::string value;
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      if (text) value = text;
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw Unusable{};
    return value;
  }
  sqlite3_stmt* Prepare(const char* sql) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
      throw Unusable{};
    return statement;
  }
};

// Raised whenever what a table counts as changes (a new check, a table refused that was read):
// counts an earlier version cached are then made again, not shown as they were.
constexpr const char* kCountsRevision = "2:";

std::string SettingsKey(const CountSettings& settings) {
  std::string key = kCountsRevision;
  key += settings.save.codePage ? settings.save.codePage->Name() : std::string(kDefaultCodePage);
  if (settings.save.ascii) key += "+ascii";
  if (!settings.workingFile) key += "+no-po";
  return key;
}

std::string CountsCache::DefaultPath() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // As the XDG base directories have it: a relative path is invalid and to be ignored.
  if (cache && cache[0] == '/') return std::string(cache) + "/quorvel/projects.sqlite";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : "/tmp") + "/.cache/quorvel/projects.sqlite";
}

CountsCache::CountsCache(const std::string& path) : path_(path), db_(std::make_unique<Db>()) {
  MakeFolders(path_);
  try {
    Open();
    return;
  } catch (const Unusable&) {
  }
  // Damaged or someone else's: kept for a look, never read, and a new cache made in its place.
  db_->Close();
  setAside_ = true;
  if (std::rename(path_.c_str(), (path_ + ".damaged").c_str()) != 0 && errno != ENOENT)
    std::remove(path_.c_str());
  std::remove((path_ + "-wal").c_str());
  std::remove((path_ + "-shm").c_str());
  try {
    Open();
  } catch (const Unusable&) {
    const std::string why = db_->handle ? sqlite3_errmsg(db_->handle) : "out of memory";
    db_->Close();
    throw CacheError("Cannot open the project cache \"" + path_ + "\": " + why);
  }
}

CountsCache::~CountsCache() = default;

void CountsCache::Open() {
  const int rc = sqlite3_open_v2(path_.c_str(), &db_->handle,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) throw Unusable{};
  sqlite3_extended_result_codes(db_->handle, 1);
  sqlite3_busy_timeout(db_->handle, kBusyTimeoutMs);
  // Looked at under the write lock: another program may be making the cache at the same time.
  db_->Exec("BEGIN IMMEDIATE");
  try {
    const std::int64_t id = db_->QueryInt("PRAGMA application_id");
    const std::int64_t version = db_->QueryInt("PRAGMA user_version");
    const std::int64_t tables = db_->QueryInt("SELECT count(*) FROM sqlite_master");
    if (id == 0 && version == 0 && tables == 0) {
      db_->Exec(kSchema);
    } else if (id != kApplicationId || version != kSchemaVersion ||
               db_->QueryText("PRAGMA quick_check") != "ok") {
      // Another program's database, another version's cache or a damaged one: counts are
      // cheap to make again, wrong ones would be shown.
      throw Unusable{};
    }
    db_->Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(db_->handle, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  db_->Exec("PRAGMA journal_mode=WAL");
  db_->Exec("PRAGMA synchronous=NORMAL");
  db_->find = db_->Prepare(
      "SELECT entries, translated, review, untranslated, words, lost, breaks, placeholders, spacing, markup "
      "FROM table_counts WHERE path=?1 AND size=?2 AND mtime=?3 AND po_size=?4 AND po_mtime=?5 AND "
      "settings=?6");
  db_->store = db_->Prepare(
      "INSERT OR REPLACE INTO table_counts VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
      "?14, ?15, ?16)");
}

namespace {
void BindKey(sqlite3_stmt* statement, const CacheKey& key) {
  sqlite3_bind_text(statement, 1, key.table.data(), static_cast<int>(key.table.size()), SQLITE_STATIC);
  sqlite3_bind_int64(statement, 2, key.tableStamp.size);
  sqlite3_bind_int64(statement, 3, key.tableStamp.mtimeNs);
  sqlite3_bind_int64(statement, 4, key.workingStamp.size);
  sqlite3_bind_int64(statement, 5, key.workingStamp.mtimeNs);
  sqlite3_bind_text(statement, 6, key.settings.data(), static_cast<int>(key.settings.size()), SQLITE_STATIC);
}
}  // namespace

std::optional<TableCounts> CountsCache::Find(const CacheKey& key) {
  sqlite3_stmt* find = db_->find;
  sqlite3_reset(find);
  BindKey(find, key);
  std::optional<TableCounts> found;
  if (sqlite3_step(find) == SQLITE_ROW) {
    std::int64_t values[5 + kWarningKinds];
    bool sane = true;
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i) {
      values[i] = sqlite3_column_int64(find, i);
      sane = sane && values[i] >= 0 && sqlite3_column_type(find, i) == SQLITE_INTEGER;
    }
    TableCounts counts;
    if (sane) {
      counts.entries = static_cast<std::size_t>(values[0]);
      counts.translated = static_cast<std::size_t>(values[1]);
      counts.toReview = static_cast<std::size_t>(values[2]);
      counts.untranslated = static_cast<std::size_t>(values[3]);
      counts.words = static_cast<std::uint64_t>(values[4]);
      for (std::size_t k = 0; k < kWarningKinds; ++k)
        counts.warnings[k] = static_cast<std::size_t>(values[5 + k]);
    }
    // Counts that cannot come from one table are not taken: the table is read again.
    const bool addsUp = sane && counts.translated + counts.untranslated == counts.entries &&
                        counts.toReview <= counts.translated &&
                        counts.Warnings(checks::WarningKind::Spacing) <= counts.translated;
    if (addsUp) found = counts;
  }
  sqlite3_reset(find);
  return found;
}

void CountsCache::Store(const std::vector<std::pair<CacheKey, TableCounts>>& rows) {
  if (rows.empty()) return;
  sqlite3* handle = db_->handle;
  // A cache that cannot be written (a full disk, another program holding it too long) only
  // costs the next reading its time: the counts are never lost, they are made again.
  if (sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
  sqlite3_stmt* store = db_->store;
  bool ok = true;
  for (const auto& [key, counts] : rows) {
    sqlite3_reset(store);
    BindKey(store, key);
    std::int64_t values[5 + kWarningKinds] = {
        static_cast<std::int64_t>(counts.entries), static_cast<std::int64_t>(counts.translated),
        static_cast<std::int64_t>(counts.toReview), static_cast<std::int64_t>(counts.untranslated),
        static_cast<std::int64_t>(counts.words)};
    for (std::size_t k = 0; k < kWarningKinds; ++k)
      values[5 + k] = static_cast<std::int64_t>(counts.warnings[k]);
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i) sqlite3_bind_int64(store, 7 + i, values[i]);
    if (sqlite3_step(store) != SQLITE_DONE) {
      ok = false;
      break;
    }
  }
  sqlite3_reset(store);
  sqlite3_exec(handle, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace quorvel::project
