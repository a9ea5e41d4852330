#include "search/fold.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <stdexcept>

#include "model/utf8.h"

namespace quorvel::search {

struct TextFolder::Icu {
  std::unique_ptr<icu::Transliterator> latinAscii;
};

TextFolder::TextFolder() : bmp_(0x10000), icu_(std::make_unique<Icu>()) {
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

void TextFolder::FoldAppend(std::string_view in, std::string& out) {
  const std::size_t n = in.size();
  std::size_t i = 0;
  while (i < n) {
    std::size_t j = i;
    while (j < n && static_cast<unsigned char>(in[j]) < 0x80) ++j;
    if (j > i) {
      const std::size_t at = out.size();
      out.resize(at + (j - i));
      char* o = out.data() + at;
      for (std::size_t k = i; k < j; ++k) {
        const unsigned char c = static_cast<unsigned char>(in[k]);
        o[k - i] = static_cast<char>(static_cast<unsigned>(c - 'A') < 26u ? c + 32 : c);
      }
      i = j;
      if (i >= n) break;
    }
    const char32_t cp = utf8::DecodeNext(in, i);
    out.append(MapOf(cp));
  }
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
