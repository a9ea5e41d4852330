// The line-break markers of the XML translation file. A text's line breaks travel as the
// markers "<BR>" (for CR LF) and "<BRR>" (for a LF on its own); a lone CR is no line break and
// travels as it is. The export, the import and the tests all go through these functions, so
// there is one rule for the markers, written once for speed.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace quorvel {

inline constexpr std::string_view kCrLfTag = "<BR>";
inline constexpr std::string_view kLfTag = "<BRR>";

// Calls `emit` with the text as markers, piece by piece in order: each stretch between line
// breaks (possibly empty) and the marker of each line break. Every CR LF is a "<BR>", every
// other LF a "<BRR>", the same as replacing all CR LF first and the remaining LF afterwards.
template <typename Emit>
void ForEachTaggedPiece(std::string_view text, Emit&& emit) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* start = begin;
  while (start < end) {
    const auto* lf =
        static_cast<const char*>(std::memchr(start, '\n', static_cast<std::size_t>(end - start)));
    if (!lf) break;
    const bool crlf = lf > start && lf[-1] == '\r';
    emit(std::string_view(start, static_cast<std::size_t>(lf - start) - (crlf ? 1 : 0)));
    emit(crlf ? kCrLfTag : kLfTag);
    start = lf + 1;
  }
  emit(std::string_view(start, static_cast<std::size_t>(end - start)));
}

// Appends `text` to `out` with the markers turned back into line breaks: every "<BRR>" into
// LF, every "<BR>" into CR LF. One pass gives the same result as replacing every "<BRR>" first
// and every "<BR>" afterwards: neither marker can overlap the other, and an inserted line break
// cannot form a marker.
void AppendTagsAsLineBreaks(std::string_view text, std::string& out);

// The whole text with its line breaks as markers.
std::string LineBreaksToTags(std::string_view text);
// The whole text with its markers as line breaks.
std::string TagsToLineBreaks(std::string_view text);

}  // namespace quorvel
