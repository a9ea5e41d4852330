/*
 * Counts the string tables of a project and the entries, words and warnings of each. ReadCounts
 * drives the work. It stamps each table and its working file, takes unchanged tables from the
 * CountsCache, and hands the rest to worker threads. Each worker goes through CountTableFiles,
 * which opens the table with its working file and refuses damaged tables, and then through
 * CountsOf, which gathers state counts and warnings. The fresh counts go back to the cache in one
 * Store after all workers have joined. ListProject, RelativePath and SeverityOf serve the front
 * ends that list and show these counts.
 */
#include "project/project_counts.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "exchange/batch.h"
#include "model/canonical_path.h"
#include "project/counts_cache.h"
#include "search/stats.h"
#include "working/translation_document.h"
#include "working/working_file.h"

namespace quorvel::project {

std::size_t TableCounts::Warnings() const {
  std::size_t sum = 0;
  for (const std::size_t n : warnings) sum += n;
  return sum;
}

// Adds field by field, warnings kind by kind, so a sum over several tables keeps the per-kind
// split that Warnings() totals.
TableCounts& TableCounts::operator+=(const TableCounts& other) {
  entries += other.entries;
  translated += other.translated;
  toReview += other.toReview;
  untranslated += other.untranslated;
  words += other.words;
  for (std::size_t k = 0; k < kWarningKinds; ++k) warnings[k] += other.warnings[k];
  return *this;
}

// A failed stat leaves the default stamp with size -1, which ReadCounts treats as a missing file.
// The modification time is in nanoseconds: 2 s and 5 ns give 2000000005.
FileStamp StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

DamagedTable::DamagedTable(std::string path, std::int64_t entriesRead, std::int64_t entriesDeclared)
    : std::runtime_error("\"" + path + "\" is damaged or not a string table: " + std::to_string(entriesRead) +
                         " of " + std::to_string(entriesDeclared) + " entries could be read"),
      path_(std::move(path)),
      entriesRead_(entriesRead),
      entriesDeclared_(entriesDeclared) {}

// Only the first EntriesCut message is kept; its index is how many entries could be read, and it
// is reported against the header's declared count.
TableCounts CountTableFiles(const std::string& tablePath, const CountSettings& settings) {
  bool cut = false;
  std::int64_t readable = 0;
  working::DocumentOptions options;
  options.onMessage = [&](const ModelMessage& message) {
    if (message.kind != ModelMessage::Kind::EntriesCut || cut) return;
    cut = true;
    readable = message.index;
  };
  options.workingFile = settings.workingFile;
  options.codePage = settings.save.codePage;
  const working::TranslationDocument document = working::TranslationDocument::Open(tablePath, options);
  // The short-file check runs before the cut check, so a file without a whole header reports
  // entriesDeclared -1 (NoHeader) rather than a count read from no header.
  if (document.Table().FileSize() < static_cast<std::int64_t>(kHeaderSize))
    throw DamagedTable(tablePath, 0, -1);
  if (cut) throw DamagedTable(tablePath, readable, document.Table().Header().ItemCount);
  if (document.WorkingFile().status == working::WorkingFileStatus::Unreadable)
    std::rethrow_exception(document.WorkingFile().error);
  return CountsOf(document.Table(), settings.save);
}

TableCounts CountsOf(const TMainFile& table, const checks::SaveSettings& settings) {
  const search::TableStats stats = search::CountTable(table);
  TableCounts counts;
  counts.entries = stats.entries;
  counts.translated = stats.translated;
  counts.toReview = stats.toReview;
  counts.untranslated = stats.untranslated;
  counts.words = stats.untranslatedText.words;
  // The callback runs with the warnings found on one entry; each warning adds one to the slot
  // indexed by its kind's enum value.
  checks::CheckTable(table, settings, [&](const TMainEntry&, const std::vector<checks::Warning>& found) {
    for (const checks::Warning& w : found) ++counts.warnings[static_cast<std::size_t>(w.kind)];
  });
  return counts;
}

namespace {
// Compares the last four bytes with ".std" after lowering A-Z by adding 32, so "A.STD" matches; a
// name shorter than four bytes never does.
bool IsTableName(const std::string& path) {
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return extension == ".std";
}
}  // namespace

ProjectListing ListProject(const std::string& path) {
  ProjectListing listing;
  struct stat st {};
  // Anything but a folder is one table; one that is missing says so as its row's error.
  if (::stat(path.c_str(), &st) != 0 ? IsTableName(path) : !S_ISDIR(st.st_mode)) {
    listing.tables.push_back(path);
    return listing;
  }
  std::vector<UnreadableFolder> unreadable;
  CollectFiles(TableMask(path), listing.tables, kCollectFullPath | kCollectRecursive, &unreadable);
  for (const UnreadableFolder& folder : unreadable)
    listing.unreadableFolders.emplace_back(folder.path, folder.error);
  return listing;
}

TableCounts ReadResult::Total() const {
  TableCounts total;
  for (const TableRow& row : rows)
    if (!row.Failed()) total += row.counts;
  return total;
}

std::size_t ReadResult::Errors() const {
  return static_cast<std::size_t>(
      std::count_if(rows.begin(), rows.end(), [](const TableRow& r) { return r.Failed(); }));
}

// The first pass runs on the calling thread, so cache hits reach onRow before any read row, in
// list order. Only tables missing from the cache go to the workers.
ReadResult ReadCounts(const std::vector<std::string>& tables, CountsCache* cache,
                      const ReadOptions& options) {
  ReadResult result;
  result.rows.resize(tables.size());
  const std::string settingsKey = SettingsKey(options.settings);
  std::vector<CacheKey> keys(tables.size());
  std::vector<std::size_t> toRead;
  std::mutex report;  // one callback at a time, and the rows' results
  std::size_t done = 0;
  const auto ready = [&](std::size_t index) {
    ++done;
    if (options.onRow) options.onRow(index, result.rows[index]);
    if (options.progress) options.progress(done, tables.size());
  };

  for (std::size_t i = 0; i < tables.size(); ++i) {
    TableRow& row = result.rows[i];
    row.path = tables[i];
    CacheKey& key = keys[i];
    key.table = CanonicalPath(tables[i]);
    // Stamped before the files are read: a change made while a table is read is seen next time.
    key.tableStamp = StampOf(tables[i]);
    key.workingStamp =
        options.settings.workingFile ? StampOf(working::WorkingFilePath(tables[i])) : FileStamp{};
    key.settings = settingsKey;
    // A table whose file is missing never goes to the cache; it is read so that its row carries
    // the opening error.
    if (cache && key.tableStamp.size >= 0) {
      if (std::optional<TableCounts> counts = cache->Find(key)) {
        row.counts = *counts;
        row.fromCache = true;
        ready(i);
        continue;
      }
    }
    toRead.push_back(i);
  }

  std::vector<std::pair<CacheKey, TableCounts>> fresh;
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (;;) {
      // Cancellation is checked before each new table is taken, so a table already being read
      // still finishes and is stored.
      if (options.cancel && options.cancel->load()) return;
      // The atomic counter gives each position of toRead to exactly one worker.
      const std::size_t at = next.fetch_add(1);
      if (at >= toRead.size()) return;
      const std::size_t index = toRead[at];
      TableRow row;
      row.path = tables[index];
      try {
        row.counts = CountTableFiles(tables[index], options.settings);
      } catch (...) {
        row.error = std::current_exception();
      }
      // The lock covers the row, the read count, the fresh list and the callbacks together, so
      // onRow and progress are never called at the same time and done stays exact.
      const std::lock_guard lock(report);
      result.rows[index] = std::move(row);
      ++result.read;
      // Failed rows are not stored, so the next run reads them again.
      if (!result.rows[index].Failed()) fresh.emplace_back(keys[index], result.rows[index].counts);
      ready(index);
    }
  };
  unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
  // Never more threads than tables to read: with 8 cores and 3 tables, 3 workers start. At 0 or 1
  // the work runs on the calling thread.
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, toRead.size()));
  if (threads <= 1) {
    work();
  } else {
    std::vector<std::jthread> workers;
    // The jthreads join when workers goes out of scope, so every row is final before cancelled is
    // computed and Store runs.
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
  }
  result.cancelled = options.cancel && options.cancel->load() && result.read < toRead.size();
  if (cache) cache->Store(fresh);
  return result;
}

}  // namespace quorvel::project

namespace quorvel::project {
// Trailing slashes are dropped but a lone "/" is kept. With root "/p/" and table "/p/a/b.std" the
// result is "a/b.std". "/pp/x" is not under "/p" because the byte after the prefix must be '/'.
std::string RelativePath(const std::string& root, const std::string& table) {
  std::string folder = root;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (table.size() > folder.size() + 1 && table.compare(0, folder.size(), folder) == 0 &&
      table[folder.size()] == '/')
    return table.substr(folder.size() + 1);
  if (folder == "/" && table.size() > 1 && table[0] == '/') return table.substr(1);
  return table;
}
}  // namespace quorvel::project

namespace quorvel::project {
Severity SeverityOf(checks::WarningKind kind) {
  switch (kind) {
    case checks::WarningKind::LostCharacters:
    case checks::WarningKind::Placeholders:
    case checks::WarningKind::Markup:
      return Severity::Critical;
    case checks::WarningKind::LineBreaks:
      return Severity::Functional;
    case checks::WarningKind::Spacing:
      return Severity::Cosmetic;
  }
  // Reached only by a value outside the listed kinds, which then counts as critical.
  return Severity::Critical;
}
}  // namespace quorvel::project
