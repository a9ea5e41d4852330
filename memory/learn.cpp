#include "memory/learn.h"

#include <sys/stat.h>

#include <cerrno>

#include "exchange/xml_exchange.h"
#include "memory/tmx.h"
#include "model/model_errors.h"

namespace quorvel::memory {

namespace {

std::string LowerExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return {};
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext;
}

}  // namespace

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void TablePairs(const TMainFile& table, std::string_view originFile, const DefaultLanguages& languages,
                const std::function<void(const MemoryPair&)>& onPair) {
  MemoryPair pair;
  pair.sourceLang = languages.source;
  pair.targetLang = languages.target;
  pair.originFile = originFile;
  const auto count = static_cast<std::int32_t>(table.EntriesHeld());
  for (std::int32_t id = 0; id < count; ++id) {
    if (!table.IsTranslated(id)) continue;
    pair.original = table.EntryAt(id).ItemText;
    pair.translation = table.GetFakeString(id);
    pair.originId = id;
    onPair(pair);
  }
}

void ReadPairs(const std::string& path, const DefaultLanguages& languages,
               const std::function<void(const MemoryPair&)>& onPair, const ProgressFn& progress) {
  const std::string ext = LowerExtension(path);
  const std::string origin = BaseName(path);
  if (ext == "tmx") {
    ReadTmx(path, origin, onPair);
  } else if (ext == "std") {
    const std::string xml = PairedXmlPath(path);
    struct stat st {};
    if (::stat(xml.c_str(), &st) != 0)
      throw FileError("The table \"" + path + "\" has no translation file beside it (\"" + xml + "\")");
    TMainFile table(path);
    LoadPatchesXML(table, xml, progress);
    TablePairs(table, origin, languages, onPair);
  } else if (ext == "xml") {
    MemoryPair pair;
    pair.sourceLang = languages.source;
    pair.targetLang = languages.target;
    pair.originFile = origin;
    std::string translation;
    ReadPatchBlocks(
        path,
        [&](std::int32_t id, std::string_view original, std::string_view text) {
          // As a table would keep the translation: with LF line breaks.
          translation = NormalizeLineBreaks(text);
          pair.original = original;
          pair.translation = translation;
          pair.originId = id;
          onPair(pair);
        },
        progress);
  } else {
    throw MemoryError(
        "Cannot tell what \"" + path +
        "\" holds: the memory learns from .xml translation files, .std tables (with their .xml) "
        "and .tmx files");
  }
}

std::size_t LearnFiles(MemoryStore& store, const std::vector<std::string>& paths,
                       const DefaultLanguages& languages, const ProgressFn& progress) {
  MemoryStore::Writer writer(store);
  for (const std::string& path : paths)
    ReadPairs(
        path, languages, [&](const MemoryPair& pair) { writer.Add(pair); }, progress);
  writer.Commit();
  return writer.Added();
}

}  // namespace quorvel::memory
