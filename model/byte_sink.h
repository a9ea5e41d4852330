// Where a writer's bytes go: a file being replaced (AtomicFile) or memory (StringSink). The
// table writer and the XML export write through this, so each is written once for both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Appends at the current position. Throws when the bytes cannot be written.
  virtual void Append(std::string_view bytes) = 0;
  // Moves the current position forward; the bytes skipped over are written later with WriteAt.
  virtual void Seek(std::uint64_t position) = 0;
  // Writes at an absolute position, inside what was appended or skipped, without moving the
  // current one.
  virtual void WriteAt(std::uint64_t position, std::string_view bytes) = 0;
};

class StringSink final : public ByteSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  void Append(std::string_view bytes) override { out_.append(bytes); }
  void Seek(std::uint64_t position) override {
    if (position > out_.size()) out_.resize(position, '\0');
  }
  void WriteAt(std::uint64_t position, std::string_view bytes) override {
    out_.replace(position, bytes.size(), bytes);
  }

 private:
  std::string& out_;
};

}  // namespace quorvel
