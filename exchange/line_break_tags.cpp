#include <string>
#include <string_view>

#include "exchange/xml_exchange.h"

namespace quorvel {

namespace {
// One left-to-right pass per pattern, continuing after each replacement, so inserted text is
// never matched again.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t hit; (hit = text.find(from, start)) != std::string_view::npos; start = hit + from.size()) {
    out.append(text, start, hit - start);
    out.append(to);
  }
  out.append(text, start);
  return out;
}
}  // namespace

std::string LineBreaksToTags(std::string_view text) {
  return ReplaceAll(ReplaceAll(text, "\r\n", "<BR>"), "\n", "<BRR>");
}

std::string TagsToLineBreaks(std::string_view text) {
  if (text.find("<BR") == std::string_view::npos) return std::string(text);
  return ReplaceAll(ReplaceAll(text, "<BRR>", "\n"), "<BR>", "\r\n");
}

}  // namespace quorvel
