// The open table as a document: it owns the table, knows whether it holds unsaved work and how
// many edits were stored, keeps every entry's warnings, and makes every change to the table.
// The window, the list, the translator's loop, the recovery keeper and the marks of the checks
// listen to its signals; none of them changes the table themselves.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "checks/checks.h"
#include "exchange/translation_files.h"
#include "model/code_page.h"
#include "model/unt_translation.h"
#include "recovery/recovery.h"
#include "ui/entry_warnings.h"
#include "ui/folding_cache.h"
#include "working/translation_document.h"
#include "working/working_file.h"

namespace quorvel {

class TableSession final : public QObject {
  Q_OBJECT

 public:
  explicit TableSession(QObject* parent = nullptr);
  ~TableSession() override;

  // The open table, or null. Read only: every change of it is an operation of the session, so
  // that its warnings, edit count and listeners always follow.
  const TMainFile* File() const { return file_; }
  bool IsOpen() const { return file_ != nullptr; }
  // Counts the changes stored, so a save can tell whether the user typed while it was writing.
  std::uint64_t EditCount() const { return edits_; }

  // Whether saves also write the working file beside the table, and opens read the one there.
  void SetWorkingFiles(bool on) { workingFiles_ = on; }
  bool WorkingFiles() const { return workingFiles_; }
  // What the last open made of the working file beside the table: its counts when one was
  // applied, the reason when it could not be read (the table is then as read), or neither.
  struct WorkingFileResult {
    std::optional<working::WorkingFileCounts> counts;
    QString error;  // in the user's words
  };
  const WorkingFileResult& LastWorkingFile() const { return workingFile_; }

  // How a table is made a document of this session: its working file read with working files
  // on, recognised through the code page saves use.
  working::DocumentOptions DocumentOptions() const;
  // Takes over a table just read with its working file applied (on the worker that read it);
  // remembers the files' sizes and times on disk. A fault in the working file left the table as
  // read and is kept in LastWorkingFile().
  void Open(working::TranslationDocument document);
  // The same for a table read here: its working file is applied on this thread.
  void Open(std::unique_ptr<TMainFile> file);
  void Close();

  // The code page the next save writes with (null: none usable, so nothing is said about lost
  // characters). Every entry's warnings are worked out again.
  void SetCodePage(std::shared_ptr<const CodePage> page);
  const std::shared_ptr<const CodePage>& CodePageForChecks() const { return page_; }

  // What the translation field shows becomes the entry's translation; an empty text takes the
  // translation out, as "Clear translation" does.
  void StoreTranslation(std::int32_t id, std::string_view text);
  void ClearTranslation(std::int32_t id);
  // What the note field shows becomes the entry's note, an edit as a translation is; an empty
  // text takes the note away. Nothing happens when the note is already that text.
  void StoreNote(std::int32_t id, std::string_view text);
  // Stores many translations at once (a fill from the memory): each one is an edit of its
  // entry, checked as a keystroke is, and one TableChanged tells of them all.
  void StoreTranslations(const std::vector<std::pair<std::int32_t, std::string>>& translations);
  // The translator has looked at an entry that needed review (done and next): the mark goes.
  void ClearReview(std::int32_t id);
  // The entry takes the text its table holds (the game's new English, where the working file
  // keeps another) as its English; its translation stays, to review against the English it was
  // made for. Nothing happens for an entry that keeps no such text.
  void TakeTableText(std::int32_t id);

  // Saves to `path` (the table's own file or another), with working files on its working file
  // beside it first; the table is unmodified afterwards unless an edit was stored while the
  // file was written. `tableOnly` leaves the working file as it is (the user chose so over a
  // working file that could not be read).
  void Save(const std::string& path, bool toASCII, const TSaveOptions& options, bool tableOnly = false);
  // Whether the table's file changed on disk since it was opened or last saved here.
  bool ChangedOnDisk() const;
  // The same for the table's working file, with working files on: another program wrote it (or
  // made it) since this session read or wrote it.
  bool WorkingFileChangedOnDisk() const;
  // The working file this session could not read, with working files on; else "". A save with
  // the working file is refused then (it would write the table's view over what that file
  // holds): only the table can be saved.
  std::string UnreadableWorkingFile() const;

  void ExportTranslations(const std::string& path, const TranslationExportOptions& options) const;
  // What an import of translations did besides storing them.
  struct ImportCounts {
    std::size_t toReview = 0;       // entries marked to review: made for another original
    std::size_t skippedFuzzy = 0;   // translations marked fuzzy left out (without `fuzzy`)
    std::size_t fuzzyToReview = 0;  // translations marked fuzzy taken to review (with `fuzzy`)
    // XLIFF: entries whose target held text while its state said untranslated, in file order:
    // left out, or with `fuzzy` taken to review.
    std::vector<std::int32_t> untranslatedState;
  };
  // The translations of an XML file; a file that fails part-way keeps what it stored.
  // An XML translation file (`xml`), or a PO or XLIFF file told by its content; `fuzzy` takes
  // the translations marked fuzzy too, each to review.
  ImportCounts ImportTranslations(const std::string& path, bool xml, bool fuzzy, const ProgressFn& progress);
  // The translations of a recovery file.
  recovery::RestoreResult Restore(const std::string& recoveryFile, const ProgressFn& progress);
  // The run that changed the table (a batch run) leaves it as if nothing was typed.
  void MarkUnmodified();

  // The list's view of the table (which entries it lists, in which order); no text changes.
  void BuildView(std::string_view type);
  void BuildView(std::string_view type, const std::function<bool(const TMainEntry&)>& keep);
  void RemoveViewRow(std::int64_t row);

  // The find's folded originals of the table, made on a worker just after it opens (waited
  // for here when that is not done yet, made here when it has not started).
  const search::FoldedOriginals& FoldedOriginals();
  bool FoldedOriginalsReady() const { return folded_.Ready(); }

  // The entry's warnings, worked out when its translation or the code page last changed. The
  // further kinds of a whole table are worked out in slices after an open or RecheckWarnings,
  // so they may not be complete yet (WarningsComplete).
  const EntryWarnings& WarningsOf(std::int32_t id) const;
  bool HasWarnings(std::int32_t id) const;
  // A further kind joins the warnings; the open table's entries are checked for it.
  void AddWarningSource(std::shared_ptr<WarningSource> source);
  // The settings of the further kinds changed: every entry is checked for them again.
  void RecheckWarnings();
  bool WarningsComplete() const { return pending_ < 0; }
  // Checks what is left of the table at once (a filter by warnings needs every entry).
  void FinishWarnings();
  // Works the warnings of these entries out again, all kinds: a further kind found that they
  // depend on another entry's translation, which changed. The caller shows them.
  void RecheckEntries(const std::vector<std::int32_t>& ids);
  // Checks one entry for the further kinds at once, ahead of the pass (the entry in view).
  void CheckWarningsOf(std::int32_t id);
  // Which characters of which entries' translations the save loses, as one number: equal
  // numbers mean the same losses.
  std::size_t LostCharactersPrint() const;

 Q_SIGNALS:
  void Opened();
  // Sent before the table goes, while it can still be read.
  void Closing();
  void Closed();
  // The translation or the note of entry `id` was stored (typed, cleared or reverted).
  void EntryStored(std::int32_t id);
  // Many translations changed at once (an XML import, a restore, a new code page).
  void TableChanged();
  // Warnings of entries changed without any translation changing: a slice of the further
  // kinds' pass was checked, or their settings changed.
  void WarningsChanged();
  // The table was written to `path` (its own file or another).
  void Saved(const std::string& path);

 private:
  struct DiskStamp {
    std::int64_t size = -1;
    std::int64_t mtimeNs = -1;
    bool operator==(const DiskStamp&) const = default;
  };
  static DiskStamp StampOf(const std::string& path);
  void Stored(std::int32_t id);
  std::vector<checks::Warning> ChecksOf(std::int32_t id) const;
  void CheckEntry(std::int32_t id);
  void CheckAll();
  void ManyChanged();
  void CheckExtra(std::int32_t id, EntryWarnings& into);
  void StartExtraPass();
  // Checks the next entries for the further kinds, for at most `budgetMs` (all when negative).
  void ExtraSlice(int budgetMs);

  // The table and its working file; `file_` is its table, or null.
  std::optional<working::TranslationDocument> document_;
  TMainFile* file_ = nullptr;
  // Declared after the table, so it goes first: its worker may still be reading the table.
  FoldingCache folded_;
  QTimer foldTimer_;
  std::uint64_t edits_ = 0;
  DiskStamp stamp_;
  // Of the table's working file, as read or written here (size -1: there was none).
  DiskStamp workingStamp_;
  std::shared_ptr<const CodePage> page_;
  bool workingFiles_ = true;
  WorkingFileResult workingFile_;
  // Entries without warnings have no place here; most entries have none.
  std::unordered_map<std::int32_t, EntryWarnings> warnings_;
  std::vector<std::shared_ptr<WarningSource>> sources_;
  // The next entry the further kinds' pass checks; -1 when no pass is under way.
  std::int32_t pending_ = -1;
  QTimer extraTimer_;
  std::vector<ExtraWarning> found_;
};

}  // namespace quorvel
