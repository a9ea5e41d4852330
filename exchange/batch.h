// Batch runs over a folder tree: export every table to XML, or patch every table from the
// XML file beside it.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "exchange/translation_files.h"
#include "model/unt_translation.h"

namespace quorvel {

enum CollectFlags : int {
  kCollectFullPath = 1,   // add each file with its full path (else the bare name)
  kCollectRecursive = 2,  // search the subfolders too, breadth-first
};

// A folder the search could not list, and the system's reason.
struct UnreadableFolder {
  std::string path;
  int error = 0;
};

// Appends the files matching the mask's name pattern (case-insensitive wildcards) to `target`:
// first the folder's own files, then those of its subfolders level by level, each folder's in
// name order. Hidden folders (name starting with ".") are not searched, hidden files are found;
// links to folders are not followed; only regular files (or links to them) are files. Throws
// FileError when the mask's folder cannot be listed; a subfolder that cannot be is passed over,
// and added to `unreadable` when it is given.
void CollectFiles(const std::string& mask, std::vector<std::string>& target, int flags,
                  std::vector<UnreadableFolder>* unreadable = nullptr);

// The mask a batch run searches with: the folder, a separator, "*.std".
std::string TableMask(const std::string& folder);

// How a front end takes part in a run: it opens and closes each table the way its own
// commands do (the editor shows the table in its status bar), and hears about progress.
// Closing a table the user had open before the run (without asking), and clearing the
// modified flag of a table still open when no table was found, are the front end's part.
struct BatchHooks {
  // Opens a table and returns the model, which must stay valid until `close` is called.
  std::function<TMainFile&(const std::string& path)> open;
  // Closes the table opened last.
  std::function<void()> close;
  // Called once per entry or block inside each table's work (reading or writing XML, saving).
  ProgressFn progress;
  // Called before each table with (its index in the list, the number of tables, its path).
  std::function<void(std::size_t index, std::size_t total, const std::string& path)> table;
  // Called in a batch import after a table's XML file is imported, before the table is saved;
  // what it throws stops the run there, with that table not written.
  std::function<void(const TMainFile& table, const std::string& path)> beforeSave;
  TSaveOptions save;  // code page for the batch import's saves; its progress defaults to `progress`
  // Writes the table opened last over its file, in place of TMainFile::SaveFile: the front ends
  // save it as a document, so that the working file beside it stays in step. Unset: the table
  // alone.
  std::function<void(const TMainFile& table, const std::string& path, bool toASCII, const TSaveOptions& save)>
      write;
};

// An error in the XML file a batch import read; the message starts with that file's path, so
// that the user knows which of the many files to mend. `Cause()` is the error itself.
class BatchXmlError : public std::runtime_error {
 public:
  BatchXmlError(const std::string& xmlPath, const std::exception& cause);
  const std::string& XmlPath() const { return xmlPath_; }
  const std::exception_ptr& Cause() const { return cause_; }

 private:
  std::string xmlPath_;
  std::exception_ptr cause_;
};

struct BatchResult {
  std::size_t files = 0;       // every table found, processed or not
  std::exception_ptr error;    // the error that stopped the run, if any
  bool tableLeftOpen = false;  // the failing table stays open (not closed by the run), with
                               // its modified flag cleared
};

// Both runs list the tables first (CollectFiles with both flags), then open, process and close
// one table after the other. An error stops the run at that table; it is returned, not thrown,
// so that the front end can report the count first. A folder that cannot be listed is such an
// error, with no table found; a subfolder that cannot be is that error once every table found
// has been processed.

// Writes every table's translation file with all entries (ExportedPath names it).
BatchResult BatchExport(const std::string& folder, const BatchHooks& hooks);
// For every table with a paired XML file (a regular file): imports it and saves the table in
// place. A table without one is opened and closed unchanged.
BatchResult BatchImport(const std::string& folder, bool toASCII, const BatchHooks& hooks);

// Which translation files a run writes or reads.
struct BatchFormat {
  // Export: the format written beside each table (XML when unset), to ExportedPath. Import: the
  // one kind of file paired with each table (PO: NAME.export.po, else NAME.po; XLIFF: NAME.xlf,
  // else NAME.xliff); when unset, the first of NAME.xml, NAME.export.po, NAME.po, NAME.xlf,
  // NAME.xliff that stands beside it. An import reads each file
  // in the format its content shows.
  std::optional<TranslationFormat> format;
  std::string language = "cs";  // the language an export declares
  bool fuzzy = false;           // an import takes translations marked fuzzy too
  // Called in a batch import after each file is imported, with what it brought.
  std::function<void(const std::string& path, const TranslationImportResult& result)> imported;
};

// The same runs in the formats `format` names.
BatchResult BatchExport(const std::string& folder, const BatchHooks& hooks, const BatchFormat& format);
BatchResult BatchImport(const std::string& folder, bool toASCII, const BatchHooks& hooks,
                        const BatchFormat& format);

// The translation file a batch import pairs with `tablePath`, or "" when none stands beside it.
std::string PairedTranslationFile(const std::string& tablePath,
                                  const std::optional<TranslationFormat>& format);

// "Done : N files"
std::string DoneMessage(std::size_t files);

}  // namespace quorvel
