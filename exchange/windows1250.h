// The Windows-1250 code page, in the direction the XML export needs it.
#pragma once

#include <cstdint>

namespace quorvel::cp1250 {

// The byte that stands for `cp` in Windows-1250, or 0 when the code page lacks the character.
// Bytes below 0x80 are ASCII.
std::uint8_t ByteFor(char32_t cp);

}  // namespace quorvel::cp1250
