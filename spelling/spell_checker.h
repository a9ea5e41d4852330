// Spell checking of translations: which words of a translation the dictionary does not know.
// Never flagged: placeholders, anything inside <…> markup, words holding digits, "_" or "@",
// and every word that also stands in the entry's original (names the translation keeps).
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "search/word_breaks.h"
#include "spelling/dictionaries.h"
#include "spelling/speller.h"
#include "spelling/word_cache.h"

namespace quorvel {
class TMainFile;
}

namespace quorvel::spelling {

// What a spell check uses: a dictionary, the words accepted besides it (the personal list and
// any other lists) and where "Add to dictionary" writes.
struct SpellingSetup {
  DictionaryFiles dictionary;
  std::vector<std::string> words;
  std::string personalList;  // empty: adding writes nothing
};

// The setup for `dictionary` with its personal list read (when there is one) and the lists at
// `extraLists` added. Throws MissingDictionary, or the errors of reading a list.
SpellingSetup LoadSetup(std::string_view dictionary, const std::vector<std::string>& extraLists = {});

// Answers shared by the checkers of one table pass, so that each distinct word costs one
// Hunspell look-up however many threads meet it. Safe to use from any thread.
class SharedWordCache {
 public:
  // 1 known, 0 unknown, -1 not answered yet.
  int Find(std::string_view word);
  void Put(std::string_view word, bool known);
  void Clear();

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, bool, Hash, std::equal_to<>> answers;
  };
  static constexpr std::size_t kShards = 64;
  Shard& ShardOf(std::string_view word) { return shards_[Hash()(word) % kShards]; }
  std::array<Shard, kShards> shards_;
};

// How many suggestions a misspelt word offers.
inline constexpr std::size_t kMaxSuggestions = 7;

// One dictionary for one thread, with a cache of every word it has answered for, so a table
// costs one Hunspell look-up per distinct word.
class SpellChecker {
 public:
  // `shared`, when given, is consulted before Hunspell and told its answers.
  explicit SpellChecker(const SpellingSetup& setup, std::shared_ptr<SharedWordCache> shared = nullptr);

  // Replaces `out` with the misspelt words of `translation`, in order (every occurrence).
  void UnknownWords(std::string_view original, std::string_view translation, std::vector<search::Word>& out);
  // Whether a single word is known (the personal list and the ignored words included).
  bool IsKnown(std::string_view word);
  // Up to kMaxSuggestions replacements, best first.
  std::vector<std::string> Suggestions(std::string_view word);
  // Accepts `word` until this checker goes ("Ignore").
  void Ignore(std::string_view word);
  // Accepts `word` here, without writing it anywhere (another checker's "Add to dictionary").
  void Accept(std::string_view word);
  // Writes `word` into the personal list and accepts it. Throws as AddToWordList does.
  void AddToDictionary(std::string_view word);

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  using WordSet = std::unordered_set<std::string, Hash, std::equal_to<>>;

  bool Known(std::string_view word);

  std::string personalList_;
  std::shared_ptr<SharedWordCache> shared_;
  Speller speller_;
  search::WordBreaker breaker_;
  WordSet accepted_;  // exactly as written, for words Hunspell cannot take
  WordSet ignored_;
  WordCache cache_;
  std::vector<search::Word> words_;
  std::vector<std::pair<std::size_t, std::size_t>> skipped_;
};

// Whether `word` stands in `text` as a whole word.
bool ContainsWord(std::string_view text, std::string_view word);

// The misspelt words of one entry: each distinct word once, in the order it first appears.
struct EntryUnknownWords {
  std::int32_t id = 0;
  std::vector<std::string> words;
};

// Checkers for a table pass, made one after another on a thread of their own as soon as the
// pool is made: a dictionary takes about a second to load, which a command can spend loading
// its table instead. They share one SharedWordCache.
class CheckerPool {
 public:
  CheckerPool(const SpellingSetup& setup, unsigned count);
  ~CheckerPool();
  CheckerPool(const CheckerPool&) = delete;
  CheckerPool& operator=(const CheckerPool&) = delete;

  unsigned Count() const { return count_; }
  // The next checker, once it is made; rethrows the error that stopped making it. Null when
  // every checker has been taken.
  std::unique_ptr<SpellChecker> Take();

 private:
  unsigned count_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::unique_ptr<SpellChecker>> made_;
  unsigned taken_ = 0;
  bool stop_ = false;  // no more checkers are wanted
  std::exception_ptr error_;
  std::thread maker_;
};

// Checks every translated entry of `file` with the pool's checkers, one thread each, and
// returns the entries with misspelt words in table order. `progress` (entries done, total) is
// called from the calling thread only.
std::vector<EntryUnknownWords> CheckTableSpelling(
    const TMainFile& file, CheckerPool& pool,
    const std::function<void(std::size_t, std::size_t)>& progress = {});

// The same with a pool of `threads` checkers made here.
std::vector<EntryUnknownWords> CheckTableSpelling(
    const TMainFile& file, const SpellingSetup& setup, unsigned threads,
    const std::function<void(std::size_t, std::size_t)>& progress = {});

}  // namespace quorvel::spelling
