#include "ui/folding_cache.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>

namespace quorvel {

FoldingCache::~FoldingCache() {
  Reset();
}

void FoldingCache::Start(const TMainFile& file) {
  Reset();
  pending_ = std::async(std::launch::async, [&file] {
    // Behind the window's thread when they compete for a core (the threads the fold starts
    // inherit this): the window is drawing the table meanwhile.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    return std::make_unique<search::FoldedOriginals>(file);
  });
}

bool FoldingCache::Ready() const {
  return folded_ != nullptr ||
         (pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

const search::FoldedOriginals& FoldingCache::Get(const TMainFile& file) {
  if (!folded_ && pending_.valid()) {
    try {
      folded_ = pending_.get();
    } catch (const std::exception&) {
      // Out of memory on the worker, most likely: the find folds once more here, and reports
      // it if that fails too.
      folded_.reset();
    }
  }
  if (!folded_) folded_ = std::make_unique<search::FoldedOriginals>(file);
  return *folded_;
}

void FoldingCache::Reset() {
  if (pending_.valid()) pending_.wait();
  pending_ = {};
  folded_.reset();
}

}  // namespace quorvel
