/*
 * Writes `.std` table bytes for tests, each integer least significant byte first. The layout is a
 * 10-byte header, one 20-byte record per item, a 4-byte separator, the texts each closed by a zero
 * byte, and a closing separator. TextOffset computes from this layout where each text will start,
 * and Build writes records pointing there.
 */
#include "support/table_builder.h"

namespace quorvel::test {

std::string Int32(std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  std::string out(4, '\0');
  // Least significant byte first: 0x01020304 is written as bytes 04 03 02 01.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

std::string UInt16(std::uint16_t value) {
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string Header(std::int32_t version, std::uint16_t unk01, std::int32_t itemCount) {
  return Int32(version) + UInt16(unk01) + Int32(itemCount);
}

std::string RecordBytes(const Record& r) {
  return Int32(r.itemId) + Int32(r.length) + Int32(r.lengthBlock) + Int32(r.offset) + Int32(r.unk02);
}

TableBuilder& TableBuilder::Text(std::string_view text, std::int32_t itemId, std::int32_t unk02) {
  items_.push_back(
      {std::string(text), itemId >= 0 ? itemId : 1000 + static_cast<std::int32_t>(items_.size()), unk02});
  return *this;
}

std::int32_t TableBuilder::TextOffset(std::size_t index) const {
  // A 10-byte header (4 + 2 + 4), 20 bytes per record and the 4-byte separator come before the
  // texts. With two items the first text starts at 10 + 40 + 4 = 54, and the second one byte after
  // the end of the first text.
  std::size_t offset = 10 + 20 * items_.size() + 4;
  for (std::size_t i = 0; i < index; ++i) offset += items_[i].text.size() + 1;
  return static_cast<std::int32_t>(offset);
}

std::string TableBuilder::Build() const {
  std::string out = Header(version_, unk01_, static_cast<std::int32_t>(items_.size()));
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const auto length = static_cast<std::int32_t>(items_[i].text.size());
    // Both length fields hold the text's byte count without its zero byte.
    out += RecordBytes({items_[i].itemId, length, length, TextOffset(i), items_[i].unk02});
  }
  out += std::string("\x0D\x0C\x0B\x0A", 4);
  for (const Item& item : items_) {
    out += item.text;
    out.push_back('\0');
  }
  out += std::string("\x0D\x0C\x0B\x0A", 4);
  return out;
}

}  // namespace quorvel::test
