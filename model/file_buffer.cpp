#include "model/file_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "model/model_errors.h"
#include "model/unique_fd.h"

namespace quorvel {

namespace {
constexpr std::size_t kMapThreshold = 4u << 20;
}  // namespace

bool IsMappedSize(std::size_t size) {
  return size >= kMapThreshold;
}

void* AllocateLarge(std::size_t size, bool& mapped) {
  mapped = false;
  if (IsMappedSize(size)) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    ::madvise(p, size, MADV_HUGEPAGE);
    mapped = true;
    return p;
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  return p;
}

void FreeLarge(void* data, std::size_t size, bool mapped) {
  if (!data) return;
  if (mapped)
    ::munmap(data, size);
  else
    std::free(data);
}

FileBuffer::FileBuffer(std::size_t size) : size_(size), reserved_(size) {
  data_ = static_cast<char*>(AllocateLarge(size, mapped_));
}

FileBuffer::~FileBuffer() {
  release();
}

FileBuffer::FileBuffer(FileBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      reserved_(std::exchange(other.reserved_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

FileBuffer& FileBuffer::operator=(FileBuffer&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    reserved_ = std::exchange(other.reserved_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

void FileBuffer::release() {
  FreeLarge(data_, reserved_, mapped_);
  data_ = nullptr;
  size_ = reserved_ = 0;
  mapped_ = false;
}

FileBuffer FileBuffer::Copy(std::string_view bytes) {
  FileBuffer buffer(bytes.size());
  if (!bytes.empty()) std::memcpy(buffer.data(), bytes.data(), bytes.size());
  return buffer;
}

FileBuffer FileBuffer::ReadFile(const std::string& path, std::size_t maxSize) {
  // A device is refused before it is opened: opening one can have effects of its own, and
  // reading one may never end (/dev/zero) or yield nothing a table could be.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) && !S_ISDIR(st.st_mode))
    throw FileError::CannotOpen(path, FileReason::NotRegularFile);
  // Opening a FIFO that nobody writes to would wait for a writer forever; opened without
  // waiting, it reads as empty. Reading itself waits as usual (a pipe's writer may be slow).
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) throw FileError::CannotOpen(path, errno);
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
    throw FileError::CannotOpen(path, errno);
  if (::fstat(fd.get(), &st) != 0) throw FileError::CannotOpen(path, errno);
  if (S_ISDIR(st.st_mode)) throw FileError::CannotOpen(path, EISDIR);
  // The path may have changed into a device between the two looks.
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
    throw FileError::CannotOpen(path, FileReason::NotRegularFile);
  const auto tooLarge = [&] {
    return FileError(FileErrorKind::CannotRead, path, {FileReason::TooLarge, 0, maxSize});
  };
  // The size is a hint: the file may change while it is read, and a FIFO reports none.
  const std::size_t hint = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  if (hint > maxSize) throw tooLarge();
  // One byte beyond the limit is room to notice a file that has grown past it.
  FileBuffer buffer(hint + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == buffer.reserved_) {
      if (used > maxSize) throw tooLarge();
      FileBuffer bigger(std::min(buffer.reserved_ * 2, maxSize + 1));
      std::memcpy(bigger.data(), buffer.data(), used);
      buffer = std::move(bigger);
    }
    ssize_t n = ::read(fd.get(), buffer.data() + used, buffer.reserved_ - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError::CannotRead(path, errno);
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (used > maxSize) throw tooLarge();
  buffer.size_ = used;
  return buffer;
}

}  // namespace quorvel
