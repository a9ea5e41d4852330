// The translation memory on disk: pairs of an original and its translation, with their
// languages, where they came from and when, in one SQLite database that several programs may
// use at once (write-ahead log, a busy timeout, each write one transaction). Nothing else
// touches the database.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::memory {

// The memory's database cannot be opened, read or written, or was made by a newer program.
class MemoryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A pair on its way into the memory.
struct MemoryPair {
  std::string_view sourceLang;
  std::string_view targetLang;
  std::string_view original;
  std::string_view translation;
  std::string_view originFile;  // the table's file name, or the file the pair was imported from
  std::int32_t originId = -1;   // the entry's ID in that table, or -1
  std::int64_t time = 0;        // milliseconds since 1970 (UTC); 0: now
};

// A pair as the memory holds it; the views last until the callback that got it returns.
struct StoredPair {
  std::int64_t rowId = 0;
  std::string_view sourceLang;
  std::string_view targetLang;
  std::string_view original;
  std::string_view translation;
  std::string_view originFile;
  std::int32_t originId = -1;
  std::int64_t time = 0;
};

struct MemoryStats {
  std::int64_t pairs = 0;
  // (source language, target language) and their pairs, most pairs first.
  std::vector<std::pair<std::string, std::int64_t>> languages;
  // origin file and its pairs, most pairs first.
  std::vector<std::pair<std::string, std::int64_t>> origins;
};

// Language tags as BCP 47 writes them: "cs_cz" and "CS-CZ" become "cs-CZ".
std::string NormalizeLanguage(std::string_view tag);
// Whether `tag` is `wanted` or a variant of it ("cs-CZ" is a "cs"); an empty `wanted` takes all.
bool LanguageMatches(std::string_view tag, std::string_view wanted);

// How a memory is opened. Reading changes nothing on disk: no file or folder is made, the
// journal is left in the mode it has, and a memory on a read-only medium or a full disk can be
// read; a missing memory reads as an empty one.
enum class MemoryAccess { ReadWrite, ReadOnly };

class MemoryStore {
 public:
  // $XDG_DATA_HOME/quorvel/memory.sqlite, $HOME/.local/share/... when XDG_DATA_HOME is unset.
  static std::string DefaultPath();

  // Opens the database. For writing it is made (with its folder) when missing and switched to
  // the write-ahead log, but only once it has proved to be a memory of ours: a database of
  // another program, or one of a newer schema, is refused as it is. Throws MemoryError.
  explicit MemoryStore(const std::string& path, MemoryAccess access = MemoryAccess::ReadWrite);
  ~MemoryStore();
  MemoryStore(const MemoryStore&) = delete;
  MemoryStore& operator=(const MemoryStore&) = delete;

  const std::string& Path() const { return path_; }

  // One write: pairs are added through it and land together when it commits, or not at all.
  // It holds the database's write lock from its start; others wait for it (up to a timeout).
  class Writer {
   public:
    explicit Writer(MemoryStore& store);
    ~Writer();  // rolls back unless committed
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    // Stores the pair; a pair with the same languages, original and translation as one held
    // only takes the new origin and time. Returns whether it was new. An empty original or
    // translation is skipped (false).
    bool Add(const MemoryPair& pair);
    void Commit();
    std::size_t Added() const { return added_; }

   private:
    struct Fresh;
    bool Known(const MemoryPair& pair, std::int64_t key, std::int64_t& row);
    MemoryStore& store_;
    bool open_ = false;
    std::size_t added_ = 0;
    std::unique_ptr<Fresh> fresh_;  // set while writing into an empty memory
  };

  // Removes every pair whose original is `original` (byte for byte) and, when `translation` is
  // given, whose translation is `*translation`, whatever its languages: the memory keys a pair by
  // its languages too, but a wrong translation is wrong in each pair of languages it was learnt
  // under. One write of its own. Returns how many pairs were removed. Throws MemoryError.
  std::size_t Forget(std::string_view original, const std::string* translation);

  // Every pair, oldest row first. Throws MemoryError; what `fn` throws passes through.
  void ForEach(const std::function<void(const StoredPair&)>& fn) const;
  std::int64_t Count() const;
  MemoryStats Stats() const;

  // The schema this program writes; a database with a higher number is refused.
  static constexpr int kSchemaVersion = 1;

 private:
  struct Db;
  void RequireWriting() const;
  std::string path_;
  std::unique_ptr<Db> db_;
  bool readOnly_ = false;
};

}  // namespace quorvel::memory
