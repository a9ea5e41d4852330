/*
 * Reads translation pairs from files into the memory. ReadPairs chooses a reader by the path's
 * lower-cased extension (TMX, .std tables with their XML or working file, XML patch files, PO,
 * XLIFF) and hands each pair to a callback. LearnFiles runs ReadPairs over each path on the
 * calling thread and passes each pair to a WritingThread. That thread copies pairs into batches
 * and writes them through a MemoryStore::Writer on a second thread. After Finish the writer
 * commits, and the number of pairs added is returned.
 */
#include "memory/learn.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "exchange/po_file.h"
#include "exchange/xml_exchange.h"
#include "exchange/xml_reader.h"
#include "memory/tmx.h"
#include "model/model_errors.h"
#include "working/translation_document.h"

namespace quorvel::memory {

namespace {

std::string LowerExtension(const std::string& path) {
  // The last "." or "/" is searched, so a dot in a folder name is not taken for an extension:
  // "v1.2/file" has none, and "a/B.XML" gives "xml".
  const std::size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return {};
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext;
}

std::int32_t IdOf(std::string_view text) {
  std::int32_t id = -1;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), id);
  // The whole text must be a decimal number that fits an int32 and is not negative: "12" gives 12,
  // while "12a", "", "-3" and a value too large all give -1.
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && id >= 0 ? id : -1;
}

// The units of an XLIFF 1.2 document: each translated target against its source. A target still
// to be translated or reviewed ("new", "needs-...") teaches nothing.
class XliffPairs : public XmlHandler {
 public:
  // The handler keeps references to `languages` and `onPair`, so it must not outlive them;
  // ReadPairs runs it at once.
  XliffPairs(std::string_view originFile, const DefaultLanguages& languages,
             const std::function<void(const MemoryPair&)>& onPair)
      : originFile_(originFile), languages_(languages), onPair_(onPair) {}

  void Run(XmlSource& source) {
    XmlParser parser(source, *this);
    parser.Parse();
    if (!sawXliff_) throw XmlError("The file is not an XLIFF document: its root element is not \"xliff\"");
  }

  void StartElement(std::string_view name, const XmlAttributes& all) override {
    // Attributes are copied because `value` looks them up after the call. They are cleared before
    // the element is pushed.
    all.ForEach(
        [this](std::string_view key, std::string_view value) { attributes_.emplace_back(key, value); });
    const std::size_t colon = name.find(':');
    const std::string local(colon == std::string_view::npos ? name : name.substr(colon + 1));
    const auto value = [&](std::string_view key) {
      for (const auto& [k, v] : attributes_)
        if (k == key) return v;
      return std::string();
    };
    // Only the root element, met while path_ is empty, decides whether the document is XLIFF.
    if (path_.empty()) sawXliff_ = local == "xliff";
    if (local == "file") {
      const std::string source = value("source-language"), target = value("target-language");
      fileSource_ = NormalizeLanguage(source.empty() ? languages_.source : source);
      fileTarget_ = NormalizeLanguage(target.empty() ? languages_.target : target);
    } else if (local == "trans-unit") {
      // unitDepth_ is the unit's own depth counted from 1, so 0 can mean that no unit is open.
      unitDepth_ = path_.size() + 1;
      const std::string resname = value("resname");
      // A numeric resname is preferred over the id; when neither is numeric, the ID is -1.
      unitId_ = IdOf(resname.empty() ? value("id") : resname);
      // A PO file's header, as Translate Toolkit writes it, and a translation not approved (its
      // fuzzy) teach nothing.
      unitSkipped_ = value("restype") == "x-gettext-domain-header" || value("approved") == "no";
      source_.clear();
      target_.clear();
      targetState_.clear();
      hasTarget_ = false;
    } else if (unitDepth_ && path_.size() == unitDepth_ && (local == "source" || local == "target")) {
      collect_ = local == "source" ? &source_ : &target_;
      // Collecting stops when this element ends. Text inside elements nested in it is still
      // appended, without their tags.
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
    // EndElement runs before the pop, so path_.size() is still the depth of the element that ends.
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
    // rfind(…, 0) tests for a prefix, so every state that starts with "needs-" is skipped, as is a
    // unit without a target.
    if (unitSkipped_ || !hasTarget_ || targetState_ == "new" || targetState_.rfind("needs-", 0) == 0) return;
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
  bool unitSkipped_ = false;
  std::string source_, target_, targetState_;
  bool hasTarget_ = false;
  std::string* collect_ = nullptr;
  std::size_t collectDepth_ = 0;
};

}  // namespace

std::string OriginName(const std::string& path) {
  std::error_code error;
  // When the absolute path cannot be made, the path is used as given. For example,
  // "/x/game/texts/a.xml" gives "texts/a.xml".
  std::filesystem::path full = std::filesystem::absolute(path, error);
  if (error) full = path;
  full = full.lexically_normal();
  const std::string name = full.filename().string();
  const std::string folder = full.parent_path().filename().string();
  return folder.empty() ? name : folder + "/" + name;
}

void TablePairs(const TMainFile& table, std::string_view originFile, const DefaultLanguages& languages,
                const std::function<void(const MemoryPair&)>& onPair) {
  // One pair is reused: only the per-entry fields change inside the loop.
  MemoryPair pair;
  pair.sourceLang = languages.source;
  pair.targetLang = languages.target;
  pair.originFile = originFile;
  const auto count = static_cast<std::int32_t>(table.EntriesHeld());
  for (std::int32_t id = 0; id < count; ++id) {
    // A translation still to be reviewed (made for another English, or marked) is not yet
    // something to suggest.
    if (!table.IsTranslated(id) || table.NeedsReview(id)) continue;
    pair.original = table.EntryAt(id).ItemText;
    pair.translation = table.GetFakeString(id);
    pair.originId = id;
    onPair(pair);
  }
}

void ReadPairs(const std::string& path, const DefaultLanguages& languages,
               const std::function<void(const MemoryPair&)>& onPair, const ProgressFn& progress) {
  const std::string ext = LowerExtension(path);
  const std::string origin = OriginName(path);
  if (ext == "tmx") {
    ReadTmx(path, origin, onPair);
  } else if (ext == "std") {
    const std::string xml = PairedXmlPath(path);
    struct stat st {};
    const bool hasXml = ::stat(xml.c_str(), &st) == 0;
    // errno is read right after stat, before opening the document can change it, so that the error
    // message reports why the XML could not be found.
    const int xmlErrno = errno;
    // A saved table holds translations where its English was: the working file beside it brings
    // the English back, and with it the translations and their review marks.
    working::TranslationDocument document = working::TranslationDocument::Open(path);
    const working::WorkingFileState& state = document.WorkingFile();
    if (state.status == working::WorkingFileStatus::Unreadable) std::rethrow_exception(state.error);
    // A table is learnt with its working file or the translation file beside it; with neither
    // there is nothing to learn.
    if (!hasXml && state.status != working::WorkingFileStatus::Applied)
      throw FileError::CannotOpen(xml, xmlErrno);
    TMainFile& table = document.Table();
    // The XML file is applied to the table only when stat found it.
    if (hasXml) LoadPatchesXML(table, xml, progress);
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
          // As a table would keep the translation: with LF line breaks. One buffer serves
          // every block.
          translation.resize(text.size());
          translation.resize(NormalizeLineBreaks(text, translation.data()));
          pair.original = original;
          pair.translation = translation;
          pair.originId = id;
          onPair(pair);
        },
        progress);
  } else if (ext == "po") {
    // The target language starts as the configured one. A header's non-empty Language field
    // replaces it for the entries that follow.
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
      // A numeric msgctxt becomes the entry's ID; otherwise the ID is -1.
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

namespace {

// Hands pairs from the thread that reads the files to one that writes them, in batches: reading
// and writing each take about half the time, so they overlap. The reading side gets the
// writer's error at its next pair and stops there.
class WritingThread {
 public:
  explicit WritingThread(MemoryStore::Writer& writer) : writer_(writer), thread_([this] { Run(); }) {}
  // Without Finish (the reading failed) the batches still waiting are dropped.
  ~WritingThread() {
    // The thread is still joinable only when Finish was not called. The batches still queued are
    // then dropped and not written.
    if (thread_.joinable()) Stop(true);
  }
  WritingThread(const WritingThread&) = delete;
  WritingThread& operator=(const WritingThread&) = delete;

  // The five texts are appended one after another to the batch's buffer, and only their sizes are
  // kept. Run cuts them back out in the same order.
  void Add(const MemoryPair& pair) {
    Batch& batch = filling_;
    const auto keep = [&](std::string_view text) {
      batch.text.append(text);
      return text.size();
    };
    Held held;
    held.sizes = {keep(pair.sourceLang), keep(pair.targetLang), keep(pair.original), keep(pair.translation),
                  keep(pair.originFile)};
    held.originId = pair.originId;
    held.time = pair.time;
    batch.pairs.push_back(held);
    // A batch is sent once it holds 1 MiB of text or 4096 pairs.
    if (batch.text.size() >= kBatchBytes || batch.pairs.size() >= kBatchPairs) Send();
  }

  // Writes what is left and waits for it; throws what writing threw.
  void Finish() {
    if (!filling_.pairs.empty()) Send();
    // Stop(false) lets Run write every queued batch before the join returns. Only then is the
    // writer's error checked.
    Stop(false);
    if (error_) std::rethrow_exception(error_);
  }

 private:
  static constexpr std::size_t kBatchBytes = 1u << 20;
  static constexpr std::size_t kBatchPairs = 4096;
  static constexpr std::size_t kBatchesInFlight = 4;
  struct Held {
    std::array<std::size_t, 5> sizes{};
    std::int32_t originId = -1;
    std::int64_t time = 0;
  };
  struct Batch {
    std::string text;
    std::vector<Held> pairs;
  };

  // This waits while four batches are queued, which bounds the memory in use. A writing error is
  // rethrown here, on the reading thread.
  void Send() {
    std::unique_lock lock(mutex_);
    // Batches go back and forth, so their memory is reused rather than fresh each time.
    changed_.wait(lock, [&] { return error_ || full_.size() < kBatchesInFlight; });
    if (error_) std::rethrow_exception(error_);
    full_.push_back(std::move(filling_));
    // A batch the writer has finished with is reused. Clearing it keeps its capacity.
    if (spare_.empty()) {
      filling_ = Batch();
    } else {
      filling_ = std::move(spare_.back());
      spare_.pop_back();
    }
    filling_.text.clear();
    filling_.pairs.clear();
    // The lock is released before notifying, so the woken writer does not block on it at once.
    lock.unlock();
    changed_.notify_all();
  }

  void Stop(bool drop) {
    {
      const std::lock_guard lock(mutex_);
      // done_ is set under the lock, so Run sees it together with the queue's state. With `drop`,
      // the queued batches are discarded first.
      done_ = true;
      if (drop) full_.clear();
    }
    changed_.notify_all();
    thread_.join();
  }

  void Run() {
    try {
      for (;;) {
        Batch batch;
        {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [&] { return done_ || !full_.empty(); });
          // Run exits only once the queue is empty, so after done_ it still writes what is left.
          // Batches are taken from the front, so pairs are written in the order they were read.
          if (full_.empty()) break;
          batch = std::move(full_.front());
          full_.erase(full_.begin());
        }
        // This wakes a Send waiting for room in the queue.
        changed_.notify_all();
        MemoryPair pair;
        std::string_view text = batch.text;
        for (const Held& held : batch.pairs) {
          std::array<std::string_view, 5> parts;
          for (std::size_t i = 0; i < parts.size(); ++i) {
            parts[i] = text.substr(0, held.sizes[i]);
            text.remove_prefix(held.sizes[i]);
          }
          pair.sourceLang = parts[0];
          pair.targetLang = parts[1];
          pair.original = parts[2];
          pair.translation = parts[3];
          pair.originFile = parts[4];
          pair.originId = held.originId;
          pair.time = held.time;
          writer_.Add(pair);
        }
        {
          const std::lock_guard lock(mutex_);
          // The written batch is returned under the lock to be reused by Send.
          spare_.push_back(std::move(batch));
        }
      }
    } catch (...) {
      {
        const std::lock_guard lock(mutex_);
        // After an error the thread ends. Send's wait also wakes on error_, so the reading side
        // cannot block on a full queue.
        error_ = std::current_exception();
      }
      changed_.notify_all();
    }
  }

  MemoryStore::Writer& writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Batch> full_, spare_;
  Batch filling_;
  bool done_ = false;
  std::exception_ptr error_;
  std::thread thread_;  // last: it starts once everything it uses is made
};

}  // namespace

std::size_t LearnFiles(MemoryStore& store, const std::vector<std::string>& paths,
                       const DefaultLanguages& languages, const ProgressFn& progress) {
  MemoryStore::Writer writer(store);
  {
    // If reading throws, the destructor drops the queued batches, and Commit is not reached.
    // Leaving this scope joins the thread before Commit.
    WritingThread writing(writer);
    for (const std::string& path : paths)
      ReadPairs(
          path, languages, [&](const MemoryPair& pair) { writing.Add(pair); }, progress);
    writing.Finish();
  }
  writer.Commit();

  // The count comes from the writer, after the commit.
  return writer.Added();
}

}  // namespace quorvel::memory
