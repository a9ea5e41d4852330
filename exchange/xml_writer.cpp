/*
 * Writes XML text into a buffered byte sink, choosing per byte from an XmlEscape table whether to
 * copy it, replace it, fold a CR, write a `c` element or decode a character. Runs of plain bytes
 * go out in one copy. Every other byte first reserves kLongestCharacter bytes, so its output can
 * then be written straight into the buffer. ForbiddenXmlCharacter finds a character that callers
 * using XmlForbidden::Refused must turn down before writing. AppendXmlText runs the same path into
 * a string.
 */
#include "exchange/xml_writer.h"

#include <charconv>
#include <cstring>

#include "exchange/line_break_tags.h"
#include "exchange/windows1250.h"
#include "exchange/xml_exchange.h"
#include "model/utf8.h"

namespace quorvel {

namespace {

// The longest form one character can take: `<c n="65535"/>`, or a reference such as
// "&#1114111;".
constexpr std::size_t kLongestCharacter = 16;

}  // namespace

XmlWriter::XmlWriter(ByteSink& sink, std::size_t bufferSize) : sink_(sink), buffer_(bufferSize) {}

void XmlWriter::Number(std::int64_t value) {
  // 24 bytes hold any int64: the longest is INT64_MIN, a sign and 19 digits.
  Reserve(24);
  const auto result = std::to_chars(buffer_.data() + used_, buffer_.data() + buffer_.size(), value);
  used_ = static_cast<std::size_t>(result.ptr - buffer_.data());
}

void XmlWriter::Text(std::string_view text, const XmlEscape& escape) {
  // In Markers mode the text is split by ForEachTaggedPiece, and each piece it passes back is
  // escaped here.
  if (escape.rules_.lineBreaks == XmlLineBreaks::Markers)
    ForEachTaggedPiece(text, [this, &escape](std::string_view piece) { Escaped(piece, escape); });
  else
    Escaped(text, escape);
}

void XmlWriter::CharacterElement(char32_t cp) {
  // 16 bytes cover the longest code point, as in `<c n="1114111"/>`.
  Reserve(kLongestCharacter);
  Put("<c n=\"");
  const auto result =
      std::to_chars(buffer_.data() + used_, buffer_.data() + buffer_.size(), static_cast<std::uint32_t>(cp));
  used_ = static_cast<std::size_t>(result.ptr - buffer_.data());
  Put("\"/>");
}

void XmlWriter::Escaped(std::string_view text, const XmlEscape& escape) {
  using Action = XmlEscape::Action;
  const Action* const action = escape.action_.data();
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const auto c = static_cast<unsigned char>(*p);
    if (action[c] == Action::Plain) {
      // A run of bytes that need no change is copied as one block; Raw flushes or bypasses the
      // buffer when the run is long.
      const char* run = p + 1;
      while (run < end && action[static_cast<unsigned char>(*run)] == Action::Plain) ++run;
      Raw(std::string_view(p, static_cast<std::size_t>(run - p)));
      p = run;
      continue;
    }
    // Reserved once for whichever case follows, since Put, Reference and the direct byte stores
    // never check for room.
    Reserve(kLongestCharacter);
    switch (action[c]) {
      case Action::Plain:
        break;
      case Action::Replace: {
        const XmlEscape::Replacement& r = escape.replacement_[c];
        Put(std::string_view(r.text, r.size));
        ++p;
        break;
      }
      case Action::CarriageReturn:
        // CR LF and a lone CR both become one LF.
        buffer_.data()[used_++] = '\n';
        ++p;
        if (p < end && *p == '\n') ++p;
        break;
      case Action::Element:
        CharacterElement(c);
        ++p;
        break;
      case Action::Decode: {
        std::size_t pos = static_cast<std::size_t>(p - text.data());
        // DecodeNext moves pos past the whole sequence, so p skips every byte of the character.
        const char32_t cp = utf8::DecodeNext(text, pos);
        const char* const next = text.data() + pos;
        if (escape.rules_.forbidden == XmlForbidden::Element && (cp == 0xFFFE || cp == 0xFFFF)) {
          CharacterElement(cp);
        } else if (escape.rules_.encoding == XmlEncoding::Utf8) {
          Put(std::string_view(p, static_cast<std::size_t>(next - p)));
        } else if (const std::uint8_t byte =
                       escape.rules_.encoding == XmlEncoding::Windows1250 ? cp1250::ByteFor(cp) : 0;
                   byte != 0) {
          buffer_.data()[used_++] = static_cast<char>(byte);
        } else {
          Reference(cp);
        }
        p = next;
        break;
      }
    }
  }
}

void XmlWriter::Reference(char32_t cp) {
  Put("&#");
  const auto result =
      std::to_chars(buffer_.data() + used_, buffer_.data() + buffer_.size(), static_cast<std::uint32_t>(cp));
  used_ = static_cast<std::size_t>(result.ptr - buffer_.data());
  buffer_.data()[used_++] = ';';
}

void XmlWriter::Put(std::string_view bytes) {
  // Put does no bounds check; its callers reserve room first, either through Reserve or through
  // Raw's Free test.
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

std::optional<char32_t> ForbiddenXmlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return c;
    // U+FFFE and U+FFFF, as EF BF BE and EF BF BF.
    if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
      return static_cast<char32_t>(0xFFFE + (static_cast<unsigned char>(text[i + 2]) & 1));
  }
  return std::nullopt;
}

void AppendXmlText(std::string& out, std::string_view text, const XmlEscape& escape) {
  StringSink sink(out);
  XmlWriter writer(sink, 4096);
  writer.Text(text, escape);
  // Nothing reaches `out` without this Flush.
  writer.Flush();
}

}  // namespace quorvel
