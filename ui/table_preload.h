// A table read on a worker thread while the window stays live: the table named on the command
// line (read while the toolkit starts and the window draws itself) and every table opened later.
// The worker also reads and applies the working file beside it, so that a large one never holds
// up the window.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/unt_translation.h"
#include "working/translation_document.h"

namespace quorvel {

// A table read before the window took it, with its working file applied and the messages its
// loading produced.
struct TLoadedTable {
  std::optional<working::TranslationDocument> document;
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
  // How the document is made of the table once it is read (whether its working file is read, the
  // code page saves use): the window's settings, which may not be known yet when the read starts.
  // The worker waits for them after the table; the first call counts.
  void OpenWith(working::DocumentOptions options);
  bool Ready() const;
  // Calls `notify` once the table is read: at once when it is, otherwise on the worker thread
  // when it finishes. A later call replaces an earlier one that has not run yet.
  void NotifyWhenReady(std::function<void()> notify);
  // The document read, waiting for it when needed (OpenWith must have been called); rethrows
  // what reading the table threw. Once only.
  TLoadedTable Take();

 private:
  void Run();

  const std::string path_;
  Reader read_;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  std::condition_variable given_;
  std::optional<working::DocumentOptions> options_;
  bool abandoned_ = false;
  bool ready_ = false;
  bool taken_ = false;
  TLoadedTable table_;
  std::exception_ptr error_;
  std::function<void()> notify_;
  std::thread worker_;  // last: it starts once everything it touches exists
};

}  // namespace quorvel
