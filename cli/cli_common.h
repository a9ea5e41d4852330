// What the command-line tool's commands share: argument parsing, progress, messages.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/translation_files.h"
#include "model/unt_translation.h"
#include "working/translation_document.h"

namespace quorvel::search {
struct TableStats;
}  // namespace quorvel::search

namespace quorvel::cli {

enum ExitCode : int { kOk = 0, kFailure = 1, kUsage = 2 };

// A mistake in how the command was called; exits with status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An option a command accepts, and whether a value follows it.
struct AcceptedOption {
  std::string name;  // "-o", "--all"
  bool takesValue = false;
};

// The arguments after the command name.
struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::vector<std::string>> options;  // each value given, in order

  bool Has(const std::string& name) const { return options.count(name) > 0; }
  // The last value given, or `fallback`.
  std::string Value(const std::string& name, const std::string& fallback = {}) const;
  const std::vector<std::string>& Values(const std::string& name) const;
};

// Parses `args` against the options a command accepts ("-q" is always accepted).
// Throws UsageError for an unknown option or a missing value.
Args ParseArgs(const std::vector<std::string>& args, const std::vector<AcceptedOption>& accepted);

// The code page named by --codepage (default Windows-1250); a bad name is a usage error.
std::shared_ptr<const CodePage> CodePageOption(const Args& args);

// Draws "label: done/total" on stderr, only when stderr is a terminal and -q was not given.
class Progress {
 public:
  Progress(const Args& args, std::string label);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void SetLabel(std::string label);
  ProgressFn Callback();
  void Update(std::size_t done, std::size_t total);
  // Takes the line away, so that a message can be printed; the next update draws it again.
  void Clear();

 private:
  bool enabled_;
  bool drawn_ = false;
  std::string label_;
  std::size_t lastPercent_ = static_cast<std::size_t>(-1);
};

// Shows a message the model raised while loading (as the editor's message box would).
void PrintLoadMessage(const ModelMessage& message);
// Loads a table, reporting load messages on stderr.
TMainFile LoadTable(const std::string& path);

// Imports the translation files (XML, PO or XLIFF, told apart by their content) into `file` in
// order, as the import command does; what they brought, added up.
TranslationImportResult ImportAll(TMainFile& file, const std::vector<std::string>& files, Progress& progress,
                                  bool fuzzy = false);
// Tells on stderr what an import left out or should be looked at: the translations made for an
// original that has changed since (their IDs with --verbose) and the fuzzy ones skipped.
void ReportImport(const TranslationImportResult& result, const Args& args, const std::string& prefix = {});

// --po and --no-po, which every command that reads a table accepts, added to `accepted`.
std::vector<AcceptedOption> WithWorkingFileOptions(std::vector<AcceptedOption> accepted);

// Opens a table as every command does: through its document, with the working file beside it
// applied (the English and the review marks come back) unless --no-po. A working file that
// cannot be read stops the command (WorkingFileUnreadable), before anything is written. Entries
// the working file holds and the table does not are told on stderr.
working::TranslationDocument OpenDocument(const Args& args, const std::string& path,
                                          const std::shared_ptr<const CodePage>& codePage,
                                          Progress& progress);
// How a command that writes the table saves it: the working file too when one was read or --po
// asks for it, never with --no-po.
working::DocumentSaveOptions SaveOptionsFor(const Args& args, const working::TranslationDocument& document,
                                            const TSaveOptions& save, Progress& progress);
// Saves the document to `target` with what `options` say, labelling the progress line.
void SaveDocument(const working::TranslationDocument& document, const std::string& target,
                  working::DocumentSaveOptions options, Progress& progress);

// The table named first among the positional arguments, opened through its document, with the
// translation files from position `firstXml` on applied in memory, as import would apply them.
TMainFile LoadWithXml(const Args& args, std::size_t firstXml);

// Appends `text` with backslash, tab, CR and LF written as \\, \t, \r and \n, so that one
// entry is one line.
void PutEscaped(std::string& out, std::string_view text);
// The counts `stats` prints, one "name: value" line each.
void PrintStats(const search::TableStats& stats);

// Commands. Each receives the arguments after its name and returns the exit status;
// errors are thrown and turned into messages by main.
int RunSave(const std::vector<std::string>& raw);
int RunInfo(const std::vector<std::string>& raw);
int RunExport(const std::vector<std::string>& raw);
int RunImport(const std::vector<std::string>& raw);
int RunRecover(const std::vector<std::string>& raw);
int RunBatchExport(const std::vector<std::string>& raw);
int RunBatchImport(const std::vector<std::string>& raw);
int RunFind(const std::vector<std::string>& raw);
int RunStats(const std::vector<std::string>& raw);
int RunCheck(const std::vector<std::string>& raw);
int RunMarkup(const std::vector<std::string>& raw);
int RunStatus(const std::vector<std::string>& raw);

}  // namespace quorvel::cli
