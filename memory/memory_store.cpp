#include "memory/memory_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace quorvel::memory {

namespace {

// Long enough for another program's whole import to finish: a writer holds the lock for as
// long as it reads its files.
constexpr int kBusyTimeoutMs = 120000;

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// FNV-1a over the four texts with a zero byte after each: the key the index finds a pair by.
// It is stored, so it must never change for schema 1.
std::int64_t PairKey(const MemoryPair& pair) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::string_view part : {pair.sourceLang, pair.targetLang, pair.original, pair.translation}) {
    for (const char c : part) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ull;
    }
    hash *= 1099511628211ull;
  }
  return static_cast<std::int64_t>(hash);
}

void MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      throw MemoryError("Cannot create the folder \"" + folder + "\" for the translation memory. " +
                        std::strerror(errno));
  }
}

std::string_view Column(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
              : std::string_view();
}

}  // namespace

std::string NormalizeLanguage(std::string_view tag) {
  std::string out;
  bool first = true;
  std::size_t partStart = 0;
  for (std::size_t i = 0; i <= tag.size(); ++i) {
    if (i < tag.size() && tag[i] != '-' && tag[i] != '_') continue;
    std::string part(tag.substr(partStart, i - partStart));
    for (char& c : part) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    // A two-letter region after the language is written in capitals.
    if (!first && part.size() == 2)
      for (char& c : part) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (!first) out.push_back('-');
    out += part;
    first = false;
    partStart = i + 1;
  }
  return out;
}

bool LanguageMatches(std::string_view tag, std::string_view wanted) {
  if (wanted.empty()) return true;
  const std::string a = NormalizeLanguage(tag), b = NormalizeLanguage(wanted);
  return a == b || (a.size() > b.size() && a.compare(0, b.size(), b) == 0 && a[b.size()] == '-');
}

// The connection and the statements kept ready on it.
struct MemoryStore::Db {
  sqlite3* handle = nullptr;
  std::string path;
  sqlite3_stmt* find = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* byId = nullptr;

  ~Db() {
    for (sqlite3_stmt* s : {find, insert, update, byId}) sqlite3_finalize(s);
    sqlite3_close(handle);
  }

  [[noreturn]] void Fail(const std::string& doing) const {
    throw MemoryError("Cannot " + doing + " the translation memory \"" + path +
                      "\": " + sqlite3_errmsg(handle));
  }

  void Exec(const char* sql, const char* doing) const {
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(doing);
  }

  sqlite3_stmt* Prepare(const char* sql, const char* doing) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
      Fail(doing);
    return statement;
  }

  void BindText(sqlite3_stmt* statement, int index, std::string_view text) const {
    if (sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) !=
        SQLITE_OK)
      Fail("write to");
  }

  std::int64_t QueryInt(const char* sql, const char* doing) const {
    sqlite3_stmt* statement = Prepare(sql, doing);
    const int rc = sqlite3_step(statement);
    const std::int64_t value = rc == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(doing);
    return value;
  }
};

std::string MemoryStore::DefaultPath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (data && data[0] == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home)
      throw MemoryError("Cannot find the translation memory: neither XDG_DATA_HOME nor HOME is set");
    base = std::string(home) + "/.local/share";
  }
  return base + "/quorvel/memory.sqlite";
}

namespace {

constexpr const char* kSchema =
    "CREATE TABLE pairs ("
    " id INTEGER PRIMARY KEY,"
    " pair_key INTEGER NOT NULL,"  // FNV-1a of the languages, original and translation
    " source_lang TEXT NOT NULL,"
    " target_lang TEXT NOT NULL,"
    " original TEXT NOT NULL,"
    " translation TEXT NOT NULL,"
    " origin_file TEXT NOT NULL,"
    " origin_id INTEGER NOT NULL,"  // the entry's ID, -1 for an imported pair
    " changed INTEGER NOT NULL"     // milliseconds since 1970, UTC
    ");"
    "CREATE INDEX pairs_by_key ON pairs(pair_key);"
    "PRAGMA user_version=1;";

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// A path as an SQLite URI ("file:" and the path with the characters a URI gives a meaning to
// escaped), for the query parameters that only a URI can carry.
std::string FileUri(const std::string& path) {
  std::string uri = "file:";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '%' || c == '?' || c == '#' || byte < 0x21 || byte >= 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 15];
    } else {
      uri += c;
    }
  }
  return uri;
}

}  // namespace

MemoryStore::MemoryStore(const std::string& path, MemoryAccess access)
    : path_(path), db_(std::make_unique<Db>()) {
  db_->path = path;
  const bool reading = access == MemoryAccess::ReadOnly;
  readOnly_ = reading;
  const auto open = [&](const std::string& name, int flags) {
    if (db_->handle) sqlite3_close(db_->handle);
    db_->handle = nullptr;
    // One connection per thread, so the library's own locking is not needed.
    const int rc = sqlite3_open_v2(name.c_str(), &db_->handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      if (!db_->handle)
        throw MemoryError("Cannot open the translation memory \"" + path + "\": out of memory");
      db_->Fail("open");
    }
    sqlite3_extended_result_codes(db_->handle, 1);
    sqlite3_busy_timeout(db_->handle, kBusyTimeoutMs);
  };
  // No memory yet reads as an empty one, made in memory: nothing is made on disk by a look.
  const auto openEmpty = [&] {
    open(":memory:", SQLITE_OPEN_READWRITE);
    db_->Exec(kSchema, "create");
  };

  std::int64_t version = 0, tables = 0;
  // Both read in one snapshot: another program making the memory meanwhile commits its tables
  // and its version together, and two reads could see one without the other. A writer looks
  // under the write lock, so that two writers opening a new memory take their turns.
  const auto look = [&] {
    db_->Exec(reading ? "BEGIN" : "BEGIN IMMEDIATE", "read");
    try {
      version = db_->QueryInt("PRAGMA user_version", "read");
      tables = db_->QueryInt("SELECT count(*) FROM sqlite_master", "read");
    } catch (...) {
      sqlite3_exec(db_->handle, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    db_->Exec("COMMIT", "read");
  };
  if (reading) {
    if (!Exists(path)) {
      openEmpty();
      return;
    }
    open(path, SQLITE_OPEN_READONLY);
    try {
      look();
    } catch (const MemoryError&) {
      // A memory in WAL mode needs its shared-memory file, which a read-only folder or a full
      // disk may not let the library make. Nobody can write such a memory meanwhile, so it is
      // read as it stands on disk; a file that is no database fails again and says so.
      const int code = sqlite3_errcode(db_->handle) & 0xFF;
      if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) throw;
      std::exception_ptr first = std::current_exception();
      try {
        open(FileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        look();
      } catch (const MemoryError&) {
        std::rethrow_exception(first);
      }
    }
  } else {
    MakeFolders(path);
    open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    look();
  }
  // Checked before anything is changed: another program's database keeps its journal mode.
  if (version > kSchemaVersion)
    throw MemoryError("The translation memory \"" + path +
                      "\" was written by a newer version of Quorvel (schema " + std::to_string(version) +
                      "; this version reads " + std::to_string(kSchemaVersion) + ")");
  if (version == 0 && tables != 0)
    throw MemoryError("The file \"" + path + "\" is a database, but not a translation memory of Quorvel");
  if (reading) {
    if (version == 0) openEmpty();  // an empty file: no memory yet
    return;
  }

  // Pages of 16 KiB for a memory made now (a database already written keeps its own): a
  // million pairs take a quarter of the pages to write, to index and to copy from the log, and
  // learning a large file gets about a tenth faster. It must be set before the log is.
  db_->Exec("PRAGMA page_size=16384", "open");
  db_->Exec("PRAGMA journal_mode=WAL", "open");
  db_->Exec("PRAGMA synchronous=NORMAL; PRAGMA cache_size=-65536; PRAGMA foreign_keys=ON", "open");

  if (version < kSchemaVersion) {
    // Made under the write lock, and checked again there: another program may be making it too.
    db_->Exec("BEGIN IMMEDIATE", "create");
    try {
      if (db_->QueryInt("PRAGMA user_version", "read") == 0) {
        if (db_->QueryInt("SELECT count(*) FROM sqlite_master", "read") != 0)
          throw MemoryError("The file \"" + path +
                            "\" is a database, but not a translation memory of Quorvel");
        db_->Exec(kSchema, "create");
      }
      db_->Exec("COMMIT", "create");
    } catch (...) {
      sqlite3_exec(db_->handle, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  db_->find = db_->Prepare(
      "SELECT id FROM pairs WHERE pair_key=?1 AND source_lang=?2 AND target_lang=?3 AND original=?4 AND "
      "translation=?5",
      "read");
  db_->insert = db_->Prepare(
      "INSERT INTO pairs(pair_key, source_lang, target_lang, original, translation, origin_file, origin_id, "
      "changed) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
      "write to");
  db_->update =
      db_->Prepare("UPDATE pairs SET origin_file=?2, origin_id=?3, changed=?4 WHERE id=?1", "write to");
  db_->byId =
      db_->Prepare("SELECT source_lang, target_lang, original, translation FROM pairs WHERE id=?1", "read");
}

MemoryStore::~MemoryStore() = default;

// Writing into an empty memory: the key index is dropped for the write and made again at its
// commit, which sorts the keys once instead of placing each in the tree as it comes, and the
// pairs written so far are found by their keys in memory instead. Dropping it is part of the
// transaction, so a write that does not commit leaves it as it was.
struct MemoryStore::Writer::Fresh {
  // Open addressing over (key, row); equal keys of different pairs each take a slot.
  std::vector<std::pair<std::int64_t, std::int64_t>> slots =
      std::vector<std::pair<std::int64_t, std::int64_t>>(1u << 16);
  std::size_t used = 0;

  static std::size_t Home(std::int64_t key, std::size_t size) {
    return static_cast<std::size_t>(static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull >> 17) &
           (size - 1);
  }
  void Insert(std::int64_t key, std::int64_t row) {
    if ((used + 1) * 2 > slots.size()) {
      std::vector<std::pair<std::int64_t, std::int64_t>> bigger(slots.size() * 2);
      for (const auto& slot : slots)
        if (slot.second) Place(bigger, slot);
      slots.swap(bigger);
    }
    Place(slots, {key, row});
    ++used;
  }
  static void Place(std::vector<std::pair<std::int64_t, std::int64_t>>& into,
                    const std::pair<std::int64_t, std::int64_t>& slot) {
    std::size_t at = Home(slot.first, into.size());
    while (into[at].second) at = (at + 1) & (into.size() - 1);
    into[at] = slot;
  }
};

void MemoryStore::RequireWriting() const {
  if (readOnly_) throw MemoryError("The translation memory \"" + path_ + "\" was opened for reading only");
}

MemoryStore::Writer::Writer(MemoryStore& store) : store_(store) {
  store_.RequireWriting();
  // IMMEDIATE takes the write lock now, so two writers queue up instead of one failing when it
  // would turn its read into a write.
  store_.db_->Exec("BEGIN IMMEDIATE", "write to");
  open_ = true;
  try {
    if (store_.db_->QueryInt("SELECT EXISTS (SELECT 1 FROM pairs)", "read") == 0) {
      store_.db_->Exec("DROP INDEX IF EXISTS pairs_by_key", "write to");
      fresh_ = std::make_unique<Fresh>();
    }
  } catch (...) {
    sqlite3_exec(store_.db_->handle, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

MemoryStore::Writer::~Writer() {
  if (open_) sqlite3_exec(store_.db_->handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Whether the memory holds the pair already, and its row when it does.
bool MemoryStore::Writer::Known(const MemoryPair& pair, std::int64_t key, std::int64_t& row) {
  Db& db = *store_.db_;
  if (!fresh_) {
    sqlite3_stmt* find = db.find;
    sqlite3_reset(find);
    sqlite3_bind_int64(find, 1, key);
    db.BindText(find, 2, pair.sourceLang);
    db.BindText(find, 3, pair.targetLang);
    db.BindText(find, 4, pair.original);
    db.BindText(find, 5, pair.translation);
    const int rc = sqlite3_step(find);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) db.Fail("read");
    row = rc == SQLITE_ROW ? sqlite3_column_int64(find, 0) : 0;
    sqlite3_reset(find);
    return rc == SQLITE_ROW;
  }
  // A key met before is nearly always the same pair; its row is read back to be sure.
  const auto& slots = fresh_->slots;
  for (std::size_t at = Fresh::Home(key, slots.size()); slots[at].second;
       at = (at + 1) & (slots.size() - 1)) {
    if (slots[at].first != key) continue;
    sqlite3_stmt* byId = db.byId;
    sqlite3_reset(byId);
    sqlite3_bind_int64(byId, 1, slots[at].second);
    const int rc = sqlite3_step(byId);
    if (rc != SQLITE_ROW) db.Fail("read");
    const bool same = Column(byId, 0) == pair.sourceLang && Column(byId, 1) == pair.targetLang &&
                      Column(byId, 2) == pair.original && Column(byId, 3) == pair.translation;
    sqlite3_reset(byId);
    if (same) {
      row = slots[at].second;
      return true;
    }
  }
  return false;
}

bool MemoryStore::Writer::Add(const MemoryPair& pair) {
  if (pair.original.empty() || pair.translation.empty()) return false;
  Db& db = *store_.db_;
  const std::int64_t key = PairKey(pair);
  const std::int64_t time = pair.time ? pair.time : NowMs();
  std::int64_t row = 0;
  const bool known = Known(pair, key, row);

  sqlite3_stmt* write = known ? db.update : db.insert;
  sqlite3_reset(write);
  if (known) {
    sqlite3_bind_int64(write, 1, row);
    db.BindText(write, 2, pair.originFile);
    sqlite3_bind_int(write, 3, pair.originId);
    sqlite3_bind_int64(write, 4, time);
  } else {
    sqlite3_bind_int64(write, 1, key);
    db.BindText(write, 2, pair.sourceLang);
    db.BindText(write, 3, pair.targetLang);
    db.BindText(write, 4, pair.original);
    db.BindText(write, 5, pair.translation);
    db.BindText(write, 6, pair.originFile);
    sqlite3_bind_int(write, 7, pair.originId);
    sqlite3_bind_int64(write, 8, time);
  }
  if (sqlite3_step(write) != SQLITE_DONE) db.Fail("write to");
  sqlite3_reset(write);
  if (known) return false;
  if (fresh_) fresh_->Insert(key, sqlite3_last_insert_rowid(db.handle));
  ++added_;
  return true;
}

void MemoryStore::Writer::Commit() {
  if (fresh_) store_.db_->Exec("CREATE INDEX pairs_by_key ON pairs(pair_key)", "write to");
  store_.db_->Exec("COMMIT", "write to");
  open_ = false;
  fresh_.reset();
}

std::size_t MemoryStore::Forget(std::string_view original, const std::string* translation) {
  RequireWriting();
  Db& db = *db_;
  db.Exec("BEGIN IMMEDIATE", "write to");
  try {
    sqlite3_stmt* statement =
        db.Prepare("DELETE FROM pairs WHERE original=?1 AND (?2 IS NULL OR translation=?2)", "write to");
    struct Finalize {
      sqlite3_stmt* s;
      ~Finalize() { sqlite3_finalize(s); }
    } finalize{statement};
    db.BindText(statement, 1, original);
    if (translation) db.BindText(statement, 2, *translation);
    if (sqlite3_step(statement) != SQLITE_DONE) db.Fail("write to");
    const auto removed = static_cast<std::size_t>(sqlite3_changes64(db.handle));
    db.Exec("COMMIT", "write to");
    return removed;
  } catch (...) {
    sqlite3_exec(db.handle, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void MemoryStore::ForEach(const std::function<void(const StoredPair&)>& fn) const {
  sqlite3_stmt* statement = db_->Prepare(
      "SELECT id, source_lang, target_lang, original, translation, origin_file, origin_id, changed FROM "
      "pairs "
      "ORDER BY id",
      "read");
  struct Finalize {
    sqlite3_stmt* s;
    ~Finalize() { sqlite3_finalize(s); }
  } finalize{statement};
  StoredPair pair;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    pair.rowId = sqlite3_column_int64(statement, 0);
    pair.sourceLang = Column(statement, 1);
    pair.targetLang = Column(statement, 2);
    pair.original = Column(statement, 3);
    pair.translation = Column(statement, 4);
    pair.originFile = Column(statement, 5);
    pair.originId = sqlite3_column_int(statement, 6);
    pair.time = sqlite3_column_int64(statement, 7);
    fn(pair);
  }
  if (rc != SQLITE_DONE) db_->Fail("read");
}

std::int64_t MemoryStore::Count() const {
  return db_->QueryInt("SELECT count(*) FROM pairs", "read");
}

MemoryStats MemoryStore::Stats() const {
  MemoryStats stats;
  stats.pairs = Count();
  const auto collect = [&](const char* sql, std::vector<std::pair<std::string, std::int64_t>>& out) {
    sqlite3_stmt* statement = db_->Prepare(sql, "read");
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
      out.emplace_back(std::string(Column(statement, 0)), sqlite3_column_int64(statement, 1));
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) db_->Fail("read");
  };
  collect(
      "SELECT source_lang || ' -> ' || target_lang, count(*) AS n FROM pairs GROUP BY source_lang, "
      "target_lang "
      "ORDER BY n DESC, 1",
      stats.languages);
  collect("SELECT origin_file, count(*) AS n FROM pairs GROUP BY origin_file ORDER BY n DESC, 1",
          stats.origins);
  return stats;
}

}  // namespace quorvel::memory
