// Autosave: keeps the recovery file of the open table up to date while it holds unsaved
// changes. The copy of the translations is taken a slice at a time between events, and the file
// is written on a worker thread, so that typing never waits on it.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/unt_translation.h"
#include "recovery/recovery.h"

namespace quorvel {

class RecoveryKeeper : public QObject {
  Q_OBJECT

 public:
  // `table` gives the open table, or null.
  explicit RecoveryKeeper(std::function<const TMainFile*()> table, QObject* parent = nullptr);
  ~RecoveryKeeper() override;

  // Seconds from a change to the write that keeps it; 0 writes only when asked to (WriteNow).
  // Held to a day.
  void SetInterval(int seconds);
  // The interval in milliseconds (0: off).
  int IntervalMs() const { return intervalMs_; }
  // Entries copied per slice of the snapshot (between two events).
  void SetSliceSize(std::size_t entries) { slice_ = entries ? entries : 1; }

  // A table was opened: a new editing run begins.
  void Begin();
  // The table was changed by the user.
  void Edited();
  // A restored recovery file: once this run has written its own, or when the changes are saved
  // or discarded, it keeps only what fit no entry of the table (and goes when that is nothing).
  void Adopt(const std::string& file);
  // The changes were saved or discarded: this run's file (and adopted ones) go, nothing is
  // written until the next change.
  void Forget();
  // The table was closed.
  void End();
  // Starts a write now instead of waiting for the interval.
  void WriteSoon();
  // Writes on this thread, at once (the program is about to end), to the first place that takes
  // it. True when the work is kept: written now, or nothing left unwritten; false when no place
  // could take it.
  bool WriteNow();

  // This run's recovery file (empty while none was written); in the recovery folder unless that
  // was refused.
  const std::string& File() const { return file_; }

 Q_SIGNALS:
  void Written(const QString& file);
  // The recovery folder was refused, so the file went to a fallback place: `reason` says why.
  void Displaced(const QString& file, const QString& reason);
  void Failed(const QString& reason);
  // Nothing of this run waits to be written any more: the changes were saved, discarded or
  // closed, so an earlier failure no longer matters.
  void Settled();

 private:
  void StartWrite();
  void CopySlice();
  void WriteFinished();
  bool TakeFinishedWrite();
  void JoinWorker();
  std::string NameForRun();
  void RemoveAdopted();
  // A write went to `file`: an earlier file of this run elsewhere goes.
  void Took(const recovery::Written& written);

  std::function<const TMainFile*()> table_;
  QTimer timer_;
  int intervalMs_ = 30000;
  std::size_t slice_ = 16384;

  recovery::Stamp stamp_;
  bool stamped_ = false;
  std::int64_t startedAtMs_ = 0;
  std::string file_;
  std::vector<std::string> adopted_;
  // Set by a change, cleared once a write has taken it in.
  bool dirty_ = false;
  // Bumped by Forget and End: a write that was running then must not leave its file behind.
  std::uint64_t generation_ = 0;

  std::shared_ptr<recovery::Snapshot> snapshot_;
  const TMainFile* copying_ = nullptr;  // the table a running copy reads
  bool copyRunning_ = false;
  std::thread worker_;
  bool writing_ = false;
  std::uint64_t writingGeneration_ = 0;
  recovery::Written writeResult_;
  std::exception_ptr writeError_;
  recovery::Owner owner_ = recovery::CurrentProcess();
};

}  // namespace quorvel
