// A text as one line: backslash, tab, CR and LF written as \\, \t, \r and \n, and back. The
// command-line tool prints texts so, one to a line, and the working file keeps a table's text
// so in a comment line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

inline void AppendOneLine(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
}

// The text AppendOneLine wrote; a backslash before any other character stands for that character.
inline std::string FromOneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[++i]) {
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      default:
        out += text[i];
    }
  }
  return out;
}

}  // namespace quorvel
