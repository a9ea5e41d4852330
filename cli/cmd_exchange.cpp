// Commands that exchange translations through translation files (XML, PO, XLIFF): export, import
// and the batch runs.
#include <iostream>
#include <optional>

#include "cli/cli_common.h"
#include "cli/loss_guard.h"
#include "cli/messages.h"
#include "exchange/batch.h"
#include "exchange/xml_exchange.h"
#include "working/translation_document.h"

namespace quorvel::cli {

TranslationImportResult ImportAll(TMainFile& file, const std::vector<std::string>& files, Progress& progress,
                                  bool fuzzy) {
  TranslationImportResult total;
  TranslationImportOptions options;
  options.fuzzy = fuzzy;
  options.progress = progress.Callback();
  for (const std::string& path : files) {
    progress.SetLabel("Importing " + path);
    TranslationImportResult result = LoadTranslations(file, path, options);
    total.imported += result.imported;
    total.skippedFuzzy += result.skippedFuzzy;
    total.fuzzyToReview += result.fuzzyToReview;
    total.changedOriginals.insert(total.changedOriginals.end(), result.changedOriginals.begin(),
                                  result.changedOriginals.end());
    total.untranslatedState.insert(total.untranslatedState.end(), result.untranslatedState.begin(),
                                   result.untranslatedState.end());
    total.notes += result.notes;
  }
  return total;
}

void ReportImport(const TranslationImportResult& result, const Args& args, const std::string& prefix) {
  if (!result.changedOriginals.empty()) {
    std::cerr << prefix << ChangedOriginalsMessage(result.changedOriginals.size()) << '\n';
    if (args.Has("--verbose")) {
      std::string ids = "IDs:";
      for (std::int32_t id : result.changedOriginals) ids.append(" ").append(std::to_string(id));
      std::cerr << prefix << ids << '\n';
    }
    std::cerr << prefix << NeedsReviewText(result.changedOriginals.size()) << '\n';
  }
  if (result.skippedFuzzy > 0)
    std::cerr << prefix << result.skippedFuzzy
              << (result.skippedFuzzy == 1 ? " translation marked fuzzy was"
                                           : " translations marked fuzzy were")
              << " skipped (--fuzzy takes them)\n";
  if (result.fuzzyToReview > 0) std::cerr << prefix << FuzzyToReviewText(result.fuzzyToReview) << '\n';
  if (!result.untranslatedState.empty())
    std::cerr << prefix << UntranslatedStateText(result.untranslatedState, args.Has("--fuzzy")) << '\n';
}

namespace {

// --format, or nothing when it is not given. A name it does not know is a usage error.
std::optional<TranslationFormat> FormatOption(const Args& args) {
  if (!args.Has("--format")) return std::nullopt;
  const std::optional<TranslationFormat> format = FormatFromName(args.Value("--format"));
  if (!format) throw UsageError("--format takes xml, po or xliff");
  return format;
}

std::string LanguageOption(const Args& args) {
  std::string language = args.Value("--language", "cs");
  if (!IsLanguageTag(language)) throw UsageError("--language takes a language tag such as cs, de or pt-BR");
  return language;
}

// Prints the count, then the error that stopped the run, as the editor shows them.
int FinishRun(const BatchResult& result) {
  std::cout << DoneMessage(result.files) << std::endl;
  if (!result.error) return kOk;
  try {
    std::rethrow_exception(result.error);
  } catch (const std::exception& e) {
    std::cerr << ErrorText(e) << '\n';
  } catch (...) {
    std::cerr << "Unknown error\n";
  }
  return kFailure;
}

// The document a batch run has open: each table is opened through it, so that its working
// file is read, and saved through it, so that the working file is written with it.
struct TableSlot {
  const Args& args;
  std::shared_ptr<const CodePage> codePage;
  std::optional<working::TranslationDocument> document;

  BatchHooks Hooks(Progress& progress) {
    BatchHooks hooks;
    hooks.open = [this, &progress](const std::string& path) -> TMainFile& {
      document.emplace(OpenDocument(args, path, codePage, progress));
      return document->Table();
    };
    hooks.close = [this] { document.reset(); };
    hooks.progress = progress.Callback();
    hooks.write = [this, &progress](const TMainFile&, const std::string& path, bool toASCII,
                                    const TSaveOptions& save) {
      working::DocumentSaveOptions options = SaveOptionsFor(args, *document, save, progress);
      options.toASCII = toASCII;
      document->Save(path, options);
    };
    hooks.table = [&progress](std::size_t index, std::size_t total, const std::string& path) {
      // Built by appending rather than as "[" + a + "/" + b + "] " + path: with -O2 and
      // -Werror, GCC 12 reports that chain of temporaries as an overlapping copy (a false
      // -Wrestrict warning inside std::string), which stops the release build.
      std::string label = "[";
      label.append(std::to_string(index + 1))
          .append("/")
          .append(std::to_string(total))
          .append("] ")
          .append(path);
      progress.SetLabel(std::move(label));
    };
    return hooks;
  }
};

// A file an export is about to write, refused when it is the table's working file: an export
// there would replace the English and the review marks with what the export holds.
void RefuseWorkingFile(const std::string& tablePath, const std::string& output) {
  if (working::NamesWorkingFile(tablePath, output))
    throw UsageError("'" + output + "' is the working file of " + tablePath +
                     " (it holds the English and the review marks); name another file with -o");
}

}  // namespace

int RunExport(const std::vector<std::string>& raw) {
  Args args = ParseArgs(raw, WithWorkingFileOptions({{"-o", true},
                                                     {"--all", false},
                                                     {"--from", true},
                                                     {"--format", true},
                                                     {"--language", true},
                                                     {"--fuzzy", false},
                                                     {"--verbose", false}}));
  if (args.positional.size() != 1) throw UsageError("export needs exactly one TABLE");
  const std::string& tablePath = args.positional[0];
  TranslationExportOptions options;
  const std::optional<TranslationFormat> format = FormatOption(args);
  options.format = format           ? *format
                   : args.Has("-o") ? FormatFromExtension(args.Value("-o"))
                                    : TranslationFormat::Xml;
  options.language = LanguageOption(args);
  options.all = args.Has("--all");
  const std::string output = args.Value("-o", ExportedPath(tablePath, options.format));
  RefuseWorkingFile(tablePath, output);
  Progress progress(args, "Exporting");
  working::TranslationDocument document = OpenDocument(args, tablePath, nullptr, progress);
  TMainFile& table = document.Table();
  const TranslationImportResult imported =
      ImportAll(table, args.Values("--from"), progress, args.Has("--fuzzy"));
  progress.SetLabel("Exporting");
  options.progress = progress.Callback();
  SaveTranslations(table, output, options);
  progress.Clear();
  ReportImport(imported, args);
  return kOk;
}

int RunImport(const std::vector<std::string>& raw) {
  Args args = ParseArgs(raw, WithWorkingFileOptions({{"-o", true},
                                                     {"--ascii", false},
                                                     {"--codepage", true},
                                                     {"--strict", false},
                                                     {"--fuzzy", false},
                                                     {"--verbose", false}}));
  if (args.positional.size() < 2) throw UsageError("import needs a TABLE and at least one XML file");
  TSaveOptions options;
  options.codePage = CodePageOption(args);
  const std::string& tablePath = args.positional[0];
  Progress progress(args, "Importing");
  // The English comes back first, so that the imports compare their originals with it.
  working::TranslationDocument document = OpenDocument(args, tablePath, options.codePage, progress);
  TMainFile& table = document.Table();
  // An import that fails throws before anything is saved.
  const TranslationImportResult imported =
      ImportAll(table, std::vector<std::string>(args.positional.begin() + 1, args.positional.end()), progress,
                args.Has("--fuzzy"));
  const std::string target = args.Value("-o", tablePath);
  LossGuard guard(args, options);
  guard.Before(table, target);
  guard.Attach(options);
  SaveDocument(document, target, SaveOptionsFor(args, document, options, progress), progress);
  progress.Clear();
  guard.After();
  ReportImport(imported, args);
  return kOk;
}

int RunBatchExport(const std::vector<std::string>& raw) {
  Args args = ParseArgs(raw, WithWorkingFileOptions({{"--format", true}, {"--language", true}}));
  if (args.positional.size() != 1) throw UsageError("batch-export needs exactly one FOLDER");
  BatchFormat format;
  format.format = FormatOption(args);
  format.language = LanguageOption(args);
  BatchResult result;
  {
    // The progress line is gone before the count is printed.
    Progress progress(args, "Exporting");
    TableSlot slot{args, nullptr, std::nullopt};
    result = BatchExport(args.positional[0], slot.Hooks(progress), format);
  }
  return FinishRun(result);
}

int RunBatchImport(const std::vector<std::string>& raw) {
  Args args = ParseArgs(raw, WithWorkingFileOptions({{"--ascii", false},
                                                     {"--codepage", true},
                                                     {"--strict", false},
                                                     {"--format", true},
                                                     {"--fuzzy", false},
                                                     {"--verbose", false}}));
  if (args.positional.size() != 1) throw UsageError("batch-import needs exactly one FOLDER");
  const std::shared_ptr<const CodePage> codePage = CodePageOption(args);
  BatchFormat format;
  format.format = FormatOption(args);
  format.fuzzy = args.Has("--fuzzy");
  BatchResult result;
  {
    Progress progress(args, "Importing");
    TableSlot slot{args, codePage, std::nullopt};
    BatchHooks hooks = slot.Hooks(progress);
    hooks.save.codePage = codePage;
    LossGuard guard(args, hooks.save);
    guard.Attach(hooks.save);
    hooks.beforeSave = [&guard](const TMainFile& table, const std::string& path) {
      guard.Before(table, path);
    };
    // What each file brought is told once its table is done, with the file's name first.
    TranslationImportResult last;
    std::string lastFile;
    format.imported = [&](const std::string& path, const TranslationImportResult& imported) {
      lastFile = path;
      last = imported;
    };
    // A table is closed once its work is done: its warning, if any, comes then.
    hooks.close = [&, close = hooks.close] {
      close();
      progress.Clear();
      guard.After();
      if (!lastFile.empty()) ReportImport(last, args, lastFile + ": ");
      lastFile.clear();
    };
    result = BatchImport(args.positional[0], args.Has("--ascii"), hooks, format);
  }
  return FinishRun(result);
}

}  // namespace quorvel::cli
