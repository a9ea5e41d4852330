// A table named on the command line, read on a worker thread while the toolkit starts and the
// window draws itself.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/unt_translation.h"

namespace quorvel {

// A table read before the window took it, with the messages its loading produced.
struct TLoadedTable {
  std::unique_ptr<TMainFile> file;
  std::vector<ModelMessage> messages;
};

class TablePreload {
 public:
  // Reads the table at `path` (on the worker thread), passing on the load's messages.
  using Reader =
      std::function<std::unique_ptr<TMainFile>(const std::string& path, const MessageFn& onMessage)>;

  // Starts reading the table at `path`; `read` stands in for the model's own load.
  explicit TablePreload(std::string path, Reader read = {});
  // Waits for the worker.
  ~TablePreload();
  TablePreload(const TablePreload&) = delete;
  TablePreload& operator=(const TablePreload&) = delete;

  const std::string& Path() const { return path_; }
  bool Ready() const;
  // Calls `notify` once the table is read: at once when it is, otherwise on the worker thread
  // when it finishes. A later call replaces an earlier one that has not run yet.
  void NotifyWhenReady(std::function<void()> notify);
  // The table read, waiting for it when needed; rethrows what reading it threw. Once only.
  TLoadedTable Take();

 private:
  void Run();

  const std::string path_;
  Reader read_;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  bool ready_ = false;
  bool taken_ = false;
  TLoadedTable table_;
  std::exception_ptr error_;
  std::function<void()> notify_;
  std::thread worker_;  // last: it starts once everything it touches exists
};

}  // namespace quorvel
