#include "ui/table_preload.h"

#include <stdexcept>
#include <utility>

namespace quorvel {

TablePreload::TablePreload(std::string path, Reader read)
    : path_(std::move(path)), read_(std::move(read)), worker_([this] { Run(); }) {}

TablePreload::~TablePreload() {
  {
    // A window that never took the table gives no options: the worker must not wait for them.
    const std::lock_guard lock(mutex_);
    abandoned_ = true;
  }
  given_.notify_all();
  worker_.join();
}

void TablePreload::OpenWith(working::DocumentOptions options) {
  {
    const std::lock_guard lock(mutex_);
    if (options_) return;
    options_ = std::move(options);
  }
  given_.notify_all();
}

void TablePreload::Run() {
  TLoadedTable table;
  std::exception_ptr error;
  try {
    const MessageFn keep = [&messages = table.messages](const ModelMessage& message) {
      messages.push_back(message);
    };
    std::unique_ptr<TMainFile> file = read_ ? read_(path_, keep) : std::make_unique<TMainFile>(path_, keep);
    std::optional<working::DocumentOptions> options;
    {
      std::unique_lock lock(mutex_);
      given_.wait(lock, [this] { return options_.has_value() || abandoned_; });
      options = options_;
    }
    // Without options nobody takes the table; it goes with the preload.
    if (options) table.document.emplace(working::TranslationDocument::Adopt(std::move(file), *options));
  } catch (...) {
    error = std::current_exception();
  }
  {
    // Notified under the lock, so that whoever sees the table ready also knows that the worker
    // is done with the notification.
    const std::lock_guard lock(mutex_);
    table_ = std::move(table);
    error_ = error;
    ready_ = true;
    if (notify_) std::exchange(notify_, nullptr)();
  }
  done_.notify_all();
}

bool TablePreload::Ready() const {
  const std::lock_guard lock(mutex_);
  return ready_;
}

void TablePreload::NotifyWhenReady(std::function<void()> notify) {
  {
    const std::lock_guard lock(mutex_);
    if (!ready_) {
      notify_ = std::move(notify);
      return;
    }
  }
  if (notify) notify();
}

TLoadedTable TablePreload::Take() {
  std::unique_lock lock(mutex_);
  if (!options_) throw std::logic_error("the preloaded table was taken before OpenWith");
  done_.wait(lock, [this] { return ready_; });
  if (taken_) throw std::logic_error("the preloaded table was already taken");
  taken_ = true;
  if (error_) std::rethrow_exception(error_);
  return std::move(table_);
}

}  // namespace quorvel
