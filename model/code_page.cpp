/*
 * Builds, once per code page name, a table of what each BMP character becomes after a trip through
 * a single-byte page, and narrows UTF-8 texts with it. ForName decodes all 256 bytes through ICU
 * and marks the characters they yield. Every other character maps to the first character of its
 * canonical decomposition when that is held, else to '?'. HoldsAll checks a text against the table
 * so that Narrow rebuilds only texts that change, and SavedText chains diacritic folding onto it.
 */
#include "model/code_page.h"

#include <unicode/normalizer2.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

#include "model/ascii.h"
#include "model/icu_converter.h"
#include "model/simd.h"
#include "model/utf8.h"

#if QUORVEL_X86_SIMD
#include <emmintrin.h>
#endif

namespace quorvel {

namespace {

// How many of the sixteen bytes at `s` are ASCII before the first that is not (16 when all are).
inline unsigned AsciiPrefixOf16(const unsigned char* s) {
#if QUORVEL_X86_SIMD
  const auto mask =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))));
  // Each set bit of the mask is a byte with its top bit set, so the lowest one is the first
  // non-ASCII byte: "abc" followed by a lead byte gives 3.
  return mask == 0 ? 16 : static_cast<unsigned>(__builtin_ctz(mask));
#else
  std::uint64_t low, high;
  std::memcpy(&low, s, 8);
  std::memcpy(&high, s + 8, 8);
  if (((low | high) & 0x8080808080808080u) == 0) return 16;
  // The word test found a byte with its top bit set among the sixteen, so this loop stops inside
  // them.
  unsigned n = 0;
  while (s[n] < 0x80) ++n;
  return n;
#endif
}

// Characters of each single byte, or U+FFFF where the byte maps to nothing.
std::vector<char16_t> DecodeAllBytes(UConverter* converter) {
  std::vector<char16_t> chars(256, 0xFFFF);
  for (int byte = 0; byte < 256; ++byte) {
    UErrorCode err = U_ZERO_ERROR;
    // Resetting before each byte keeps state from the previous conversion out of this one; the
    // stop callback turns an unmapped byte into an error, which leaves U+FFFF.
    ucnv_reset(converter);
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    char in = static_cast<char>(byte);
    const char* source = &in;
    UChar out[4];
    UChar* target = out;
    ucnv_toUnicode(converter, &target, out + 4, &source, source + 1, nullptr, true, &err);
    // Only a byte that yields exactly one UTF-16 unit counts.
    if (U_SUCCESS(err) && target - out == 1) chars[byte] = out[0];
  }
  return chars;
}

}  // namespace

std::shared_ptr<const CodePage> CodePage::Default() {
  static const std::shared_ptr<const CodePage> kPage = ForName(kDefaultCodePage);
  return kPage;
}

std::shared_ptr<const CodePage> CodePage::ForName(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const CodePage>> cache;
  // Lowercasing lets "UTF-8" and "utf-8" share one cache entry; the whole build runs under the
  // lock, so each name is built once, and a throw caches nothing.
  const std::string key = ascii::ToLower(name);
  std::lock_guard<std::mutex> lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  std::shared_ptr<CodePage> page(new CodePage());
  page->name_ = key;
  if (key == "utf-8" || key == "utf8") {
    page->identity_ = true;
    cache.emplace(key, page);
    return page;
  }
  UErrorCode err = U_ZERO_ERROR;
  const UniqueConverter converter = OpenConverter(page->name_.c_str(), err);
  if (U_FAILURE(err) || !converter)
    throw std::invalid_argument("Unknown code page \"" + std::string(name) + "\"");
  if (ucnv_getMaxCharSize(converter.get()) != 1)
    throw std::invalid_argument("\"" + std::string(name) + "\" is not a single-byte code page");

  const std::vector<char16_t> bytes = DecodeAllBytes(converter.get());
  std::vector<bool> held(0x10000, false);
  for (char16_t c : bytes)
    if (c != 0xFFFF) held[c] = true;
  page->asciiCompatible_ = true;
  // If a byte below 0x80 does not map to itself, HoldsAll cannot skip ASCII runs unchecked.
  for (int b = 0; b < 0x80; ++b)
    if (bytes[b] != b) page->asciiCompatible_ = false;

  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(err);
  page->narrowed_.assign(0x10000, u'?');
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (held[c]) {
      page->narrowed_[c] = static_cast<char16_t>(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    icu::UnicodeString decomposed;
    // U+01CE decomposes to 'a' plus a combining caron, so it becomes 'a' on a page that holds 'a'
    // but not U+01CE; without a decomposition, or without a normaliser, the character stays '?'.
    if (nfd && nfd->getDecomposition(static_cast<UChar32>(c), decomposed) && decomposed.length() > 0) {
      UChar32 base = decomposed.char32At(0);
      if (base < 0x10000 && held[base]) page->narrowed_[c] = static_cast<char16_t>(base);
    }
  }
  cache.emplace(key, page);
  return page;
}

bool CodePage::Holds(char32_t cp) const {
  if (identity_) return true;
  return cp < 0x10000 && narrowed_[cp] == cp;
}

bool CodePage::HoldsAll(std::string_view text) const {
  // Runs on every text of every save. Texts are valid UTF-8 here, so each lead byte tells its
  // sequence's length; runs of ASCII are skipped sixteen bytes at a time.
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = s + text.size();
  // The ASCII skip below takes every ASCII byte as held, so a page that remaps one has its ASCII
  // bytes checked here first.
  if (!asciiCompatible_) {
    for (const unsigned char* p = s; p < end; ++p)
      if (*p < 0x80 && narrowed_[*p] != *p) return false;
  }
  while (s < end) {
    if (end - s >= 16) {
      const unsigned ascii = AsciiPrefixOf16(s);
      s += ascii;
      if (ascii == 16) continue;
    } else if (*s < 0x80) {
      ++s;
      continue;
    }
    const unsigned c = *s;
    char32_t cp;
    if (c < 0xE0) {
      // The sequence C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
      cp = (c & 0x1Fu) << 6 | (s[1] & 0x3Fu);
      s += 2;
    } else if (c < 0xF0) {
      cp = (c & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
      s += 3;
    } else {
      return false;  // beyond the BMP: no single-byte page holds it
    }
    if (narrowed_[cp] != cp) return false;
  }
  return true;
}

std::string_view CodePage::Narrow(std::string_view text, std::string& scratch) const {
  if (identity_) return text;
  // Most texts fit the page as they are; only the others are rebuilt.
  if (HoldsAll(text)) return text;
  scratch.clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Each character becomes exactly one character, so the rebuilt text keeps the original's
    // character count.
    utf8::AppendCodePoint(NarrowChar(utf8::DecodeNext(text, pos)), scratch);
  }
  return scratch;
}

namespace {
char FoldedLetter(char32_t cp) {
  switch (cp) {
    case 0x00C1:
      return 'A';
    case 0x00C9:
      return 'E';
    case 0x00CD:
      return 'I';
    case 0x00D3:
      return 'O';
    case 0x00DA:
      return 'U';
    case 0x00DD:
      return 'Y';
    case 0x00E1:
      return 'a';
    case 0x00E9:
      return 'e';
    case 0x00ED:
      return 'i';
    case 0x00F3:
      return 'o';
    case 0x00FA:
      return 'u';
    case 0x00FD:
      return 'y';
    case 0x010C:
      return 'C';
    case 0x010D:
      return 'c';
    case 0x010E:
      return 'D';
    case 0x010F:
      return 'd';
    case 0x011A:
      return 'E';
    case 0x011B:
      return 'e';
    case 0x0147:
      return 'N';
    case 0x0148:
      return 'n';
    case 0x0158:
      return 'R';
    case 0x0159:
      return 'r';
    case 0x0160:
      return 'S';
    case 0x0161:
      return 's';
    case 0x0164:
      return 'T';
    case 0x0165:
      return 't';
    case 0x016E:
      return 'U';
    case 0x016F:
      return 'u';
    case 0x017D:
      return 'Z';
    case 0x017E:
      return 'z';
    default:
      return 0;
  }
}
}  // namespace

std::string_view FoldDiacritics(std::string_view text, std::string& scratch) {
  // Pure ASCII holds none of the folded letters, so it comes back unchanged.
  if (utf8::IsAscii(text)) return text;
  scratch.clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t start = pos;
    char32_t cp = utf8::DecodeNext(text, pos);
    // Letters outside the table keep their original bytes.
    if (char plain = FoldedLetter(cp))
      scratch.push_back(plain);
    else
      scratch.append(text.data() + start, pos - start);
  }
  return scratch;
}

char32_t FoldDiacritic(char32_t cp) {
  const char plain = FoldedLetter(cp);
  // FoldedLetter answers 0 for a character it does not fold.
  return plain ? static_cast<char32_t>(plain) : cp;
}

std::string_view SavedText(std::string_view text, const CodePage& page, bool toASCII, SaveScratch& scratch) {
  text = page.Narrow(text, scratch.narrowed);
  // Each step gets its own buffer because its input may be a view into the previous step's buffer.
  // The second narrowing matters on pages that do not hold the plain letters the folding produced.
  if (toASCII) text = page.Narrow(FoldDiacritics(text, scratch.folded), scratch.renarrowed);
  return text;
}

std::string FoldDiacritics(std::string_view text) {
  std::string scratch;
  // The view may point into the local scratch, so it is copied before that buffer is destroyed.
  return std::string(FoldDiacritics(text, scratch));
}

}  // namespace quorvel
