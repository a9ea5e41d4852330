#include "memory/learn.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>

#include "exchange/po_file.h"
#include "exchange/xml_exchange.h"
#include "exchange/xml_reader.h"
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

std::int32_t IdOf(std::string_view text) {
  std::int32_t id = -1;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), id);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && id >= 0 ? id : -1;
}

// The units of an XLIFF 1.2 document: each translated target against its source. A target still
// to be translated or reviewed ("new", "needs-...") teaches nothing.
class XliffPairs : public XmlHandler {
 public:
  XliffPairs(std::string_view originFile, const DefaultLanguages& languages,
             const std::function<void(const MemoryPair&)>& onPair)
      : originFile_(originFile), languages_(languages), onPair_(onPair) {}

  void Run(XmlSource& source) {
    XmlParser parser(source, *this);
    parser.Parse();
    if (!sawXliff_) throw XmlError("The file is not an XLIFF document: its root element is not \"xliff\"");
  }

  void StartElement(std::string_view name, const XmlAttributes& all) override {
    all.ForEach(
        [this](std::string_view key, std::string_view value) { attributes_.emplace_back(key, value); });
    const std::size_t colon = name.find(':');
    const std::string local(colon == std::string_view::npos ? name : name.substr(colon + 1));
    const auto value = [&](std::string_view key) {
      for (const auto& [k, v] : attributes_)
        if (k == key) return v;
      return std::string();
    };
    if (path_.empty()) sawXliff_ = local == "xliff";
    if (local == "file") {
      const std::string source = value("source-language"), target = value("target-language");
      fileSource_ = NormalizeLanguage(source.empty() ? languages_.source : source);
      fileTarget_ = NormalizeLanguage(target.empty() ? languages_.target : target);
    } else if (local == "trans-unit") {
      unitDepth_ = path_.size() + 1;
      const std::string resname = value("resname");
      unitId_ = IdOf(resname.empty() ? value("id") : resname);
      source_.clear();
      target_.clear();
      targetState_.clear();
      hasTarget_ = false;
    } else if (unitDepth_ && path_.size() == unitDepth_ && (local == "source" || local == "target")) {
      collect_ = local == "source" ? &source_ : &target_;
      collectDepth_ = path_.size() + 1;
      if (local == "target") {
        hasTarget_ = true;
        targetState_ = value("state");
      }
    }
    attributes_.clear();
    path_.push_back(local);
  }

  void EndElement() override {
    if (collect_ && path_.size() == collectDepth_) collect_ = nullptr;
    if (unitDepth_ && path_.size() == unitDepth_) {
      unitDepth_ = 0;
      EndUnit();
    }
    path_.pop_back();
  }

  void Characters(std::string_view text) override {
    if (collect_) collect_->append(text);
  }
  void CData(std::string_view text) override { Characters(text); }
  void OtherNode() override {}

 private:
  void EndUnit() {
    if (!hasTarget_ || targetState_ == "new" || targetState_.rfind("needs-", 0) == 0) return;
    const std::string translation = NormalizeLineBreaks(target_);
    MemoryPair pair;
    pair.sourceLang = fileSource_;
    pair.targetLang = fileTarget_;
    pair.original = source_;
    pair.translation = translation;
    pair.originFile = originFile_;
    pair.originId = unitId_;
    onPair_(pair);
  }

  std::string_view originFile_;
  const DefaultLanguages& languages_;
  const std::function<void(const MemoryPair&)>& onPair_;
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::vector<std::string> path_;
  bool sawXliff_ = false;
  std::string fileSource_, fileTarget_;
  std::size_t unitDepth_ = 0;  // the open trans-unit's depth, 0 outside one
  std::int32_t unitId_ = -1;
  std::string source_, target_, targetState_;
  bool hasTarget_ = false;
  std::string* collect_ = nullptr;
  std::size_t collectDepth_ = 0;
};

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
    // A table is learnt with the translation file beside it; without one there is nothing to learn.
    if (::stat(xml.c_str(), &st) != 0) throw FileError::CannotOpen(xml, errno);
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
  } else if (ext == "po") {
    std::string target = NormalizeLanguage(languages.target), translation;
    MemoryPair pair;
    pair.sourceLang = languages.source;
    pair.originFile = origin;
    ReadPoFile(path, [&](const PoEntry& entry) {
      if (entry.IsHeader()) {
        const std::optional<std::string> language = PoHeaderField(entry.msgstr, "Language");
        if (language && !language->empty()) target = NormalizeLanguage(*language);
        return;
      }
      // A fuzzy translation is a guess waiting for review: not something to remember.
      if (entry.fuzzy) return;
      translation = NormalizeLineBreaks(entry.msgstr);
      pair.targetLang = target;
      pair.original = entry.msgid;
      pair.translation = translation;
      pair.originId = entry.msgctxt ? IdOf(*entry.msgctxt) : -1;
      onPair(pair);
    });
  } else if (ext == "xlf" || ext == "xliff") {
    XmlFileSource source(path);
    XliffPairs(origin, languages, onPair).Run(source);
  } else {
    throw MemoryError("Cannot tell what \"" + path +
                      "\" holds: the memory learns from translation files (.xml, .po, .xlf, .xliff), .std "
                      "tables (with their .xml) and .tmx files");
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
