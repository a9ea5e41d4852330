#include "search/fold.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstring>
#include <stdexcept>

#include "model/utf8.h"

namespace quorvel::search {

struct TextFolder::Icu {
  std::unique_ptr<icu::Transliterator> latinAscii;
};

TextFolder::TextFolder() : short_(0x800), bmp_(0x10000), icu_(std::make_unique<Icu>()) {
  UErrorCode status = U_ZERO_ERROR;
  icu_->latinAscii.reset(icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
  if (U_FAILURE(status) || !icu_->latinAscii)
    throw std::runtime_error(std::string("Cannot make the Latin-ASCII transliterator: ") +
                             u_errorName(status));
}

TextFolder::~TextFolder() = default;

namespace {

// Marks that only add a diacritic to the letter before them: they fold away, so a text in
// decomposed form matches as its composed form does.
bool IsCombiningDiacritic(char32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
         (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE20 && cp <= 0xFE2F);
}

}  // namespace

std::string TextFolder::Compute(char32_t cp) {
  if (IsCombiningDiacritic(cp)) return {};
  icu::UnicodeString text(static_cast<UChar32>(cp));
  icu_->latinAscii->transliterate(text);
  text.foldCase();
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string_view TextFolder::MapOf(char32_t cp) {
  if (cp >= 0x10000) {
    // Beyond the basic plane nothing is cached; such characters are rare in a table.
    scratch_ = Compute(cp);
    return scratch_;
  }
  Mapping& m = bmp_[cp];
  if (!m.known) {
    const std::string folded = Compute(cp);
    if (folded.size() > 255) throw std::length_error("folded character too long");
    m.offset = static_cast<std::uint32_t>(pool_.size());
    m.size = static_cast<std::uint8_t>(folded.size());
    m.known = true;
    pool_ += folded;
  }
  return std::string_view(pool_).substr(m.offset, m.size);
}

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Eight bytes at once with A to Z lowered; exact for each byte below 0x80 that has no byte of
// 0x80 or more before it (the sums carry out of such a byte only). The high bit of a byte then
// says b >= 'A', and b > 'Z'.
std::uint64_t LowerAscii8(std::uint64_t w) {
  const std::uint64_t atLeastA = w + (0x80 - 'A') * kEveryByte;
  const std::uint64_t aboveZ = w + (0x80 - 'Z' - 1) * kEveryByte;
  return w | ((atLeastA & ~aboveZ & kHighBits) >> 2);
}

}  // namespace

TextFolder::Short TextFolder::LearnShort(char32_t cp) {
  const std::string_view folded = MapOf(cp);
  Short entry;
  entry.size = folded.size() <= 2 ? static_cast<std::uint8_t>(folded.size()) : kLong;
  if (folded.size() <= 2) std::memcpy(entry.bytes, folded.data(), folded.size());
  short_[cp] = entry;
  return entry;
}

void TextFolder::FoldAppend(std::string_view in, std::string& out) {
  const std::size_t n = in.size();
  const char* src = in.data();
  std::size_t used = out.size();
  // Folding seldom lengthens a text; room is added below when it does.
  out.resize(used + n);
  char* o = out.data();
  std::size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, src + i, 8);
      const std::uint64_t high = w & kHighBits;
      // The output has room for the rest of the input, so eight bytes can always be written;
      // only the ASCII bytes before the first other one are kept. A byte of 0x80 or more may
      // carry into the bytes after it, never into those before.
      const std::uint64_t lowered = LowerAscii8(w);
      std::memcpy(o + used, &lowered, 8);
      const std::size_t ascii = high == 0 ? 8 : static_cast<std::size_t>(__builtin_ctzll(high)) / 8;
      used += ascii;
      i += ascii;
      if (ascii == 8) continue;
    }
    const unsigned char c = static_cast<unsigned char>(src[i]);
    if (c < 0x80) {
      o[used++] = static_cast<char>(static_cast<unsigned>(c - 'A') < 26u ? c + 32 : c);
      ++i;
      continue;
    }
    const unsigned char next = i + 1 < n ? static_cast<unsigned char>(src[i + 1]) : 0;
    if (c >= 0xC2 && c < 0xE0 && (next & 0xC0) == 0x80) {  // two bytes: every Latin letter
      const auto cp = static_cast<char32_t>((c & 0x1F) << 6 | (next & 0x3F));
      Short entry = short_[cp];
      if (entry.size == kUnknown) entry = LearnShort(cp);
      if (entry.size != kLong) {
        // Two bytes in, at most two out: the room reserved for the input holds it.
        std::memcpy(o + used, entry.bytes, 2);
        used += entry.size;
        i += 2;
        continue;
      }
    }
    const char32_t cp = utf8::DecodeNext(in, i);
    const std::string_view folded = MapOf(cp);
    if (used + folded.size() + (n - i) > out.size()) {
      out.resize(used + folded.size() + (n - i));
      o = out.data();
    }
    std::memcpy(o + used, folded.data(), folded.size());
    used += folded.size();
  }
  out.resize(used);
}

std::string TextFolder::Fold(std::string_view utf8) {
  std::string out;
  FoldAppend(utf8, out);
  return out;
}

TextFolder& SharedFolder() {
  thread_local TextFolder folder;
  return folder;
}

}  // namespace quorvel::search
