// Writing XML by hand. Every document we write (the XML translation file, XLIFF, TMX, the
// recovery files) has a fixed layout, so each format lays out its own markup and sends every
// text through one escaper, told that format's rules, over one buffered writer. Escaping and
// encoding in one pass over each text keeps a million-entry export within the time it takes
// merely to read the file back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/byte_sink.h"
#include "model/file_buffer.h"

namespace quorvel {

// The document's encoding, which decides what a character becomes.
enum class XmlEncoding : std::uint8_t {
  Utf8,         // every character as itself
  Windows1250,  // what the code page holds as its byte, anything else as a numeric reference
  Ascii,        // printable ASCII as itself, anything else as a numeric reference (a value that
                // must survive whatever encoding the document has)
};

// How a text's line breaks are written.
enum class XmlLineBreaks : std::uint8_t {
  Kept,        // LF as itself, CR as "&#13;" (a reader's line-end handling would drop it)
  References,  // LF as "&#10;", CR as "&#13;" (an attribute's value would turn them into blanks)
  Lf,          // CR LF and a lone CR as LF
  Markers,     // CR LF as the text "<BR>", LF as "<BRR>", a lone CR as "&#13;" (the XML file's rule)
};

// What becomes of a character no XML 1.0 document can hold in any form (a C0 control character
// other than TAB, LF and CR; U+FFFE and U+FFFF).
enum class XmlForbidden : std::uint8_t {
  // A numeric reference (a control character) or the encoding's form: only for callers that
  // refuse such texts before writing them, as the result is no well-formed document.
  Refused,
  // An empty element `<c n="CODE"/>` in its place, which a reader that knows it puts back; a NUL
  // is `<nul/>`, as readers have always refused the code 0.
  Element,
};

// One format's rules for a text. '&' and '<' always become references.
struct XmlTextRules {
  XmlEncoding encoding = XmlEncoding::Utf8;
  XmlLineBreaks lineBreaks = XmlLineBreaks::Kept;
  XmlForbidden forbidden = XmlForbidden::Refused;
  bool quote = false;        // '"' as a reference: a value between double quotes
  bool greaterThan = true;   // '>' as a reference
  bool tab = false;          // TAB as "&#9;": a value, which a reader would otherwise blank
  bool numericOnly = false;  // "&#38;" for '&' and so on, rather than the named references
};

// A format's rules worked out once into a table of what each byte becomes.
class XmlEscape {
 public:
  constexpr explicit XmlEscape(const XmlTextRules& rules) : rules_(rules) {
    for (int c = 0; c < 256; ++c) action_[c] = Action::Plain;
    if (rules.encoding != XmlEncoding::Utf8) {
      for (int c = 0x80; c < 256; ++c) action_[c] = Action::Decode;
    } else if (rules.forbidden == XmlForbidden::Element) {
      action_[0xEF] = Action::Decode;  // U+FFFE and U+FFFF start with it
    }
    for (int c = 0; c < 0x20; ++c) {
      if (c == '\t' || c == '\n' || c == '\r') continue;
      if (rules.forbidden == XmlForbidden::Element)
        action_[c] = Action::Element;
      else
        SetNumeric(c);
    }
    if (rules.forbidden == XmlForbidden::Element) {
      action_[0] = Action::Replace;
      for (char ch : std::string_view("<nul/>")) replacement_[0].text[replacement_[0].size++] = ch;
    }
    if (rules.encoding == XmlEncoding::Ascii) SetNumeric(0x7F);
    Set('&', "&amp;");
    Set('<', "&lt;");
    if (rules.greaterThan) Set('>', "&gt;");
    if (rules.quote) Set('"', "&quot;");
    if (rules.tab) SetNumeric('\t');
    switch (rules.lineBreaks) {
      case XmlLineBreaks::Kept:
        SetNumeric('\r');
        break;
      case XmlLineBreaks::References:
      case XmlLineBreaks::Markers:  // LF never reaches the escaper: it is a marker by then
        SetNumeric('\n');
        SetNumeric('\r');
        break;
      case XmlLineBreaks::Lf:
        action_['\r'] = Action::CarriageReturn;
        break;
    }
  }

  const XmlTextRules& Rules() const { return rules_; }

 private:
  friend class XmlWriter;

  enum class Action : std::uint8_t {
    Plain,           // the byte as it is
    Replace,         // the byte's replacement
    CarriageReturn,  // LF, swallowing an LF that follows
    Element,         // a `c` element naming the byte
    Decode,          // the start of a character the encoding or the forbidden rule decides on
  };
  struct Replacement {
    char text[7] = {};
    std::uint8_t size = 0;
  };

  constexpr void Set(int c, std::string_view named) {
    if (rules_.numericOnly) return SetNumeric(c);
    action_[c] = Action::Replace;
    for (char ch : named) replacement_[c].text[replacement_[c].size++] = ch;
  }
  constexpr void SetNumeric(int c) {
    action_[c] = Action::Replace;
    Replacement& r = replacement_[c];
    r.size = 0;
    r.text[r.size++] = '&';
    r.text[r.size++] = '#';
    if (c >= 100) r.text[r.size++] = static_cast<char>('0' + c / 100);
    if (c >= 10) r.text[r.size++] = static_cast<char>('0' + c / 10 % 10);
    r.text[r.size++] = static_cast<char>('0' + c % 10);
    r.text[r.size++] = ';';
  }

  XmlTextRules rules_;
  std::array<Action, 256> action_{};
  std::array<Replacement, 128> replacement_{};
};

// A buffered writer of a document's bytes into a sink: markup as it is, texts through a
// format's escaper. Nothing reaches the sink before Flush or a full buffer.
class XmlWriter {
 public:
  static constexpr std::size_t kDefaultBuffer = 1u << 20;

  explicit XmlWriter(ByteSink& sink, std::size_t bufferSize = kDefaultBuffer);

  // Markup, or anything else already in the document's form.
  void Raw(std::string_view bytes) {
    if (bytes.size() > Free()) Flush();
    if (bytes.size() > Free()) {
      sink_.Append(bytes);
      return;
    }
    Put(bytes);
  }
  void Number(std::int64_t value);
  // A text by the rules of `escape`.
  void Text(std::string_view text, const XmlEscape& escape);
  // The empty element `<c n="CODE"/>` that stands for a character XML cannot hold.
  void CharacterElement(char32_t cp);

  void Flush() {
    if (used_ > 0) sink_.Append(std::string_view(buffer_.data(), used_));
    used_ = 0;
  }

 private:
  void Escaped(std::string_view text, const XmlEscape& escape);
  void Reference(char32_t cp);
  std::size_t Free() const { return buffer_.size() - used_; }
  void Reserve(std::size_t size) {
    if (Free() < size) Flush();
  }
  void Put(std::string_view bytes);

  ByteSink& sink_;
  FileBuffer buffer_;
  std::size_t used_ = 0;
};

// Appends `text` to `out` by the rules of `escape`, for the few short texts written apart from
// a document (an attribute's value made ahead).
void AppendXmlText(std::string& out, std::string_view text, const XmlEscape& escape);

}  // namespace quorvel
