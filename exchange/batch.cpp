/*
 * Runs an export or an import over every table file found under a folder tree. Run lists the
 * tables once, then for each one calls the front end's open hook, the given work and the close
 * hook. It stops at the first error and returns it in the result rather than throwing. Export
 * writes each table's translation file. Import looks for the paired translation file, reads it,
 * and saves the table through the write hook or SaveFile. Subfolders that could not be listed are
 * reported only after every table found has been handled.
 */
#include "exchange/batch.h"

#include <sys/stat.h>

#include "exchange/po_file.h"
#include "exchange/xml_exchange.h"
#include "model/model_errors.h"

namespace quorvel {

namespace {

// stat follows links, so a link to a regular file counts as one. Any stat failure gives false.
bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// `open` is cleared before close runs, so an exception from close does not mark the table as left
// open. When work throws, close is skipped and the table's modified flag is cleared.
template <typename Work>
BatchResult Run(const std::string& folder, const BatchHooks& hooks, Work&& work) {
  BatchResult result;
  std::vector<std::string> tables;
  std::vector<UnreadableFolder> unreadable;
  try {
    // When the top folder cannot be listed, the result carries that error with files at 0.
    CollectFiles(TableMask(folder), tables, kCollectFullPath | kCollectRecursive, &unreadable);
  } catch (...) {
    result.error = std::current_exception();
    return result;
  }
  // Counts every table found, even if the run stops before reaching all of them.
  result.files = tables.size();
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const std::string& path = tables[i];
    TMainFile* open = nullptr;
    try {
      if (hooks.table) hooks.table(i, tables.size(), path);
      open = &hooks.open(path);
      work(*open, path);
      open = nullptr;
      if (hooks.close) hooks.close();
    } catch (...) {
      result.error = std::current_exception();
      if (open) {
        open->SetModified(false);
        result.tableLeftOpen = true;
      }
      return result;
    }
  }
  // The tables that could be found are done; the ones a folder hid are not, and must not go
  // unnoticed.
  if (!unreadable.empty())
    result.error =
        std::make_exception_ptr(FileError::CannotOpen(unreadable.front().path, unreadable.front().error));
  return result;
}

}  // namespace

std::string TableMask(const std::string& folder) {
  if (folder.empty()) return "./*.std";
  return folder.back() == '/' ? folder + "*.std" : folder + "/*.std";
}

static BatchFormat XmlOnly() {
  BatchFormat format;
  format.format = TranslationFormat::Xml;
  return format;
}

BatchResult BatchExport(const std::string& folder, const BatchHooks& hooks) {
  return BatchExport(folder, hooks, XmlOnly());
}

BatchResult BatchExport(const std::string& folder, const BatchHooks& hooks, const BatchFormat& format) {
  TranslationExportOptions options;
  options.format = format.format.value_or(TranslationFormat::Xml);
  // Exports every entry; the format defaults to XML when unset.
  options.all = true;
  options.language = format.language;
  options.progress = hooks.progress;
  return Run(folder, hooks, [&](TMainFile& table, const std::string& path) {
    SaveTranslations(table, ExportedPath(path, options.format), options);
  });
}

// The row order sets the precedence. With a format given, only its rows are tried, e.g. PO tries
// .export.po before .po. With no format, the first existing file of any kind wins.
std::string PairedTranslationFile(const std::string& tablePath,
                                  const std::optional<TranslationFormat>& format) {
  const std::string base = PathWithoutExtension(tablePath);
  static constexpr struct {
    TranslationFormat format;
    const char* extension;
  } kPairs[] = {{TranslationFormat::Xml, ".xml"},
                {TranslationFormat::Po, ".export.po"},
                {TranslationFormat::Po, ".po"},
                {TranslationFormat::Xliff, ".xlf"},
                {TranslationFormat::Xliff, ".xliff"}};
  for (const auto& pair : kPairs) {
    if (format && *format != pair.format) continue;
    std::string candidate = base + pair.extension;
    if (IsRegularFile(candidate)) return candidate;
  }
  return {};
}

BatchResult BatchImport(const std::string& folder, bool toASCII, const BatchHooks& hooks) {
  return BatchImport(folder, toASCII, hooks, XmlOnly());
}

BatchResult BatchImport(const std::string& folder, bool toASCII, const BatchHooks& hooks,
                        const BatchFormat& format) {
  // Works on a copy, so defaulting the progress callback leaves `hooks` unchanged.
  TSaveOptions save = hooks.save;
  if (!save.progress) save.progress = hooks.progress;
  TranslationImportOptions options;
  options.fuzzy = format.fuzzy;
  options.progress = hooks.progress;
  return Run(folder, hooks, [&](TMainFile& table, const std::string& path) {
    const std::string file = PairedTranslationFile(path, format.format);
    // With no paired file the table is neither read nor saved; Run still closes it.
    if (file.empty()) return;
    TranslationImportResult result;
    try {
      // The XML run reads XML whatever the file holds, as it always has.
      if (format.format == TranslationFormat::Xml) {
        ImportReport report;
        LoadPatchesXML(table, file, hooks.progress, &report);
        result.changedOriginals = std::move(report.ids);
      } else {
        result = LoadTranslations(table, file, options);
      }
    } catch (const FileError&) {
      throw;  // names the file already
    } catch (const PoError&) {
      throw;
    } catch (const TranslationFormatError&) {
      throw;
    } catch (const std::exception& e) {
      throw BatchXmlError(file, e);
    }
    // Runs before beforeSave, so the report is made even when beforeSave throws and the table is
    // left unwritten.
    if (format.imported) format.imported(file, result);
    if (hooks.beforeSave) hooks.beforeSave(table, path);
    if (hooks.write)
      hooks.write(table, table.FileName(), toASCII, save);
    else
      table.SaveFile(table.FileName(), toASCII, save);
  });
}

// Called inside the handler that caught `cause`, so that the current exception is that one.
BatchXmlError::BatchXmlError(const std::string& xmlPath, const std::exception& cause)
    : std::runtime_error(xmlPath + ": " + cause.what()),
      xmlPath_(xmlPath),
      cause_(std::current_exception()) {}

std::string DoneMessage(std::size_t files) {
  return "Done : " + std::to_string(files) + " files";
}

}  // namespace quorvel
