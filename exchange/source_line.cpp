/*
 * Quotes the start of one line of an XML source for error messages: the first bytes pick an
 * encoding, ICU converts 64 KiB chunks to UTF-16, and code points are counted past line breaks and
 * copied out as UTF-8.
 */
#include "exchange/source_line.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <cstring>
#include <memory>
#include <vector>

#include "exchange/xml_reader.h"
#include "model/icu_converter.h"
#include "model/utf8.h"

namespace quorvel {

namespace {

const char* SniffEncoding(const unsigned char* b, std::size_t n) {
  if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) return "UTF-16LE";
  if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) return "UTF-16BE";
  // Without a byte order mark, a '<' paired with a zero byte shows the UTF-16 layout of the
  // document's first character.
  if (n >= 2 && b[0] == '<' && b[1] == 0) return "UTF-16LE";
  if (n >= 2 && b[0] == 0 && b[1] == '<') return "UTF-16BE";
  return nullptr;
}

UniqueConverter Open(const char* name) {
  UErrorCode err = U_ZERO_ERROR;
  return OpenConverter(name, err);
}

}  // namespace

std::string SourceLineStart(XmlSource& source, int line, const std::string& declaredEncoding,
                            std::size_t maxChars) {
  std::vector<char> bytes(1u << 16);
  std::vector<UChar> chars(bytes.size() + 2);
  std::string out;
  try {
    std::size_t n = source.ReadAt(0, bytes.data(), bytes.size());
    const char* sniffed = SniffEncoding(reinterpret_cast<const unsigned char*>(bytes.data()), n);
    UniqueConverter converter = Open(sniffed                    ? sniffed
                                     : declaredEncoding.empty() ? "UTF-8"
                                                                : declaredEncoding.c_str());
    // If ICU cannot open the encoding name, the code falls back to UTF-8; if that cannot be opened
    // either, the quote stays empty.
    if (!converter) converter = Open("UTF-8");
    if (!converter) return out;

    // Only LF ends a line while lines are skipped, but the quoted line also stops at a CR.
    int linesToSkip = line - 1;
    std::size_t taken = 0;
    std::uint64_t offset = 0;
    bool done = false;
    while (!done) {
      // When a read returns no bytes, this becomes the final call, which flushes whatever the
      // converter still holds.
      const bool last = n == 0;
      const char* in = bytes.data();
      UChar* target = chars.data();
      UErrorCode err = U_ZERO_ERROR;
      ucnv_toUnicode(converter.get(), &target, chars.data() + chars.size(), &in, bytes.data() + n, nullptr,
                     last, &err);
      if (U_FAILURE(err) && err != U_BUFFER_OVERFLOW_ERROR) break;
      const auto count = static_cast<std::int32_t>(target - chars.data());
      for (std::int32_t i = 0; i < count && !done;) {
        UChar32 c;
        U16_NEXT(chars.data(), i, count, c);
        if (linesToSkip > 0) {
          if (c == '\n') --linesToSkip;
          continue;
        }
        if (c == '\n' || c == '\r' || taken == maxChars) {
          done = true;
          break;
        }
        utf8::AppendCodePoint(static_cast<char32_t>(c), out);
        ++taken;
      }
      offset += static_cast<std::uint64_t>(in - bytes.data());
      if (last) break;
      // Bytes the converter did not take yet stay for the next round.
      const std::size_t rest = n - static_cast<std::size_t>(in - bytes.data());
      if (rest > 0) std::memmove(bytes.data(), in, rest);
      n = rest + source.ReadAt(offset + rest, bytes.data() + rest, bytes.size() - rest);
    }
  } catch (...) {
    // Quoting the line is a courtesy; the parse error itself is what gets reported.
  }
  return out;
}

}  // namespace quorvel
