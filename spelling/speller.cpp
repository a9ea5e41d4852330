/*
 * Wraps one Hunspell instance behind UTF-8 calls: each word is converted into the dictionary's own
 * encoding before a look-up, and suggestions are converted back, with no conversion for a UTF-8
 * dictionary. The constructor loads the dictionary and refuses it unless it knows one of the first
 * words of its .dic list, then opens an ICU converter when one is needed. Hunspell objects are
 * created and destroyed under one process-wide mutex. The conversion buffers belong to the
 * instance, so it serves one thread at a time.
 */
#include "spelling/speller.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <fstream>
#include <hunspell.hxx>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "model/ascii.h"
#include "model/icu_converter.h"

namespace quorvel::spelling {

namespace {

std::mutex& LoadMutex() {
  static std::mutex mutex;
  return mutex;
}

// Hunspell stops looking at words longer than this, and its suggestions grow with the length.
constexpr std::size_t kLongestWord = 100;

// The words a word list starts with, as the dictionary writes them (its own encoding, without
// flags or morphology), after the count that opens it; nothing when it does not open with one.
// Hunspell loads a damaged list without a word, so these tell whether it loaded anything.
std::optional<std::vector<std::string>> FirstWords(const std::string& dicPath, std::size_t most) {
  std::ifstream in(dicPath, std::ios::binary);
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
  std::size_t digits = 0;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  // The first line must be digits followed only by spaces, tabs or a CR: "5230\r" passes, while
  // "5230 words" or an empty line gives nullopt.
  if (digits == 0 || line.find_first_not_of(" \t\r", digits) != std::string::npos) return std::nullopt;
  std::vector<std::string> words;
  while (words.size() < most && std::getline(in, line)) {
    // "word/FLAGS<TAB>morphology"; a slash may be escaped as "\/".
    std::size_t end = 0;
    // The word ends at a tab, a CR or a slash with no backslash before it: "colour/MS\tpo:noun"
    // yields "colour", and "a\/b/X" keeps "a\/b" with its backslash.
    while (end < line.size() && line[end] != '\t' && line[end] != '\r' &&
           !(line[end] == '/' && (end == 0 || line[end - 1] != '\\')))
      ++end;
    while (end > 0 && line[end - 1] == ' ') --end;
    // Empty words and words over kLongestWord bytes are skipped, so fewer than `most` may come
    // back.
    if (end > 0 && end <= kLongestWord) words.push_back(line.substr(0, end));
  }
  return words;
}

}  // namespace

struct Speller::Converter {
  UniqueConverter converter;
  std::u16string utf16;
};

Speller::Speller(const DictionaryFiles& files) {
  {
    std::lock_guard<std::mutex> lock(LoadMutex());
    hunspell_ = std::make_unique<Hunspell>(files.aff.c_str(), files.dic.c_str());
  }
  // A dictionary that knows none of the words its own list starts with would call every word
  // of a translation unknown: it is refused rather than used.
  constexpr std::size_t kWordsTried = 64;
  // These words stay in the dictionary's encoding and go to Hunspell directly, since the converter
  // is not open yet.
  const std::optional<std::vector<std::string>> first = FirstWords(files.dic, kWordsTried);
  if (!first || std::none_of(first->begin(), first->end(),
                             [&](const std::string& word) { return hunspell_->spell(word); })) {
    std::lock_guard<std::mutex> lock(LoadMutex());
    // The reset is done here, under the mutex, because a constructor that throws never runs
    // ~Speller.
    hunspell_.reset();
    throw UnusableDictionary(files.name, files.dic);
  }
  const std::string& encoding = hunspell_->get_dict_encoding();
  const std::string upper = ascii::ToUpper(encoding);
  if (upper == "UTF-8" || upper == "UTF8") return;
  UErrorCode err = U_ZERO_ERROR;
  converter_ = std::make_unique<Converter>();
  converter_->converter = OpenConverter(encoding.c_str(), err);
  if (!converter_->converter)
    throw std::runtime_error("The dictionary " + files.name + " uses the encoding " + encoding +
                             ", which is not supported");
  // With the STOP callback, a character the encoding cannot hold fails the conversion instead of
  // being replaced, so ToDictionary returns false and Spell calls the word unknown.
  ucnv_setFromUCallBack(converter_->converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &err);
}

Speller::~Speller() {
  std::lock_guard<std::mutex> lock(LoadMutex());
  hunspell_.reset();
}

bool Speller::ToDictionary(std::string_view utf8, std::string& out) {
  if (!converter_) {
    out.assign(utf8);
    return true;
  }
  UErrorCode err = U_ZERO_ERROR;
  std::u16string& utf16 = converter_->utf16;
  // One UTF-16 unit per UTF-8 byte is always enough, plus one for ICU's terminator; invalid UTF-8
  // fails here and the word counts as unknown.
  utf16.resize(utf8.size() + 1);
  int32_t length = 0;
  u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &length, utf8.data(),
                static_cast<int32_t>(utf8.size()), &err);
  if (U_FAILURE(err)) return false;
  // Four output bytes per UTF-16 unit, plus four: "café" (5 bytes) gives 4 units and a 20-byte
  // buffer, then trimmed to what was written.
  out.resize(static_cast<std::size_t>(length) * 4 + 4);
  ucnv_reset(converter_->converter.get());
  const int32_t written = ucnv_fromUChars(converter_->converter.get(), out.data(),
                                          static_cast<int32_t>(out.size()), utf16.data(), length, &err);
  if (U_FAILURE(err)) return false;
  out.resize(static_cast<std::size_t>(written));
  return true;
}

std::string Speller::FromDictionary(const std::string& bytes) {
  if (!converter_) return bytes;
  UErrorCode err = U_ZERO_ERROR;
  // Two units per input byte, then three UTF-8 bytes per unit, bound the output; a failed
  // conversion returns empty, which Suggest drops.
  std::u16string utf16(bytes.size() * 2 + 2, u'\0');
  ucnv_reset(converter_->converter.get());
  const int32_t length =
      ucnv_toUChars(converter_->converter.get(), utf16.data(), static_cast<int32_t>(utf16.size()),
                    bytes.data(), static_cast<int32_t>(bytes.size()), &err);
  if (U_FAILURE(err)) return {};
  std::string out(static_cast<std::size_t>(length) * 3 + 3, '\0');
  int32_t written = 0;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &written, utf16.data(), length, &err);
  if (U_FAILURE(err)) return {};
  out.resize(static_cast<std::size_t>(written));
  return out;
}

bool Speller::Spell(std::string_view word) {
  if (word.empty() || word.size() > kLongestWord || !ToDictionary(word, buffer_)) return false;
  return hunspell_->spell(buffer_);
}

std::vector<std::string> Speller::Suggest(std::string_view word, std::size_t limit) {
  std::vector<std::string> out;
  if (word.empty() || word.size() > kLongestWord || !ToDictionary(word, buffer_)) return out;
  for (const std::string& s : hunspell_->suggest(buffer_)) {
    // Suggestions that fail to convert are skipped and do not count toward `limit`.
    if (out.size() >= limit) break;
    std::string utf8 = FromDictionary(s);
    if (!utf8.empty()) out.push_back(std::move(utf8));
  }
  return out;
}

void Speller::Add(std::string_view word) {
  // A word that is too long or cannot be converted is dropped silently, so Spell still rejects it
  // afterwards.
  if (word.empty() || word.size() > kLongestWord || !ToDictionary(word, buffer_)) return;
  hunspell_->add(buffer_);
}

}  // namespace quorvel::spelling
