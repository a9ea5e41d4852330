// Saving a table: into a file, atomically, or into memory. Kept apart from loading so that a
// program that only reads tables does not link the code pages saving needs.
#include "model/atomic_file.h"
#include "model/table_writer.h"
#include "model/unt_translation.h"

namespace quorvel {

namespace {
class MemorySink : public TableSink {
 public:
  explicit MemorySink(std::string& out) : out_(out) {}
  void Begin(std::uint64_t textStart) override { out_.assign(textStart, '\0'); }
  void Append(std::string_view bytes) override { out_.append(bytes); }
  void Front(std::string_view bytes) override { out_.replace(0, bytes.size(), bytes); }

 private:
  std::string& out_;
};

class FileSink : public TableSink {
 public:
  explicit FileSink(AtomicFile& file) : file_(file) {}
  void Begin(std::uint64_t textStart) override { file_.Seek(textStart); }
  void Append(std::string_view bytes) override { file_.Write(bytes); }
  void Front(std::string_view bytes) override { file_.WriteAt(0, bytes.data(), bytes.size()); }

 private:
  AtomicFile& file_;
};
}  // namespace

std::string TMainFile::SaveToBytes(bool toASCII, const TSaveOptions& options) const {
  std::string out;
  MemorySink sink(out);
  WriteTable(*this, toASCII, options, sink);
  return out;
}

void TMainFile::SaveFile(const std::string& fileName, bool toASCII, const TSaveOptions& options) const {
  AtomicFile file(fileName);  // a target that cannot be created is reported as such
  try {
    FileSink sink(file);
    WriteTable(*this, toASCII, options, sink);
    file.Commit();
  } catch (...) {
    throw MyException("Unable to save file");
  }
}

}  // namespace quorvel
