// Czech-like translations for the spelling benchmark: every entry of a table translated into
// sentences of real Czech words, drawn from a Hunspell word list with the frequencies of
// natural text (a few words very often, most rarely), with placeholders, markup and a few
// typos, so that a check meets a translation's breadth of vocabulary and its share of
// unknown words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/synthetic_table.h"

namespace quorvel::bench {

class CzechLikeText {
 public:
  // `words`: the vocabulary, UTF-8, most frequent first as a Zipf distribution sees it.
  CzechLikeText(std::vector<std::string> words, std::uint64_t seed);
  // A text of 5 to 300 bytes of UTF-8.
  void Text(std::string& out);

 private:
  const std::string& Word();
  std::vector<std::string> words_;
  std::vector<double> cumulative_;
  Random random_;
  std::string typo_;
};

// `vocabulary` stems of a Hunspell .dic file (UTF-8), picked the same way on every machine:
// each line's word before "/", without the count line and words holding digits or dots.
// A game's translation uses tens of thousands of stems, not a whole dictionary's.
// Throws std::runtime_error.
std::vector<std::string> ReadDicWords(const std::string& path, std::size_t vocabulary);

// An XML translation file (UTF-8) with a block for each of `count` entries.
void WriteCzechLikeXml(std::uint64_t count, const std::vector<std::string>& words, std::uint64_t seed,
                       const std::string& path);

}  // namespace quorvel::bench
