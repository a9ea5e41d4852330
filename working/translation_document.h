// A translation document: a table and its working file, opened and saved together. Every front
// end reads and writes tables through it, so that the English, the translations and the review
// marks beside a table never fall out of step with the table itself.
#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "model/unt_translation.h"
#include "working/working_file.h"

namespace quorvel::working {

struct DocumentOptions {
  bool workingFile = true;                   // read NAME.po beside the table when one stands there
  std::shared_ptr<const CodePage> codePage;  // the code page saves use (null: the default)
  ProgressFn progress;                       // (entries applied, entries to apply)
  MessageFn onMessage;                       // what the table's load reports (Open only)
};

struct DocumentSaveOptions {
  bool workingFile = true;  // write NAME.po beside the target
  bool tableOnly = false;   // the user chose to save the table alone over an unreadable working file
  bool toASCII = false;
  TSaveOptions save;  // its code page is the one the table is written in
  std::string language = "cs";
  ProgressFn workingFileProgress;  // (entries written, entries); the table's is save.progress
};

enum class WorkingFileStatus {
  None,        // no working file stands beside the table (or none was asked for)
  Applied,     // read and applied: `counts` says what it brought
  Unreadable,  // one stands there but could not be read: `error` says why
};

// What opening found about the working file.
struct WorkingFileState {
  WorkingFileStatus status = WorkingFileStatus::None;
  std::string path;  // where the working file of the table is (empty for a table without a path)
  WorkingFileCounts counts;
  // The table is the one the working file was written for (its fingerprint matched), so the
  // working file's English, translations and marks were taken as they stand.
  bool tableUnchanged = false;
  std::exception_ptr error;  // Unreadable: the FileError or PoError that stopped the read
};

// A save refused because the working file beside the table could not be read when it was
// opened: writing it from the table would lose what it holds. `Cause()` is why it could not be
// read; saving with `tableOnly` writes the table alone.
class WorkingFileUnreadable : public std::runtime_error {
 public:
  WorkingFileUnreadable(std::string path, std::exception_ptr cause);
  const std::string& Path() const { return path_; }
  const std::exception_ptr& Cause() const { return cause_; }

 private:
  std::string path_;
  std::exception_ptr cause_;
};

class TranslationDocument {
 public:
  // Reads the table at `tablePath` (throws FileError as TMainFile does), then its working file
  // when `options.workingFile` and one stands beside it. A working file that cannot be read does
  // not stop the open: the state says why, and Save refuses to write over it.
  static TranslationDocument Open(const std::string& tablePath, const DocumentOptions& options = {});
  // Takes over a table already read (nothing stored in it yet) and applies its working file.
  static TranslationDocument Adopt(std::unique_ptr<TMainFile> table, const DocumentOptions& options = {});

  TranslationDocument(TranslationDocument&&) noexcept = default;
  TranslationDocument& operator=(TranslationDocument&&) noexcept = default;

  TMainFile& Table() { return *table_; }
  const TMainFile& Table() const { return *table_; }
  // Hands the table over; the document is empty afterwards.
  std::unique_ptr<TMainFile> Release() { return std::move(table_); }
  const WorkingFileState& WorkingFile() const { return state_; }

  // Writes the table to `target` and, with `options.workingFile`, its working file beside it. A
  // failure leaves both files as they were: the working file's previous bytes back, or no new
  // file. Throws WorkingFileUnreadable (writing nothing) when the working file could not be read
  // at open, unless `options.tableOnly`; otherwise what the table's save throws (FileError,
  // MyException) or the working file's (FileError).
  void Save(const std::string& target, const DocumentSaveOptions& options = {}) const;

 private:
  TranslationDocument(std::unique_ptr<TMainFile> table, WorkingFileState state)
      : table_(std::move(table)), state_(std::move(state)) {}

  std::unique_ptr<TMainFile> table_;
  WorkingFileState state_;
};

// Whether `path` names the working file of the table at `tablePath`, compared as canonical paths
// (".", "..", repeated slashes and symbolic links resolved), whether or not it exists yet.
bool NamesWorkingFile(const std::string& tablePath, const std::string& path);

}  // namespace quorvel::working
