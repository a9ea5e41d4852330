// Lays out a model as `.std` bytes. Where the bytes go is up to the sink: a file being
// replaced, or memory.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvel {

class TMainFile;
struct TSaveOptions;

class TableSink {
 public:
  virtual ~TableSink() = default;
  // The string area and the closing separator, in order, starting at `textStart`.
  virtual void Begin(std::uint64_t textStart) = 0;
  virtual void Append(std::string_view bytes) = 0;
  // The header, item table and first separator: the file's first `textStart` bytes.
  virtual void Front(std::string_view bytes) = 0;
};

// Throws when a write fails or the model holds fewer entries than its count.
void WriteTable(const TMainFile& file, bool toASCII, const TSaveOptions& options, TableSink& sink);

}  // namespace quorvel
