#include "model/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "model/model_errors.h"

namespace quorvel {

namespace {
constexpr std::size_t kBufferSize = 1u << 20;

[[noreturn]] void ThrowErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

unsigned DefaultMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}
}  // namespace

AtomicFile::AtomicFile(const std::string& target) : target_(target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    std::error_code ec;
    auto resolved = std::filesystem::weakly_canonical(target, ec);
    if (ec) throw FileError::CannotCreate(target, ec.value());
    target_ = resolved.string();
  }
  if (::stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) throw FileError::CannotCreate(target, "Not a regular file");
    mode_ = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    throw FileError::CannotCreate(target, errno);
  } else {
    mode_ = DefaultMode();
  }

  std::string name = target_.substr(target_.find_last_of('/') + 1);
  std::string pattern = FolderOf(target_) + "/." + name + ".XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  fd_.Reset(::mkostemp(buf.data(), O_CLOEXEC));
  if (!fd_.valid()) throw FileError::CannotCreate(target, errno);
  temp_ = buf.data();
  buffer_.reserve(kBufferSize);
}

AtomicFile::~AtomicFile() {
  fd_.Reset();
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFile::WriteAll(std::uint64_t position, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd_.get(), data, size, static_cast<off_t>(position));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("write");
    }
    if (n == 0) {
      errno = ENOSPC;
      ThrowErrno("write");
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    position += static_cast<std::uint64_t>(n);
  }
}

void AtomicFile::Flush() {
  if (!buffer_.empty()) WriteAll(bufferStart_, buffer_.data(), buffer_.size());
  bufferStart_ += buffer_.size();
  buffer_.clear();
}

void AtomicFile::Write(const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  if (buffer_.size() + size > kBufferSize) {
    Flush();
    if (size >= kBufferSize) {
      WriteAll(bufferStart_, bytes, size);
      bufferStart_ += size;
      return;
    }
  }
  buffer_.insert(buffer_.end(), bytes, bytes + size);
}

void AtomicFile::Seek(std::uint64_t position) {
  Flush();
  bufferStart_ = position;
}

void AtomicFile::WriteAt(std::uint64_t position, const void* data, std::size_t size) {
  WriteAll(position, static_cast<const char*>(data), size);
}

void AtomicFile::Commit() {
  Flush();
  if (::fchmod(fd_.get(), mode_) != 0) ThrowErrno("chmod");
  if (::fsync(fd_.get()) != 0) ThrowErrno("fsync");
  if (fd_.Close() != 0) ThrowErrno("close");
  if (::rename(temp_.c_str(), target_.c_str()) != 0) ThrowErrno("rename");
  committed_ = true;
  const UniqueFd dir(::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
}

}  // namespace quorvel
