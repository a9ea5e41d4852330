// Quoting the line of a document that a parse error is on.
#pragma once

#include <cstddef>
#include <string>

namespace quorvel {

class XmlSource;

// The first `maxChars` characters of line `line` (1-based) of the document, as UTF-8, read in
// the document's encoding: its byte order mark or UTF-16 layout, else `declaredEncoding`, else
// UTF-8. Bytes that do not decode show as U+FFFD. Empty when the line cannot be read.
std::string SourceLineStart(XmlSource& source, int line, const std::string& declaredEncoding,
                            std::size_t maxChars);

}  // namespace quorvel
