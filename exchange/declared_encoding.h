// Telling a document's bytes from what its declaration says they are. A translator who saves
// a file from a modern text editor gets UTF-8 under the declaration the export wrote, and the
// parser would read it as mojibake; bytes the declared code page leaves undefined make the
// parser stop with a message about the markup, not about the byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

class XmlSource;

// Whether `encoding` names a code page of one byte per character that keeps ASCII as it is
// (Windows-1250, ISO-8859-2 ...), as the system's converter knows it.
bool IsSingleByteEncoding(const std::string& encoding);

// Watches a document's bytes go by, in order, to tell whether all of them are valid UTF-8
// with at least one character beyond ASCII.
class Utf8Evidence {
 public:
  void Feed(std::string_view bytes);
  // The document is over; an incomplete sequence at its end is not UTF-8.
  void End();
  // Still possibly UTF-8 with a character beyond ASCII, as far as the bytes fed show.
  bool Possible() const { return valid_; }
  // The line of the first byte beyond ASCII when every byte was valid UTF-8 and there was
  // one; nothing otherwise. Meaningful after End.
  std::optional<int> Line() const;

 private:
  bool valid_ = true;
  bool beyondAscii_ = false;
  int line_ = 1;       // of the first byte beyond ASCII, or the line reached before it
  std::string carry_;  // the start of a sequence that the next bytes complete
  std::string joined_;
};

// The first byte that the code page `encoding` does not define, with its 1-based line.
struct UndefinedByte {
  std::uint8_t byte = 0;
  int line = 0;
};
std::optional<UndefinedByte> FirstUndefinedByte(XmlSource& source, const std::string& encoding);

// The declared name as messages show it: in lower case.
std::string ShownEncodingName(std::string_view encoding);

}  // namespace quorvel
