#include "ui/folding_cache.h"

#include <chrono>

#include "ui/behind_window.h"

namespace quorvel {

FoldingCache::~FoldingCache() {
  Reset();
}

void FoldingCache::Start(const TMainFile& file) {
  Reset();
  pending_ = std::async(std::launch::async, [&file] {
    // The window is drawing the table meanwhile; the threads the fold starts follow this one.
    PutThisThreadBehindWindow();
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
