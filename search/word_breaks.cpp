#include "search/word_breaks.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <array>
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
  static const auto kAscii = [] {
    std::array<unsigned char, 128> table{};
    for (int c = 0; c < 128; ++c)
      table[static_cast<std::size_t>(c)] = AsciiClass(static_cast<unsigned char>(c));
    return table;
  }();
  const std::size_t n = text.size();
  // The class of the code point at `pos`, and where the next one starts.
  auto classAt = [&](std::size_t pos, std::size_t& next) -> unsigned char {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      next = pos + 1;
      return kAscii[byte];
    }
    next = pos;
    return WideClass(utf8::DecodeNext(text, next));
  };

  bool inWord = false;
  std::size_t start = 0, end = 0, codePoints = 0;
  unsigned char last = kOther;
  bool letters = false;
  auto close = [&] {
    // ICU makes no word of a lone "_", though it does of "__".
    if (inWord && (codePoints > 1 || last != kExtend)) out.push_back({start, end - start, letters});
    inWord = false;
  };
  for (std::size_t pos = 0; pos < n;) {
    std::size_t next = 0;
    const unsigned char c = classAt(pos, next);
    if (c == kUnknown) return false;
    if (IsWordClass(c)) {
      if (!inWord) {
        inWord = true;
        start = pos;
        codePoints = 0;
        letters = false;
      }
      end = next;
      last = c;
      ++codePoints;
      letters = letters || (c == kLetter && text[pos] != '@');
      pos = next;
      continue;
    }
    // A mark joins only between two letters or two digits: "don't", "e.g", "1,000.5".
    if (inWord && next < n && ((last == kLetter && JoinsLetters(c)) || (last == kDigit && JoinsDigits(c)))) {
      std::size_t after = 0;
      const unsigned char d = classAt(next, after);
      if (d == kUnknown) return false;
      if (d == last) {
        end = after;
        codePoints += 2;
        letters = letters || (d == kLetter && text[next] != '@');
        pos = after;
        continue;
      }
    }
    close();
    pos = next;
  }
  close();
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
