// One Hunspell instance. Hunspell keeps state while it checks a word, so an instance serves
// one thread; instances are created one at a time, because Debian 12's Hunspell races when two
// threads load dictionaries together.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "spelling/dictionaries.h"

class Hunspell;

namespace quorvel::spelling {

class Speller {
 public:
  explicit Speller(const DictionaryFiles& files);
  ~Speller();
  Speller(const Speller&) = delete;
  Speller& operator=(const Speller&) = delete;

  // Whether the dictionary knows `word` (UTF-8). A word the dictionary's encoding cannot
  // hold is unknown.
  bool Spell(std::string_view word);
  // At most `limit` suggestions, best first.
  std::vector<std::string> Suggest(std::string_view word, std::size_t limit);
  // Accepts `word` from now on, with the capitalisations Hunspell derives from it.
  void Add(std::string_view word);

 private:
  bool ToDictionary(std::string_view utf8, std::string& out);
  std::string FromDictionary(const std::string& bytes);

  std::unique_ptr<Hunspell> hunspell_;
  struct Converter;
  std::unique_ptr<Converter> converter_;  // null for a UTF-8 dictionary
  std::string buffer_;
};

}  // namespace quorvel::spelling
