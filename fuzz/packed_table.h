// A small table in the packed layout for the fuzz targets: header, records, separator, texts,
// separator. The targets build their table once and load it afresh for every input.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quorvel::fuzz {

inline void PutInt32(std::string& out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

inline std::string PackedTable(std::initializer_list<std::string_view> texts) {
  const auto count = static_cast<std::int32_t>(texts.size());
  std::string out;
  PutInt32(out, 1);
  out.append(2, '\0');
  PutInt32(out, count);
  std::string area;
  const std::int32_t textStart = 10 + 20 * count + 4;
  std::int32_t i = 0;
  for (std::string_view text : texts) {
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t field :
         {1000 + i, length, length, textStart + static_cast<std::int32_t>(area.size()), 0})
      PutInt32(out, field);
    area.append(text).push_back('\0');
    ++i;
  }
  const std::string separator = "\x0D\x0C\x0B\x0A";
  return out + separator + area + separator;
}

}  // namespace quorvel::fuzz
