// Replacing a file without ever damaging it: everything goes to a temporary file in the
// target's folder, which is flushed, synced and renamed over the target only when complete.
// The temporary file has no name until then where the file system allows it, so a save that
// is killed part-way leaves nothing behind. Every writer of files in the core goes through this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/byte_sink.h"
#include "model/unique_fd.h"

namespace quorvel {

// The process's file mode creation mask, read once without changing it.
unsigned ProcessUmask();

// Who may read the file once it is written.
enum class FileAccess {
  // As a new file gets it under the user's umask; a file that exists keeps its permission
  // bits, and a symbolic link is followed to the file it names.
  Usual,
  // The user alone (mode 0600), whatever the umask or the old file's bits; a symbolic link at
  // the target is replaced itself, never followed.
  Private,
  // As Usual, but a symbolic link at the target is replaced itself, never followed: a file the
  // program owns beside another (a table's working file) is never written through a link.
  ReplaceLink,
};

class AtomicFile final : public ByteSink {
 public:
  // Prepares to replace `target`; with `FileAccess::Usual` a symbolic link is followed to the
  // end of its chain (which need not exist yet) and kept. Throws FileError ("Cannot create
  // file ...") when the temporary file cannot be made, or the target exists and is not a
  // regular file or is one the user could not open for writing (no write permission bit, as
  // for root).
  explicit AtomicFile(const std::string& target, FileAccess access = FileAccess::Usual);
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
  // Flushes, syncs and renames over the target, keeping the old file's permission bits (or
  // making it private), then
  // removes this target's temporary files that killed saves left, once a day old.
  // Throws std::system_error on failure; the target is then as it was.
  void Commit();

  // The file that will be replaced (the end of a chain of symbolic links, not a link).
  const std::string& Target() const { return target_; }

 private:
  void Flush();
  // Gives the anonymous temporary file a name of the usual pattern, for the rename.
  void NameTemporary();
  void WriteAll(std::uint64_t position, const char* data, std::size_t size);

  std::string target_;
  std::string folder_;
  std::string temp_;  // empty while the temporary file has no name
  UniqueFd fd_;
  unsigned mode_ = 0;
  bool committed_ = false;
  std::vector<char> buffer_;
  std::uint64_t bufferStart_ = 0;  // file position of buffer_[0]
};

}  // namespace quorvel
