/*
 * Recognises printf conversions and brace fields in a text. PlaceholderScanner keeps the next "%"
 * and "{" ahead of its position and takes the nearer of the two. It then hands that position to
 * ConversionLength or BraceFieldLength, which return the length of a whole placeholder, or 0.
 * FindPlaceholders gathers what the scanner yields, in text order.
 */
#include "checks/placeholders.h"

#include <algorithm>
#include <cstring>

namespace quorvel::checks {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsNameChar(char c) {
  return IsNameStart(c) || IsDigit(c);
}

// The length of the conversion starting with the "%" at `i`, or 0.
std::size_t ConversionLength(std::string_view s, std::size_t i) {
  const std::size_t n = s.size();
  std::size_t j = i + 1;
  std::size_t k = j;
  while (k < n && IsDigit(s[k])) ++k;
  // Digits count as an argument index only when "$" follows; otherwise j stays just after "%" and
  // they are read again as flags or width. "%1$s" gives 4 and "%5.2f" gives 5.
  if (k > j && k < n && s[k] == '$') j = k + 1;
  while (j < n && std::strchr("-+#0", s[j]) && s[j] != '\0') ++j;
  if (j < n && s[j] == '*')
    ++j;
  else
    while (j < n && IsDigit(s[j])) ++j;
  if (j < n && s[j] == '.') {
    ++j;
    if (j < n && s[j] == '*')
      ++j;
    else
      while (j < n && IsDigit(s[j])) ++j;
  }
  if (j + 1 < n && ((s[j] == 'h' && s[j + 1] == 'h') || (s[j] == 'l' && s[j + 1] == 'l')))
    j += 2;
  else if (j < n && std::strchr("hlLqjzt", s[j]) && s[j] != '\0')
    ++j;
  // Without a conversion letter nothing counts: in "100% sure" the space is neither flag nor
  // letter, so the result is 0.
  if (j < n && std::strchr("diouxXeEfFgGaAcsp", s[j]) && s[j] != '\0') return j + 1 - i;
  return 0;
}

// The length of the brace field starting with the "{" at `i`, or 0.
std::size_t BraceFieldLength(std::string_view s, std::size_t i) {
  const std::size_t n = s.size();
  std::size_t j = i + 1;
  if (j < n && IsDigit(s[j])) {
    while (j < n && IsDigit(s[j])) ++j;
  } else if (j < n && IsNameStart(s[j])) {
    while (j < n && IsNameChar(s[j])) ++j;
  } else {
    return 0;
  }
  if (j < n && s[j] == ':') {
    ++j;
    while (j < n && s[j] != '}' && s[j] != '{') ++j;
  }
  if (j < n && s[j] == '}') return j + 1 - i;
  return 0;
}

}  // namespace

PlaceholderScanner::PlaceholderScanner(std::string_view text)
    : text_(text), percent_(text.find('%')), brace_(text.find('{')) {}

// Each of "%" and "{" is looked for again only once the scan has passed the last one found, so a
// whole text costs one pass for each.
std::size_t PlaceholderScanner::NextStart(std::size_t from) {
  if (from >= text_.size()) return std::string_view::npos;
  if (percent_ < from) percent_ = text_.find('%', from);
  if (brace_ < from) brace_ = text_.find('{', from);
  return std::min(percent_, brace_);
}

bool PlaceholderScanner::Next(Placeholder& out) {
  for (std::size_t i = NextStart(at_); i != std::string_view::npos; i = NextStart(at_)) {
    std::size_t length = 0;
    // Moving past the candidate first means a "%" or "{" that starts nothing costs one step.
    at_ = i + 1;
    if (text_[i] == '%') {
      // A doubled sign is skipped whole, so "%%d" holds no conversion.
      if (i + 1 < text_.size() && text_[i + 1] == '%')
        at_ = i + 2;
      else
        length = ConversionLength(text_, i);
    } else {
      if (i + 1 < text_.size() && text_[i + 1] == '{')
        at_ = i + 2;
      else
        length = BraceFieldLength(text_, i);
    }
    if (length > 0) {
      at_ = i + length;
      out = {{i, length}, text_.substr(i, length)};
      return true;
    }
  }
  at_ = text_.size();
  return false;
}

std::vector<Placeholder> FindPlaceholders(std::string_view text) {
  std::vector<Placeholder> found;
  PlaceholderScanner scanner(text);
  for (Placeholder p; scanner.Next(p);) found.push_back(p);
  return found;
}

}  // namespace quorvel::checks
