/*
 * Turns a TMainFile into the table layout: a 10-byte header, one 20-byte record per entry, a
 * 4-byte separator, the zero-terminated texts, and a closing separator. The header and records are
 * built in a memory buffer, while the texts are appended to the sink after seeking past that front
 * part. Once every text's offset is known, the buffer is written at position 0. Each text is the
 * entry's stored translation when that is not empty, otherwise its original, narrowed through the
 * code page and optionally folded to ASCII.
 */
#include "model/table_writer.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "model/unt_translation.h"

namespace quorvel {

namespace {
// Writes four little-endian bytes; the unsigned cast keeps the shifts defined for negative values,
// so -1 gives FF FF FF FF.
void PutInt32(char* p, std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>((v >> 8) & 0xFF);
  p[2] = static_cast<char>((v >> 16) & 0xFF);
  p[3] = static_cast<char>((v >> 24) & 0xFF);
}
}  // namespace

void WriteTable(const TMainFile& file, bool toASCII, const TSaveOptions& options, ByteSink& sink) {
  const std::shared_ptr<const CodePage> page = options.codePage ? options.codePage : CodePage::Default();
  const TMainHeader& header = file.Header();
  // A negative header count writes no records, and a count above the entries held throws before
  // anything reaches the sink.
  const std::int64_t count = file.Count() > 0 ? file.Count() : 0;
  if (static_cast<std::uint64_t>(count) > file.EntriesHeld())
    throw ListIndexError(static_cast<long long>(file.EntriesHeld()));

  // The texts start after the header, the records of the header's count and the separator.
  const std::uint64_t textStart = kHeaderSize + kItemSize * static_cast<std::uint64_t>(count) + 4;
  // For 3 entries the front is 10 + 3*20 + 4 = 74 bytes, so the first text lands at offset 74.
  FileBuffer front(textStart);
  char* p = front.data();
  PutInt32(p, header.Version);
  p[4] = static_cast<char>(header.Unk01 & 0xFF);
  p[5] = static_cast<char>(header.Unk01 >> 8);
  PutInt32(p + 6, header.ItemCount);
  std::memcpy(p + textStart - 4, kSeparator, 4);

  sink.Seek(textStart);
  std::string narrowed, folded, renarrowed;
  std::uint64_t written = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    const TMainEntry& entry = file.EntryAt(i);
    // A missing translation and an empty one both fall back to the original text.
    std::string_view text = file.GetFakeString(entry.ID);
    if (text.empty()) text = entry.ItemText;
    text = page->Narrow(text, narrowed);
    if (toASCII) text = page->Narrow(FoldDiacritics(text, folded), renarrowed);

    const std::uint64_t offset = textStart + written;
    // Offsets and lengths go into signed 32-bit fields, so a text that starts past INT32_MAX, or
    // is longer than that, ends the save with length_error.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ||
        text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
      throw std::length_error("table too large for the file format");
    const auto length = static_cast<std::int32_t>(text.size());
    char* record = p + kHeaderSize + static_cast<std::size_t>(i) * kItemSize;
    PutInt32(record, entry.ItemValue.ItemID);
    PutInt32(record + 4, length);
    // Length and LengthBlock get the same value: the byte count without the terminating zero.
    PutInt32(record + 8, length);
    PutInt32(record + 12, static_cast<std::int32_t>(offset));
    PutInt32(record + 16, entry.ItemValue.Unk02);

    sink.Append(text);
    sink.Append(std::string_view("\0", 1));
    // The zero terminator counts toward the next offset: a 5-byte text at 74 puts the next one at
    // 80.
    written += text.size() + 1;
    if (options.progress) options.progress(static_cast<std::size_t>(i + 1), static_cast<std::size_t>(count));
  }
  sink.Append(std::string_view(reinterpret_cast<const char*>(kSeparator), 4));
  // The records are complete only now, so the front goes last into the space the seek skipped.
  sink.WriteAt(0, front.view());
}

}  // namespace quorvel
