// Replacing a file without ever damaging it: everything goes to a temporary file in the
// target's folder, which is flushed, synced and renamed over the target only when complete.
// Every writer of files in the core goes through this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/byte_sink.h"
#include "model/unique_fd.h"

namespace quorvel {

class AtomicFile final : public ByteSink {
 public:
  // Prepares to replace `target`. Throws FileError ("Cannot create file ...") when the
  // temporary file cannot be made, or the target exists and is not a regular file.
  explicit AtomicFile(const std::string& target);
  // Removes the temporary file unless Commit succeeded.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Appends at the current position (buffered). Throws std::system_error on failure.
  void Write(const void* data, std::size_t size);
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
  void Append(std::string_view bytes) override { Write(bytes.data(), bytes.size()); }
  // Moves the current position; bytes skipped over are written later with WriteAt.
  void Seek(std::uint64_t position) override;
  // Writes at an absolute position without moving the current one.
  void WriteAt(std::uint64_t position, const void* data, std::size_t size);
  void WriteAt(std::uint64_t position, std::string_view bytes) override {
    WriteAt(position, bytes.data(), bytes.size());
  }
  // Flushes, syncs and renames over the target, keeping the old file's permission bits.
  // Throws std::system_error on failure; the target is then as it was.
  void Commit();

  // The file that will be replaced (a symbolic link's destination, not the link).
  const std::string& Target() const { return target_; }

 private:
  void Flush();
  void WriteAll(std::uint64_t position, const char* data, std::size_t size);

  std::string target_;
  std::string temp_;
  UniqueFd fd_;
  unsigned mode_ = 0;
  bool committed_ = false;
  std::vector<char> buffer_;
  std::uint64_t bufferStart_ = 0;  // file position of buffer_[0]
};

}  // namespace quorvel
