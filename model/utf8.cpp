#include "model/utf8.h"

#include <cstdint>
#include <cstring>

namespace quorvel::utf8 {

namespace {
// Second-byte range for each lead byte, per the well-formed byte sequences table of Unicode.
bool SecondByteOk(unsigned char lead, unsigned char b) {
  switch (lead) {
    case 0xE0:
      return b >= 0xA0 && b <= 0xBF;
    case 0xED:
      return b >= 0x80 && b <= 0x9F;
    case 0xF0:
      return b >= 0x90 && b <= 0xBF;
    case 0xF4:
      return b >= 0x80 && b <= 0x8F;
    default:
      return b >= 0x80 && b <= 0xBF;
  }
}
}  // namespace

char32_t DecodeNext(std::string_view text, std::size_t& pos) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  unsigned char lead = s[pos];
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    ++pos;
    return kReplacement;
  }
  std::size_t i = 1;
  for (; i < length; ++i) {
    if (pos + i >= n) break;
    unsigned char b = s[pos + i];
    bool ok = i == 1 ? SecondByteOk(lead, b) : (b >= 0x80 && b <= 0xBF);
    if (!ok) break;
    cp = (cp << 6) | (b & 0x3F);
  }
  pos += i;
  return i == length ? cp : kReplacement;
}

bool IsAscii(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
  return true;
}

namespace {
// A validating automaton over byte classes: state 0 accepts, kReject rejects, other states wait
// for continuation bytes. One table look-up per byte, no branches on the sequence shape.
enum : std::uint8_t { kAccept = 0, kReject = 12 };

// Byte classes: 0 ASCII, 1 continuation 80..8F, 9 continuation 90..9F, 7 continuation A0..BF,
// 8 C0 C1 F5..FF, 2 C2..DF, 10 E0, 3 E1..EC EE EF, 4 ED, 11 F0, 6 F1..F3, 5 F4.
constexpr std::uint8_t ByteClass(unsigned b) {
  return b < 0x80    ? 0
         : b < 0x90  ? 1
         : b < 0xA0  ? 9
         : b < 0xC0  ? 7
         : b < 0xC2  ? 8
         : b < 0xE0  ? 2
         : b == 0xE0 ? 10
         : b == 0xED ? 4
         : b < 0xF0  ? 3
         : b == 0xF0 ? 11
         : b < 0xF4  ? 6
         : b == 0xF4 ? 5
                     : 8;
}

struct Tables {
  std::uint8_t cls[256];
  std::uint8_t next[108];
};

constexpr Tables MakeTables() {
  Tables t{};
  for (unsigned b = 0; b < 256; ++b) t.cls[b] = ByteClass(b);
  // Rows are states (multiples of 12), columns byte classes.
  constexpr std::uint8_t kRows[9][12] = {
      {0, 12, 24, 36, 60, 96, 84, 12, 12, 12, 48, 72},   // 0: accept
      {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12},  // 12: reject
      {12, 0, 12, 12, 12, 12, 12, 0, 12, 0, 12, 12},     // 24: one more byte
      {12, 24, 12, 12, 12, 12, 12, 24, 12, 24, 12, 12},  // 36: two more
      {12, 12, 12, 12, 12, 12, 12, 24, 12, 12, 12, 12},  // 48: after E0, needs A0..BF
      {12, 24, 12, 12, 12, 12, 12, 12, 12, 24, 12, 12},  // 60: after ED, needs 80..9F
      {12, 12, 12, 12, 12, 12, 12, 36, 12, 36, 12, 12},  // 72: after F0, needs 90..BF
      {12, 36, 12, 12, 12, 12, 12, 36, 12, 36, 12, 12},  // 84: after F1..F3
      {12, 36, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12},  // 96: after F4, needs 80..8F
  };
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 12; ++c) t.next[r * 12 + c] = kRows[r][c];
  return t;
}

constexpr Tables kTables = MakeTables();
}  // namespace

bool IsValid(std::string_view text) {
  // Runs on every text of every table loaded: ASCII goes eight bytes at a time, the rest
  // through the automaton.
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = s + text.size();
  unsigned state = kAccept;
  while (s < end) {
    if (state == kAccept) {
      while (end - s >= 8) {
        std::uint64_t word;
        std::memcpy(&word, s, 8);
        if (word & 0x8080808080808080ull) break;
        s += 8;
      }
      if (s >= end) break;
    }
    state = kTables.next[state + kTables.cls[*s++]];
    if (state == kReject) return false;
  }
  return state == kAccept;
}

void AppendCodePoint(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void AppendRepaired(std::string_view text, std::string& out) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t start = pos;
    char32_t cp = DecodeNext(text, pos);
    if (cp == kReplacement)
      AppendCodePoint(cp, out);
    else
      out.append(text.data() + start, pos - start);
  }
}

}  // namespace quorvel::utf8
