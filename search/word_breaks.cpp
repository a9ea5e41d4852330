#include "search/word_breaks.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <stdexcept>
#include <string>

#include "model/utf8.h"

namespace quorvel::search {

// ICU's iterator walks UTF-8 at about 25 MB/s here, which alone would cost more than checking
// a whole table. Most game text is Latin letters, blanks and common punctuation, where the
// default word boundaries come down to a few rules; such texts are cut here directly and
// everything else goes to ICU. The tests compare both on generated texts.
namespace {

// The word-break classes the quick path knows; anything else sends the text to ICU.
enum Class : unsigned char {
  kOther,      // blanks, line breaks, punctuation that never joins
  kLetter,     // ALetter
  kDigit,      // Numeric
  kExtend,     // ExtendNumLet: "_"
  kMidLetter,  // joins letters only
  kMidNumLet,  // joins letters, and digits: "." and apostrophes
  kMidNum,     // joins digits only: "," and ";"
  kUnknown,
};

Class AsciiClass(unsigned char c) {
  // ICU counts "@" as a letter, so that an e-mail address stays one word.
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@') return kLetter;
  if (c >= '0' && c <= '9') return kDigit;
  switch (c) {
    case '_':
      return kExtend;
    case '.':
    case '\'':
      return kMidNumLet;
    case ',':
    case ';':
      return kMidNum;
    default:
      return kOther;
  }
}

Class WideClass(char32_t cp) {
  if (cp >= 0xC0 && cp <= 0x17F && cp != 0xD7 && cp != 0xF7) return kLetter;
  switch (cp) {
    case 0xA0:    // no-break space
    case 0xAB:    // «
    case 0xBB:    // »
    case 0x2013:  // –
    case 0x2014:  // —
    case 0x201C:  // “
    case 0x201D:  // ”
    case 0x201E:  // „
    case 0x2026:  // …
      return kOther;
    case 0xB7:  // middle dot
      return kMidLetter;
    case 0x2018:  // ‘
    case 0x2019:  // ’
      return kMidNumLet;
    default:
      return kUnknown;
  }
}

bool IsWordClass(unsigned char c) {
  return c == kLetter || c == kDigit || c == kExtend;
}

bool JoinsLetters(unsigned char c) {
  return c == kMidLetter || c == kMidNumLet;
}

bool JoinsDigits(unsigned char c) {
  return c == kMidNum || c == kMidNumLet;
}

}  // namespace

struct WordBreaker::Icu {
  std::unique_ptr<icu::BreakIterator> iterator;
  UText text = UTEXT_INITIALIZER;
  ~Icu() { utext_close(&text); }
};

WordBreaker::WordBreaker() : icu_(std::make_unique<Icu>()) {
  UErrorCode err = U_ZERO_ERROR;
  icu_->iterator.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), err));
  if (U_FAILURE(err) || !icu_->iterator)
    throw std::runtime_error(std::string("ICU word breaks: ") + u_errorName(err));
}

WordBreaker::~WordBreaker() = default;

void WordBreaker::Find(std::string_view text, std::vector<Word>& out) {
  if (!FindQuickly(text, out)) FindWithIcu(text, out);
}

bool WordBreaker::FindQuickly(std::string_view text, std::vector<Word>& out) {
  out.clear();
  classes_.clear();
  offsets_.clear();
  for (std::size_t pos = 0; pos < text.size();) {
    offsets_.push_back(pos);
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      classes_.push_back(AsciiClass(byte));
      ++pos;
      continue;
    }
    const Class c = WideClass(utf8::DecodeNext(text, pos));
    if (c == kUnknown) return false;
    classes_.push_back(c);
  }
  offsets_.push_back(text.size());

  const std::size_t n = classes_.size();
  for (std::size_t i = 0; i < n;) {
    if (!IsWordClass(classes_[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    std::size_t j = i + 1;
    while (j < n) {
      const unsigned char c = classes_[j];
      if (IsWordClass(c)) {
        ++j;
        continue;
      }
      // A mark joins only between two letters or two digits: "don't", "e.g", "1,000.5".
      if (j + 1 < n) {
        const unsigned char before = classes_[j - 1], after = classes_[j + 1];
        if ((before == kLetter && after == kLetter && JoinsLetters(c)) ||
            (before == kDigit && after == kDigit && JoinsDigits(c))) {
          j += 2;
          continue;
        }
      }
      break;
    }
    bool letters = false;
    for (std::size_t k = start; k < j; ++k)
      letters = letters || (classes_[k] == kLetter && text[offsets_[k]] != '@');
    // ICU makes no word of a lone "_", though it does of "__".
    if (j - start > 1 || classes_[start] != kExtend)
      out.push_back({offsets_[start], offsets_[j] - offsets_[start], letters});
    i = j;
  }
  return true;
}

void WordBreaker::FindWithIcu(std::string_view text, std::vector<Word>& out) {
  out.clear();
  UErrorCode err = U_ZERO_ERROR;
  utext_openUTF8(&icu_->text, text.data(), static_cast<int64_t>(text.size()), &err);
  icu::BreakIterator& it = *icu_->iterator;
  it.setText(&icu_->text, err);
  if (U_FAILURE(err)) throw std::runtime_error(std::string("ICU word breaks: ") + u_errorName(err));
  for (std::int32_t start = it.first(), end = it.next(); end != icu::BreakIterator::DONE;
       start = end, end = it.next()) {
    const std::int32_t status = it.getRuleStatus();
    if (status < UBRK_WORD_NUMBER || status >= UBRK_WORD_IDEO_LIMIT) continue;
    const auto offset = static_cast<std::size_t>(start), length = static_cast<std::size_t>(end - start);
    // The rule status says "number" for "a0", so the letters are looked for here.
    bool letters = false;
    const std::string_view word = text.substr(offset, length);
    for (std::size_t pos = 0; pos < word.size() && !letters;)
      letters = u_isalpha(static_cast<UChar32>(utf8::DecodeNext(word, pos)));
    out.push_back({offset, length, letters});
  }
}

}  // namespace quorvel::search
