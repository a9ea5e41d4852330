// UTF-8 checks and repair. The core keeps every text as valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `text[pos]` and advances `pos`. A malformed sequence (its maximal
// valid prefix, at least one byte) yields U+FFFD.
char32_t DecodeNext(std::string_view text, std::size_t& pos);
bool IsValid(std::string_view text);
// The same answer as IsValid, much faster on long texts (whole buffers).
bool IsValidFast(std::string_view text);
// Appends `text` to `out` with each malformed sequence replaced by U+FFFD.
void AppendRepaired(std::string_view text, std::string& out);
void AppendCodePoint(char32_t cp, std::string& out);
bool IsAscii(std::string_view text);

}  // namespace quorvel::utf8
