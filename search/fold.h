// Folding texts for a match that ignores letter case and diacritics: ICU's Latin-ASCII
// transliteration followed by full case folding, so "Žluťoučký kůň", "ZLUTOUCKY KUN" and
// "zlutoucky kun" fold alike, and so do ł and l, ø and o, đ and d, ß and ss.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::search {

// Folds one code point at a time through a table filled as code points are first met, so a
// text costs a table look-up per character after the first few; ASCII bytes only lower their
// case. Not thread-safe: each thread uses its own (see SharedFolder).
class TextFolder {
 public:
  TextFolder();
  ~TextFolder();
  TextFolder(const TextFolder&) = delete;
  TextFolder& operator=(const TextFolder&) = delete;

  // Appends the folded form of `in` to `out`; a malformed sequence folds as U+FFFD.
  void FoldAppend(std::string_view in, std::string& out);
  std::string Fold(std::string_view utf8);

 private:
  struct Mapping {
    std::uint32_t offset = 0;
    std::uint8_t size = 0;
    bool known = false;
  };
  // A code point below U+0800 (two bytes in UTF-8) whose folded form is at most two bytes,
  // which is every Latin letter: the folding loop copies it without growing its output.
  struct Short {
    std::uint8_t size = kUnknown;
    char bytes[2] = {0, 0};
  };
  static constexpr std::uint8_t kUnknown = 0xFF;
  static constexpr std::uint8_t kLong = 0xFE;
  Short LearnShort(char32_t cp);
  std::string_view MapOf(char32_t cp);
  std::string Compute(char32_t cp);

  std::vector<Short> short_;

  std::vector<Mapping> bmp_;
  std::string pool_;
  std::string scratch_;
  struct Icu;
  std::unique_ptr<Icu> icu_;
};

// The calling thread's folder.
TextFolder& SharedFolder();

}  // namespace quorvel::search
