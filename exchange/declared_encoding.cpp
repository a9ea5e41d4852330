#include "exchange/declared_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "exchange/xml_reader.h"
#include "model/utf8.h"

namespace quorvel {

namespace {

// The system's converter, which the XML library also reads declared code pages with.
class Iconv {
 public:
  explicit Iconv(const std::string& from) : handle_(::iconv_open("UTF-8", from.c_str())) {}
  ~Iconv() {
    if (Ok()) ::iconv_close(handle_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  // iconv_open's documented failure value is (iconv_t)-1; there is no other way to test for it.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  bool Ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  // Converts as much of `in` as it can; returns false with errno set where it stopped early.
  bool Convert(const char*& in, std::size_t& inLeft, char* out, std::size_t outSize, std::size_t& written) {
    char* inPtr = const_cast<char*>(in);
    char* outPtr = out;
    std::size_t outLeft = outSize;
    const std::size_t result = ::iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft);
    in = inPtr;
    written = outSize - outLeft;
    return result != static_cast<std::size_t>(-1);
  }
  void Reset() { ::iconv(handle_, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t handle_;
};

// How many bytes the sequence that `lead` starts has, or 0 for a byte no sequence starts with.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

bool IsSingleByteEncoding(const std::string& encoding) {
  if (encoding.empty()) return false;
  Iconv converter(encoding);
  if (!converter.Ok()) return false;
  for (unsigned value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    const char* in = &byte;
    std::size_t inLeft = 1;
    char out[8];
    std::size_t written = 0;
    converter.Reset();
    const bool converted = converter.Convert(in, inLeft, out, sizeof out, written);
    // A byte that needs more bytes after it belongs to a code page of several bytes.
    if (!converted && errno != EILSEQ) return false;
    if (value < 0x80 && !(converted && written == 1 && out[0] == byte)) return false;
  }
  return true;
}

void Utf8Evidence::Feed(std::string_view bytes) {
  if (!valid_ || bytes.empty()) return;
  // Most documents are ASCII up to their first accented letter: such stretches need no more.
  if (carry_.empty() && utf8::IsAscii(bytes)) {
    if (!beyondAscii_) line_ += static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
    return;
  }
  if (!beyondAscii_) {
    const auto high = std::find_if(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    line_ += static_cast<int>(std::count(bytes.begin(), high, '\n'));
    beyondAscii_ = high != bytes.end();
  }
  std::string_view text = bytes;
  if (!carry_.empty()) {
    joined_.assign(carry_).append(bytes);
    carry_.clear();
    text = joined_;
  }
  // A sequence cut by the end of these bytes is checked once the next bytes complete it.
  std::size_t cut = text.size();
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto c = static_cast<unsigned char>(text[text.size() - back]);
    if ((c & 0xC0) == 0x80) continue;
    const std::size_t length = SequenceLength(c);
    if (length > back) cut = text.size() - back;
    break;
  }
  if (!utf8::IsValidFast(text.substr(0, cut))) {
    valid_ = false;
    return;
  }
  carry_.assign(text.substr(cut));
}

void Utf8Evidence::End() {
  if (!carry_.empty()) valid_ = false;
}

std::optional<int> Utf8Evidence::Line() const {
  if (!valid_ || !beyondAscii_) return std::nullopt;
  return line_;
}

std::optional<UndefinedByte> FirstUndefinedByte(XmlSource& source, const std::string& encoding) {
  Iconv converter(encoding);
  if (!converter.Ok()) return std::nullopt;
  std::vector<char> bytes(1u << 16);
  std::vector<char> out(bytes.size() * 4);
  std::uint64_t offset = 0;
  int line = 1;
  for (;;) {
    const std::size_t n = source.ReadAt(offset, bytes.data(), bytes.size());
    if (n == 0) return std::nullopt;
    const char* in = bytes.data();
    std::size_t inLeft = n;
    while (inLeft > 0) {
      std::size_t written = 0;
      const char* start = in;
      const bool converted = converter.Convert(in, inLeft, out.data(), out.size(), written);
      line += static_cast<int>(std::count(start, in, '\n'));
      if (converted) break;
      if (errno == E2BIG) continue;
      if (errno != EILSEQ) return std::nullopt;
      return UndefinedByte{static_cast<std::uint8_t>(*in), line};
    }
    offset += n;
  }
}

std::string ShownEncodingName(std::string_view encoding) {
  std::string name(encoding);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return name;
}

}  // namespace quorvel
