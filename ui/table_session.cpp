#include "ui/table_session.h"

#include <sys/stat.h>

#include <QElapsedTimer>

#include "exchange/xml_exchange.h"
#include "recovery/recovery.h"
#include "ui/core_texts.h"

namespace quorvel {

namespace {

const EntryWarnings& NoWarnings() {
  static const EntryWarnings kNone;
  return kNone;
}

// A slice of the further kinds' pass between two of the window's events: short enough not to
// be felt while typing.
constexpr int kSliceMs = 8;

// How long after an open the find's originals start to be folded.
constexpr int kFoldDelayMs = 300;

}  // namespace

TableSession::TableSession(QObject* parent) : QObject(parent) {
  foldTimer_.setSingleShot(true);
  foldTimer_.setInterval(kFoldDelayMs);
  connect(&foldTimer_, &QTimer::timeout, this, [this] {
    // A find in the meantime folded them already.
    if (file_ && !folded_.Started()) folded_.Start(*file_);
  });
  extraTimer_.setInterval(0);
  connect(&extraTimer_, &QTimer::timeout, this, [this] {
    ExtraSlice(kSliceMs);
    Q_EMIT WarningsChanged();
  });
}

TableSession::~TableSession() = default;

TableSession::DiskStamp TableSession::StampOf(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return {};
  return {static_cast<std::int64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

working::DocumentOptions TableSession::DocumentOptions() const {
  working::DocumentOptions options;
  options.workingFile = workingFiles_;
  // The table saved earlier holds its translations as the save's code page wrote them.
  options.codePage = page_;
  return options;
}

void TableSession::Open(std::unique_ptr<TMainFile> file) {
  Open(working::TranslationDocument::Adopt(std::move(file), DocumentOptions()));
}

void TableSession::Open(working::TranslationDocument document) {
  if (file_) Close();
  document_.emplace(std::move(document));
  file_ = &document_->Table();
  workingFile_ = {};
  const working::WorkingFileState& found = document_->WorkingFile();
  if (found.status == working::WorkingFileStatus::Applied) workingFile_.counts = found.counts;
  // The whole working file is checked before the table is touched, so the table is as read.
  if (found.status == working::WorkingFileStatus::Unreadable) workingFile_.error = ErrorText(found.error);
  stamp_ = StampOf(file_->FileName());
  workingStamp_ = StampOf(working::WorkingFilePath(file_->FileName()));
  warnings_.clear();
  CheckAll();
  StartExtraPass();
  // Originals never change while the table is open: they can be folded beside any editing,
  // once the window has shown the table (the fold would compete with that for memory and cores).
  foldTimer_.start();
  Q_EMIT Opened();
}

void TableSession::Close() {
  if (!file_) return;
  Q_EMIT Closing();
  foldTimer_.stop();
  folded_.Reset();
  file_ = nullptr;
  document_.reset();
  warnings_.clear();
  extraTimer_.stop();
  pending_ = -1;
  stamp_ = {};
  workingStamp_ = {};
  Q_EMIT Closed();
}

void TableSession::SetCodePage(std::shared_ptr<const CodePage> page) {
  page_ = std::move(page);
  if (!file_) return;
  CheckAll();
  Q_EMIT TableChanged();
}

void TableSession::StoreTranslation(std::int32_t id, std::string_view text) {
  if (!file_) return;
  if (text.empty()) {
    ClearTranslation(id);
    return;
  }
  file_->SetString(id, text);
  Stored(id);
}

void TableSession::ClearTranslation(std::int32_t id) {
  if (!file_) return;
  file_->ClearString(id);
  Stored(id);
}

void TableSession::StoreNote(std::int32_t id, std::string_view text) {
  if (!file_) return;
  const std::string before(file_->Note(id));
  file_->SetNote(id, text);
  // The model keeps a note as it normalises it: compared after, so a text that differs only in
  // its line breaks is no edit.
  if (file_->Note(id) == before) return;
  Stored(id);
}

void TableSession::StoreTranslations(const std::vector<std::pair<std::int32_t, std::string>>& translations) {
  if (!file_ || translations.empty()) return;
  for (const auto& [id, text] : translations) {
    if (text.empty())
      file_->ClearString(id);
    else
      file_->SetString(id, text);
  }
  ++edits_;
  for (const auto& [id, text] : translations) CheckEntry(id);
  // A further kind may depend on other entries' translations too (the same original translated
  // two ways): every entry is looked at again in the background.
  StartExtraPass();
  Q_EMIT TableChanged();
}

void TableSession::RecheckEntries(const std::vector<std::int32_t>& ids) {
  if (!file_) return;
  for (const std::int32_t id : ids) CheckEntry(id);
}

void TableSession::ClearReview(std::int32_t id) {
  if (!file_ || !file_->NeedsReview(id)) return;
  file_->ClearReview(id);
  Stored(id);
}

void TableSession::TakeTableText(std::int32_t id) {
  if (!file_ || !file_->HasTableText(id)) return;
  // The find's fold reads the originals on a worker: it is waited for and made again, since
  // this original changes under it (rare: only entries the game changed keep such a text).
  const bool folding = folded_.Started();
  folded_.Reset();
  file_->TakeTableText(id);
  if (folding) foldTimer_.start();
  Stored(id);
}

void TableSession::Stored(std::int32_t id) {
  ++edits_;
  CheckEntry(id);
  Q_EMIT EntryStored(id);
}

void TableSession::Save(const std::string& path, bool toASCII, const TSaveOptions& options, bool tableOnly) {
  const std::uint64_t editsBefore = edits_;
  working::DocumentSaveOptions save;
  save.workingFile = workingFiles_;
  save.tableOnly = tableOnly;
  save.toASCII = toASCII;
  save.save = options;
  document_->Save(path, save);
  // Another file of that name is what the table is compared with from now on only when it is
  // the table's own.
  if (path == file_->FileName()) {
    stamp_ = StampOf(path);
    if (workingFiles_ && !tableOnly) workingStamp_ = StampOf(working::WorkingFilePath(path));
  }
  // A translation typed while the file was being written may have missed it: the table then
  // stays modified, so closing still warns.
  if (edits_ == editsBefore) file_->SetModified(false);
  Q_EMIT Saved(path);
}

bool TableSession::ChangedOnDisk() const {
  if (!file_) return false;
  const DiskStamp now = StampOf(file_->FileName());
  // A file that cannot be examined now (it was removed) is written as before.
  return now.size >= 0 && !(now == stamp_);
}

bool TableSession::WorkingFileChangedOnDisk() const {
  if (!file_ || !workingFiles_) return false;
  const DiskStamp now = StampOf(working::WorkingFilePath(file_->FileName()));
  // One removed since is written anew without loss; one made since is another program's work.
  return now.size >= 0 && !(now == workingStamp_);
}

std::string TableSession::UnreadableWorkingFile() const {
  if (!file_ || !workingFiles_ || workingFile_.error.isEmpty()) return {};
  return document_->WorkingFile().path;
}

void TableSession::ExportTranslations(const std::string& path,
                                      const TranslationExportOptions& options) const {
  SaveTranslations(*file_, path, options);
}

TableSession::ImportCounts TableSession::ImportTranslations(const std::string& path, bool xml, bool fuzzy,
                                                            const ProgressFn& progress) {
  ImportCounts counts;
  try {
    if (xml) {
      ImportReport report;
      LoadPatchesXML(*file_, path, progress, &report);
      counts.toReview = report.toReview;
    } else {
      TranslationImportOptions options;
      options.fuzzy = fuzzy;
      options.progress = progress;
      const TranslationImportResult result = LoadTranslations(*file_, path, options);
      counts.toReview = result.changedOriginals.size();
      counts.skippedFuzzy = result.skippedFuzzy;
      counts.fuzzyToReview = result.fuzzyToReview;
      counts.untranslatedState = result.untranslatedState;
    }
  } catch (...) {
    // A document refused as a whole stored nothing; a bad block keeps what came before it.
    if (file_->Modified()) ManyChanged();
    throw;
  }
  ManyChanged();
  return counts;
}

recovery::RestoreResult TableSession::Restore(const std::string& recoveryFile, const ProgressFn& progress) {
  struct Finish {
    TableSession& session;
    ~Finish() { session.ManyChanged(); }
  } finish{*this};
  return recovery::Restore(*file_, recoveryFile, progress);
}

void TableSession::ManyChanged() {
  // Counted whether or not the run finished: one that stops part-way has still changed the table.
  ++edits_;
  file_->SetModified(true);
  CheckAll();
  StartExtraPass();
  Q_EMIT TableChanged();
}

void TableSession::MarkUnmodified() {
  if (file_) file_->SetModified(false);
}

void TableSession::BuildView(std::string_view type) {
  if (file_) file_->BuildView(type);
}

void TableSession::BuildView(std::string_view type, const std::function<bool(const TMainEntry&)>& keep) {
  if (file_) file_->BuildView(type, keep);
}

void TableSession::RemoveViewRow(std::int64_t row) {
  if (file_) file_->RemoveViewRow(row);
}

const search::FoldedOriginals& TableSession::FoldedOriginals() {
  return folded_.Get(*file_);
}

const EntryWarnings& TableSession::WarningsOf(std::int32_t id) const {
  const auto found = warnings_.find(id);
  return found == warnings_.end() ? NoWarnings() : found->second;
}

bool TableSession::HasWarnings(std::int32_t id) const {
  return warnings_.count(id) != 0;
}

std::size_t TableSession::LostCharactersPrint() const {
  // A sum, so the order of the map does not count.
  std::size_t print = 0;
  for (const auto& [id, warnings] : warnings_)
    for (const checks::Warning& w : warnings.checks) {
      if (w.kind != checks::WarningKind::LostCharacters) continue;
      std::size_t h = std::hash<std::int32_t>{}(id);
      for (const checks::Span& span : w.positions) {
        const std::string_view text = file_->GetFakeString(id).substr(span.offset, span.length);
        h = h * 1'000'003 + std::hash<std::string_view>{}(text) + span.offset;
      }
      print += h;
    }
  return print;
}

std::vector<checks::Warning> TableSession::ChecksOf(std::int32_t id) const {
  std::vector<checks::Warning> found =
      checks::CheckEntry(file_->EntryAt(id).ItemText, file_->GetFakeString(id), {page_, false});
  // Without a usable code page nothing can be said about lost characters.
  if (!page_)
    std::erase_if(found,
                  [](const checks::Warning& w) { return w.kind == checks::WarningKind::LostCharacters; });
  return found;
}

void TableSession::CheckEntry(std::int32_t id) {
  if (!file_ || id < 0 || static_cast<std::size_t>(id) >= file_->EntriesHeld()) return;
  EntryWarnings& warnings = warnings_[id];
  warnings.checks.clear();
  warnings.extra.clear();
  if (file_->HasFakeString(id)) {
    warnings.checks = ChecksOf(id);
    CheckExtra(id, warnings);
  }
  // Entries without warnings have no place in the map.
  if (warnings.Empty()) warnings_.erase(id);
}

void TableSession::CheckExtra(std::int32_t id, EntryWarnings& into) {
  into.extra.clear();
  for (const std::shared_ptr<WarningSource>& source : sources_) source->Check(*file_, id, into.extra);
}

void TableSession::CheckAll() {
  // The checks' own kinds only: the further kinds keep what they found until their pass.
  for (auto it = warnings_.begin(); it != warnings_.end();) {
    it->second.checks.clear();
    it = it->second.Empty() ? warnings_.erase(it) : std::next(it);
  }
  if (!file_) return;
  const auto held = static_cast<std::int32_t>(file_->EntriesHeld());
  for (std::int32_t id = 0; id < held; ++id) {
    if (!file_->HasFakeString(id)) continue;
    std::vector<checks::Warning> found = ChecksOf(id);
    if (!found.empty()) warnings_[id].checks = std::move(found);
  }
}

void TableSession::AddWarningSource(std::shared_ptr<WarningSource> source) {
  sources_.push_back(std::move(source));
  RecheckWarnings();
}

void TableSession::RecheckWarnings() {
  if (!file_) return;
  StartExtraPass();
  Q_EMIT WarningsChanged();
}

void TableSession::StartExtraPass() {
  // Without further kinds there is nothing to look at; with them every entry is visited, so an
  // entry whose translation went loses what was found in it.
  if (sources_.empty() || !file_) return;
  pending_ = 0;
  extraTimer_.start();
}

void TableSession::CheckWarningsOf(std::int32_t id) {
  if (!file_ || pending_ < 0 || id < pending_ || static_cast<std::size_t>(id) >= file_->EntriesHeld()) return;
  if (!file_->HasFakeString(id)) return;
  EntryWarnings& warnings = warnings_[id];
  CheckExtra(id, warnings);
  if (warnings.Empty()) warnings_.erase(id);
}

void TableSession::FinishWarnings() {
  if (pending_ < 0) return;
  ExtraSlice(-1);
}

void TableSession::ExtraSlice(int budgetMs) {
  if (!file_ || pending_ < 0) return;
  QElapsedTimer clock;
  clock.start();
  const auto held = static_cast<std::int32_t>(file_->EntriesHeld());
  std::int32_t id = pending_;
  for (; id < held; ++id) {
    if ((id & 255) == 0 && budgetMs >= 0 && clock.elapsed() >= budgetMs) break;
    const auto found = warnings_.find(id);
    if (!file_->HasFakeString(id)) {
      if (found != warnings_.end()) {
        found->second.extra.clear();
        if (found->second.Empty()) warnings_.erase(found);
      }
      continue;
    }
    found_.clear();
    for (const std::shared_ptr<WarningSource>& source : sources_) source->Check(*file_, id, found_);
    if (found != warnings_.end()) {
      found->second.extra.assign(found_.begin(), found_.end());
      if (found->second.Empty()) warnings_.erase(found);
    } else if (!found_.empty()) {
      warnings_[id].extra.assign(found_.begin(), found_.end());
    }
  }
  pending_ = id < held ? id : -1;
  if (pending_ < 0) extraTimer_.stop();
}

}  // namespace quorvel
