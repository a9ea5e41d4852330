#include "ui/memory_service.h"

#include <sys/stat.h>

#include <QMetaObject>

#include "memory/memory_store.h"
#include "ui/behind_window.h"
#include "ui/core_texts.h"

namespace quorvel {

namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

// A table's pairs, copied into one block so the table may change while they are learnt.
struct MemoryService::Snapshot {
  struct Pair {
    std::size_t original;
    std::size_t originalSize;
    std::size_t translation;
    std::size_t translationSize;
    std::int32_t id;
  };
  std::string texts;
  std::vector<Pair> pairs;
  std::string originFile;
};

MemoryService::MemoryService(QObject* parent) : QObject(parent) {
  store_.setMaxThreadCount(1);
  lookups_.setMaxThreadCount(1);
  // Never ended for being idle: the next lookup should not pay for a new thread.
  lookups_.setExpiryTimeout(-1);
}

MemoryService::~MemoryService() {
  quitting_ = true;
  lookups_.clear();
  lookups_.waitForDone();
  store_.waitForDone();
}

memory::DefaultLanguages MemoryService::Languages() {
  return {};
}

void MemoryService::Finished() {
  --pendingJobs_;
}

// A build and a learning run behind the window; a lookup is small and wanted at once, so it
// keeps the usual priority.
void MemoryService::Rebuild() {
  if (buildQueued_.exchange(true)) return;
  ++pendingJobs_;
  store_.start([this] {
    PutThisThreadBehindWindow();
    buildQueued_ = false;
    auto index = std::make_shared<memory::MemoryIndex>();
    QString error;
    if (!quitting_) {
      try {
        const std::string path = memory::MemoryStore::DefaultPath();
        // No memory yet is an empty one; the file is made by the first learning, not by a look.
        if (Exists(path)) {
          // Read only: a memory the user may not write (or on a full disk) still suggests.
          const memory::MemoryStore store(path, memory::MemoryAccess::ReadOnly);
          const memory::DefaultLanguages languages = Languages();
          *index = memory::MemoryIndex::Build(store, {languages.source, languages.target});
        } else {
          index->Finish();
        }
      } catch (const std::exception& e) {
        error = ErrorText(e);
      }
    }
    QMetaObject::invokeMethod(
        this,
        [this, index = std::move(index), error] {
          Finished();
          if (!error.isEmpty()) {
            indexError_ = error;
            Q_EMIT IndexFailed(error);
            return;
          }
          indexError_.clear();
          index_ = index;
          Q_EMIT IndexReady();
          // The entry shown may have suggestions now, or other ones.
          if (asking_) LookupNow();
        },
        Qt::QueuedConnection);
  });
}

void MemoryService::Lookup(const std::string& original) {
  asking_ = true;
  asked_ = original;
  suggestions_.clear();
  LookupNow();
}

void MemoryService::ForgetLookup() {
  asking_ = false;
  asked_.clear();
  suggestions_.clear();
  answered_ = ++*ticket_;
}

void MemoryService::LookupNow() {
  const std::uint64_t ticket = ++*ticket_;
  if (!index_ || index_->Size() == 0) {
    answered_ = ticket;
    suggestions_.clear();
    Q_EMIT SuggestionsReady();
    return;
  }
  // Only the latest question counts: one asked meanwhile makes this one moot before it starts.
  lookups_.start([this, index = index_, original = asked_, ticket, current = ticket_] {
    if (*current != ticket) return;
    std::vector<memory::Suggestion> found;
    try {
      found = index->Suggest(original);
    } catch (const std::exception&) {
      // Out of memory at worst: no suggestions for this entry.
      found.clear();
    }
    QMetaObject::invokeMethod(
        this,
        [this, found = std::move(found), ticket] {
          if (*ticket_ != ticket) return;
          answered_ = ticket;
          suggestions_ = found;
          Q_EMIT SuggestionsReady();
        },
        Qt::QueuedConnection);
  });
}

void MemoryService::Learn(const TMainFile& table, const std::string& originFile) {
  auto snapshot = std::make_shared<Snapshot>();
  snapshot->originFile = originFile;
  // TablePairs leaves out the translations that need review.
  memory::TablePairs(table, originFile, Languages(), [&](const memory::MemoryPair& pair) {
    Snapshot::Pair p{snapshot->texts.size(), pair.original.size(), 0, pair.translation.size(), pair.originId};
    snapshot->texts.append(pair.original);
    p.translation = snapshot->texts.size();
    snapshot->texts.append(pair.translation);
    snapshot->pairs.push_back(p);
  });
  ++pendingJobs_;
  store_.start([this, snapshot] {
    PutThisThreadBehindWindow();
    std::size_t added = 0;
    QString error;
    try {
      memory::MemoryStore store(memory::MemoryStore::DefaultPath());
      memory::MemoryStore::Writer writer(store);
      const memory::DefaultLanguages languages = Languages();
      const std::string_view texts = snapshot->texts;
      for (const Snapshot::Pair& p : snapshot->pairs) {
        memory::MemoryPair pair;
        pair.sourceLang = languages.source;
        pair.targetLang = languages.target;
        pair.original = texts.substr(p.original, p.originalSize);
        pair.translation = texts.substr(p.translation, p.translationSize);
        pair.originFile = snapshot->originFile;
        pair.originId = p.id;
        writer.Add(pair);
      }
      writer.Commit();
      added = writer.Added();
    } catch (const std::exception& e) {
      error = ErrorText(e);
    }
    QMetaObject::invokeMethod(
        this,
        [this, added, error] {
          Finished();
          if (!error.isEmpty()) {
            Q_EMIT LearnFailed(error);
            return;
          }
          Q_EMIT Learned(added);
          // What was learnt is suggested from now on.
          if (added > 0 && !quitting_) Rebuild();
        },
        Qt::QueuedConnection);
  });
}

void MemoryService::Forget(const std::string& original, const std::string& translation) {
  ++pendingJobs_;
  store_.start([this, original, translation] {
    std::size_t removed = 0;
    QString error;
    try {
      const std::string path = memory::MemoryStore::DefaultPath();
      if (Exists(path)) {
        memory::MemoryStore store(path);
        removed = store.Forget(original, &translation);
      }
    } catch (const std::exception& e) {
      error = ErrorText(e);
    }
    QMetaObject::invokeMethod(
        this,
        [this, removed, error] {
          Finished();
          if (!error.isEmpty()) {
            Q_EMIT ForgetFailed(error);
            return;
          }
          Q_EMIT Forgotten(removed);
          if (removed > 0 && !quitting_) Rebuild();
        },
        Qt::QueuedConnection);
  });
}

}  // namespace quorvel
