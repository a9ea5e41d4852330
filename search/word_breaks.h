// The words of a text, as Unicode's default word boundaries (ICU's word break iterator) cut
// them. Spell checking and the glossary both look at text one word at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace quorvel::search {

// A word: bytes of the text's UTF-8.
struct Word {
  std::size_t offset = 0;
  std::size_t length = 0;
  bool letters = false;  // holds a letter (otherwise only digits, "_", "@" and marks between them)
  bool operator==(const Word&) const = default;
};

// Finds words. Holds one ICU iterator, so it is not shared between threads; keep one per
// thread and reuse it, since making one costs far more than breaking a sentence.
class WordBreaker {
 public:
  WordBreaker();
  ~WordBreaker();
  WordBreaker(const WordBreaker&) = delete;
  WordBreaker& operator=(const WordBreaker&) = delete;

  // Replaces `out` with the words of `text` (valid UTF-8), in order: every segment between
  // two word boundaries that holds a letter or a digit.
  void Find(std::string_view text, std::vector<Word>& out);
  // The same through ICU alone, for texts the quick path declines and for tests.
  void FindWithIcu(std::string_view text, std::vector<Word>& out);

 private:
  bool FindQuickly(std::string_view text, std::vector<Word>& out);

  struct Icu;
  std::unique_ptr<Icu> icu_;
};

// A word from `text`.
inline std::string_view WordText(std::string_view text, const Word& word) {
  return text.substr(word.offset, word.length);
}

}  // namespace quorvel::search
