/*
 * Turns the "<BR>" and "<BRR>" markers back into line breaks in one scan for "<BR", and wraps the
 * piecewise marker writer and the appending reader in whole-string helpers.
 */
#include "exchange/line_break_tags.h"

namespace quorvel {

void AppendTagsAsLineBreaks(std::string_view text, std::string& out) {
  std::size_t start = 0;
  for (std::size_t hit; (hit = text.find("<BR", start)) != std::string_view::npos;) {
    const std::string_view rest = text.substr(hit);
    if (rest.starts_with(kLfTag)) {
      out.append(text, start, hit - start).push_back('\n');
      start = hit + kLfTag.size();
    } else if (rest.starts_with(kCrLfTag)) {
      out.append(text, start, hit - start).append("\r\n");
      start = hit + kCrLfTag.size();
    } else {
      // Any other "<BR" is copied as it stands, and the search resumes after its three characters,
      // so "<BRX>" survives unchanged.
      out.append(text, start, hit + 3 - start);
      start = hit + 3;
    }
  }
  // Whatever follows the last marker, or the whole text when there was none.
  out.append(text, start);
}

std::string LineBreaksToTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachTaggedPiece(text, [&out](std::string_view piece) { out.append(piece); });
  return out;
}

std::string TagsToLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendTagsAsLineBreaks(text, out);
  return out;
}

}  // namespace quorvel
