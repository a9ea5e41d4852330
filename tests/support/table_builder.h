// The one place the tests write `.std` bytes: a table described in code, laid out exactly as
// given (records may point anywhere, texts may be missing their zero byte).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::test {

struct Record {
  std::int32_t itemId = 0;
  std::int32_t length = 0;
  std::int32_t lengthBlock = 0;
  std::int32_t offset = 0;
  std::int32_t unk02 = 0;
};

std::string Int32(std::int32_t value);
std::string UInt16(std::uint16_t value);
std::string Header(std::int32_t version, std::uint16_t unk01, std::int32_t itemCount);
std::string RecordBytes(const Record& record);

// A well-formed table in the packed layout the game uses: header, records, separator, texts
// each closed by a zero byte, separator. Item IDs are 1000 + index unless given.
class TableBuilder {
 public:
  TableBuilder& Version(std::int32_t version) {
    version_ = version;
    return *this;
  }
  TableBuilder& Unk01(std::uint16_t unk01) {
    unk01_ = unk01;
    return *this;
  }
  TableBuilder& Text(std::string_view text, std::int32_t itemId = -1, std::int32_t unk02 = 0);
  std::string Build() const;
  std::int32_t TextOffset(std::size_t index) const;

 private:
  std::int32_t version_ = 1;
  std::uint16_t unk01_ = 0;
  struct Item {
    std::string text;
    std::int32_t itemId;
    std::int32_t unk02;
  };
  std::vector<Item> items_;
};

}  // namespace quorvel::test
