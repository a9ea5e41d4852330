#include "exchange/batch.h"

#include <sys/stat.h>

#include "exchange/xml_exchange.h"
#include "model/model_errors.h"

namespace quorvel {

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

template <typename Work>
BatchResult Run(const std::string& folder, const BatchHooks& hooks, Work&& work) {
  BatchResult result;
  std::vector<std::string> tables;
  std::vector<UnreadableFolder> unreadable;
  try {
    CollectFiles(TableMask(folder), tables, kCollectFullPath | kCollectRecursive, &unreadable);
  } catch (...) {
    result.error = std::current_exception();
    return result;
  }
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

BatchResult BatchExport(const std::string& folder, const BatchHooks& hooks) {
  return Run(folder, hooks, [&](TMainFile& table, const std::string& path) {
    SavePatchesXML(table, PairedXmlPath(path), true, hooks.progress);
  });
}

BatchResult BatchImport(const std::string& folder, bool toASCII, const BatchHooks& hooks) {
  TSaveOptions save = hooks.save;
  if (!save.progress) save.progress = hooks.progress;
  return Run(folder, hooks, [&](TMainFile& table, const std::string& path) {
    const std::string xml = PairedXmlPath(path);
    if (!IsRegularFile(xml)) return;
    ImportReport report;
    try {
      LoadPatchesXML(table, xml, hooks.progress, &report);
    } catch (const FileError&) {
      throw;  // names the file already
    } catch (const std::exception& e) {
      throw BatchXmlError(xml, e.what());
    }
    if (hooks.imported) hooks.imported(path, report);
    if (hooks.beforeSave) hooks.beforeSave(table, path);
    table.SaveFile(table.FileName(), toASCII, save);
  });
}

BatchXmlError::BatchXmlError(const std::string& xmlPath, const std::string& message)
    : std::runtime_error(xmlPath + ": " + message) {}

std::string DoneMessage(std::size_t files) {
  return "Done : " + std::to_string(files) + " files";
}

}  // namespace quorvel
