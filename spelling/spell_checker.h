// Spell checking of translations: which words of a translation the dictionary does not know.
// Never flagged: placeholders, anything inside <…> markup, words holding digits, "_" or "@",
// and every word that also stands in the entry's original (names the translation keeps).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "search/word_breaks.h"
#include "spelling/dictionaries.h"
#include "spelling/speller.h"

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

// How many suggestions a misspelt word offers.
inline constexpr std::size_t kMaxSuggestions = 7;

// One dictionary for one thread, with a cache of every word it has answered for, so a table
// costs one Hunspell look-up per distinct word.
class SpellChecker {
 public:
  explicit SpellChecker(const SpellingSetup& setup);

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
  Speller speller_;
  search::WordBreaker breaker_;
  WordSet accepted_;  // exactly as written, for words Hunspell cannot take
  WordSet ignored_;
  std::unordered_map<std::string, bool, Hash, std::equal_to<>> cache_;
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

// Checks every translated entry of `file` on `threads` threads (each with its own checker),
// and returns the entries with misspelt words in table order. `progress` (entries done,
// total) is called from the calling thread only.
std::vector<EntryUnknownWords> CheckTableSpelling(
    const TMainFile& file, const SpellingSetup& setup, unsigned threads,
    const std::function<void(std::size_t, std::size_t)>& progress = {});

}  // namespace quorvel::spelling
