#include "ui/recovery_keeper.h"

#include <unistd.h>

#include <QDateTime>
#include <QMetaObject>
#include <QStringList>
#include <algorithm>
#include <ctime>
#include <filesystem>

#include "ui/behind_window.h"
#include "ui/core_texts.h"

namespace quorvel {

namespace {

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

}  // namespace

RecoveryKeeper::RecoveryKeeper(std::function<const TMainFile*()> table, QObject* parent)
    : QObject(parent), table_(std::move(table)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::StartWrite);
}

RecoveryKeeper::~RecoveryKeeper() {
  JoinWorker();
}

void RecoveryKeeper::SetInterval(int seconds) {
  intervalMs_ = static_cast<int>(std::clamp<std::int64_t>(seconds, 0, recovery::kMaxAutosaveSeconds) * 1000);
  if (intervalMs_ == 0) timer_.stop();
}

void RecoveryKeeper::Begin() {
  End();
  startedAtMs_ = QDateTime::currentMSecsSinceEpoch();
  const TMainFile* table = table_();
  stamped_ = table != nullptr;
  if (table) stamp_ = recovery::StampOf(AbsolutePath(table->FileName()));
}

void RecoveryKeeper::Edited() {
  dirty_ = true;
  if (intervalMs_ > 0 && !timer_.isActive() && !copyRunning_ && !writing_) timer_.start(intervalMs_);
}

void RecoveryKeeper::Adopt(const std::string& file) {
  adopted_.push_back(file);
}

void RecoveryKeeper::Forget() {
  End();
  if (!file_.empty()) recovery::Remove(file_);
  file_.clear();
  RemoveAdopted();
  // The table on disk is now what the next change starts from (after "Save as", another one).
  stamped_ = false;
}

void RecoveryKeeper::End() {
  ++generation_;
  timer_.stop();
  copyRunning_ = false;
  copying_ = nullptr;
  snapshot_.reset();
  dirty_ = false;
  Q_EMIT Settled();
}

void RecoveryKeeper::WriteSoon() {
  timer_.stop();
  StartWrite();
}

void RecoveryKeeper::StartWrite() {
  // A change made meanwhile keeps `dirty_` set; the next write is scheduled when this one ends.
  if (copyRunning_ || writing_) return;
  const TMainFile* table = table_();
  if (!table || !table->Modified() || !dirty_) return;
  dirty_ = false;
  snapshot_ = std::make_shared<recovery::Snapshot>();
  snapshot_->Begin();
  copying_ = table;
  copyRunning_ = true;
  CopySlice();
}

void RecoveryKeeper::CopySlice() {
  if (!copyRunning_) return;
  const TMainFile* table = table_();
  if (table != copying_) {  // closed (or another one opened) meanwhile: nothing to keep
    copyRunning_ = false;
    return;
  }
  // An entry changed after its slice was copied is in the next write: the change set `dirty_`.
  if (!snapshot_->CopySome(*table, slice_)) {
    QTimer::singleShot(0, this, &RecoveryKeeper::CopySlice);
    return;
  }
  copyRunning_ = false;
  copying_ = nullptr;
  writing_ = true;
  const std::string name = NameForRun();
  writingGeneration_ = generation_;
  writeResult_ = {};
  writeError_ = nullptr;
  // The worker touches nothing of the keeper but `writeResult_` and `writeError_`, which are
  // read after the join.
  worker_ = std::thread([this, snapshot = std::move(snapshot_), stamp = stamp_, owner = owner_, name,
                         writtenAt = static_cast<std::int64_t>(std::time(nullptr))]() mutable {
    PutThisThreadBehindWindow();
    try {
      writeResult_ = recovery::WriteFirstPossible(*snapshot, stamp, owner, name, writtenAt);
    } catch (...) {
      writeError_ = std::current_exception();  // worded on the window's thread
    }
    // Freed here, so that joining the thread never waits on it.
    snapshot.reset();
    QMetaObject::invokeMethod(this, &RecoveryKeeper::WriteFinished, Qt::QueuedConnection);
  });
}

bool RecoveryKeeper::TakeFinishedWrite() {
  if (!writing_) return false;
  JoinWorker();
  writing_ = false;
  if (writingGeneration_ != generation_) {
    // Saved, discarded or closed while it was written.
    if (!writeError_) recovery::Remove(writeResult_.file);
    return false;
  }
  if (writeError_) {
    dirty_ = true;  // tried again after the interval
    Q_EMIT Failed(ErrorText(writeError_));
    return false;
  }
  Took(writeResult_);
  return true;
}

void RecoveryKeeper::Took(const recovery::Written& written) {
  if (!file_.empty() && file_ != written.file) recovery::Remove(file_);
  file_ = written.file;
  RemoveAdopted();
  Q_EMIT Written(QString::fromStdString(file_));
  if (!written.refusals.empty()) {
    QStringList reasons;
    for (const std::exception_ptr& refusal : written.refusals) reasons.append(ErrorText(refusal));
    Q_EMIT Displaced(QString::fromStdString(file_), reasons.join(QLatin1Char('\n')));
  }
}

void RecoveryKeeper::WriteFinished() {
  if (!writing_) return;  // already taken in by WriteNow
  TakeFinishedWrite();
  if (dirty_ && intervalMs_ > 0 && !timer_.isActive()) timer_.start(intervalMs_);
}

bool RecoveryKeeper::WriteNow() {
  TakeFinishedWrite();
  const bool pending = dirty_ || copyRunning_;
  timer_.stop();
  copyRunning_ = false;
  copying_ = nullptr;
  const TMainFile* table = table_();
  if (!table || !table->Modified() || !pending) return true;
  try {
    recovery::Snapshot snapshot;
    snapshot.CopyAll(*table);
    const std::string name = NameForRun();
    const recovery::Written written = recovery::WriteFirstPossible(
        snapshot, stamp_, owner_, name, static_cast<std::int64_t>(std::time(nullptr)));
    dirty_ = false;
    Took(written);
    return true;
  } catch (const std::exception& e) {
    dirty_ = true;
    Q_EMIT Failed(ErrorText(e));
    return false;
  }
}

void RecoveryKeeper::JoinWorker() {
  if (worker_.joinable()) worker_.join();
}

std::string RecoveryKeeper::NameForRun() {
  if (!stamped_) {
    const TMainFile* table = table_();
    stamp_ = recovery::StampOf(AbsolutePath(table ? table->FileName() : std::string()));
    stamped_ = true;
  }
  if (startedAtMs_ == 0) startedAtMs_ = QDateTime::currentMSecsSinceEpoch();
  return recovery::FileNameFor(stamp_.table, startedAtMs_, owner_.pid);
}

void RecoveryKeeper::RemoveAdopted() {
  // What fit no entry of the table stays in the file; without the table it all stays.
  if (const TMainFile* table = table_()) {
    for (const std::string& file : adopted_) {
      try {
        recovery::KeepOnlyUnmatched(file, *table);
      } catch (const std::exception&) {
        // Left whole: the work it holds is never lost, only offered again.
      }
    }
  }
  adopted_.clear();
}

}  // namespace quorvel
