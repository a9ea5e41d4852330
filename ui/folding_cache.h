// The find's folded originals of the open table, made on a worker thread as soon as the table
// opens: folding a million originals takes about a second, which the first Find would otherwise
// spend while the window waits.
#pragma once

#include <future>
#include <memory>

#include "search/find.h"

namespace quorvel {

class FoldingCache {
 public:
  FoldingCache() = default;
  ~FoldingCache();
  FoldingCache(const FoldingCache&) = delete;
  FoldingCache& operator=(const FoldingCache&) = delete;

  // Starts folding the originals of `file`, which must stay open (and keep its originals) until
  // Reset. Originals never change while a table is open, so the fold can run beside editing.
  void Start(const TMainFile& file);
  // Whether the folded originals are there without waiting.
  bool Ready() const;
  // Whether they are there or being made.
  bool Started() const { return folded_ != nullptr || pending_.valid(); }
  // The folded originals of `file`: waits for the worker when it is still folding, and folds
  // here when nothing was started or the worker failed.
  const search::FoldedOriginals& Get(const TMainFile& file);
  // Forgets them, waiting for a fold in progress (it reads the table about to go).
  void Reset();

 private:
  std::future<std::unique_ptr<search::FoldedOriginals>> pending_;
  std::unique_ptr<search::FoldedOriginals> folded_;
};

}  // namespace quorvel
