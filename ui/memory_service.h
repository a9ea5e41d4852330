// The translation memory as the editor uses it: the index of the memory's originals, built on a
// worker thread at start and whenever a table opens or the memory learnt; suggestions looked up
// on another worker, so neither a large memory nor a slow lookup holds up the window; and the
// pairs of every save, learnt on the worker too. Results come back through the event loop.
#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "memory/learn.h"
#include "memory/memory_index.h"
#include "model/unt_translation.h"

namespace quorvel {

class MemoryService final : public QObject {
  Q_OBJECT

 public:
  explicit MemoryService(QObject* parent = nullptr);
  // Waits for the learning in progress and queued (a save's pairs are never dropped); a build
  // not yet started is skipped.
  ~MemoryService() override;

  // Reads the memory into a new index on the worker; the one in use serves until it is there.
  void Rebuild();
  // The index once built; null before, and while the memory cannot be read.
  std::shared_ptr<const memory::MemoryIndex> Index() const { return index_; }
  // Why the latest build failed; empty when it did not.
  const QString& IndexError() const { return indexError_; }

  // Asks for the suggestions of `original`. SuggestionsReady follows once they are known (and
  // again when a new index answers differently); meanwhile Suggestions() is empty.
  void Lookup(const std::string& original);
  // Forgets the entry asked about: no suggestions until the next Lookup.
  void ForgetLookup();
  const std::vector<memory::Suggestion>& Suggestions() const { return suggestions_; }
  // Whether the answer to the latest Lookup is still to come.
  bool LookupPending() const { return answered_ != *ticket_; }

  // Copies the translated entries of `table` now (but those that need review) and learns them
  // on the worker, as from `originFile`. Learned or LearnFailed follows.
  void Learn(const TMainFile& table, const std::string& originFile);
  // Removes the pairs of this original and translation from the memory on the worker; the
  // index is built again when any went.
  void Forget(const std::string& original, const std::string& translation);
  // Whether a build or a learning is queued or running.
  bool Working() const { return pendingJobs_ > 0; }

  // The languages of the pairs the editor learns, and of those it suggests.
  static memory::DefaultLanguages Languages();

 Q_SIGNALS:
  void IndexReady();
  void IndexFailed(const QString& why);
  void SuggestionsReady();
  void Learned(qulonglong added);
  void LearnFailed(const QString& why);
  void Forgotten(qulonglong removed);
  void ForgetFailed(const QString& why);

 private:
  struct Snapshot;
  void LookupNow();
  void Finished();

  // One thread each: the memory's writes and builds stay in order; lookups never wait for them.
  QThreadPool store_;
  QThreadPool lookups_;
  std::atomic<bool> quitting_{false};
  // Whether a build is queued that has not started: a second request joins it.
  std::atomic<bool> buildQueued_{false};
  int pendingJobs_ = 0;
  std::shared_ptr<const memory::MemoryIndex> index_;
  QString indexError_;
  // The lookup asked last: older answers are dropped.
  std::shared_ptr<std::atomic<std::uint64_t>> ticket_ = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::uint64_t answered_ = 0;
  bool asking_ = false;
  std::string asked_;
  std::vector<memory::Suggestion> suggestions_;
};

}  // namespace quorvel
