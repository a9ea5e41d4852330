// The memory's originals in a form that answers "what was this, or something like it,
// translated as?" at once: every original folded and split into words once, held in memory.
// Built on any thread (it takes a while for a large memory); once built it is never changed,
// so any number of threads may ask it at the same time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "memory/memory_store.h"
#include "memory/similarity.h"

namespace quorvel::memory {

struct Suggestion {
  int score = 0;  // percent, see similarity.h
  std::string original;
  std::string translation;
  std::string sourceLang;
  std::string targetLang;
  std::string originFile;  // as the memory keeps it: "FOLDER/NAME.std", or a name alone
  std::int32_t originId = -1;
  std::int64_t time = 0;
  // The origin's file name, with its folder only where two of the index's origins share that
  // name (two tables called menus.std in different folders); empty for a suggestion made
  // outside an index.
  std::string originShown;
};

// Where a suggestion came from, as the translator reads it: "menus.std:17", "de/menus.std:17"
// where two tables share the name, or the file name.
std::string OriginText(const Suggestion& suggestion);

// Which pairs an index takes: those whose languages match (see LanguageMatches).
struct LanguageFilter {
  std::string source;
  std::string target;
};

class MemoryIndex {
 public:
  MemoryIndex();
  ~MemoryIndex();
  MemoryIndex(MemoryIndex&&) noexcept;
  MemoryIndex& operator=(MemoryIndex&&) noexcept;

  // Reads every pair of `store` that `filter` takes. Throws MemoryError.
  static MemoryIndex Build(const MemoryStore& store, const LanguageFilter& filter = {});

  // Adds one pair; Finish makes the index ready to ask. For building without a database.
  void Add(const StoredPair& pair);
  void Finish();

  std::size_t Size() const;

  // At most `limit` suggestions for `original`, none scoring under `minimum`: higher scores
  // first, the newest first among equals.
  std::vector<Suggestion> Suggest(std::string_view original, std::size_t limit = 3,
                                  int minimum = kMinimumScore) const;
  // The newest pair whose original is exactly `original`.
  std::optional<Suggestion> Exact(std::string_view original) const;

 private:
  struct Data;
  Suggestion Make(std::uint32_t index, int score) const;
  std::unique_ptr<Data> data_;
};

}  // namespace quorvel::memory
