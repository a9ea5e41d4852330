// One block of bytes holding a whole file. Large blocks come straight from the kernel with
// huge pages requested: on the machines we run on, faulting in fresh memory page by page
// costs more than reading the file itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

class FileBuffer {
 public:
  FileBuffer() = default;
  explicit FileBuffer(std::size_t size);
  ~FileBuffer();
  FileBuffer(FileBuffer&& other) noexcept;
  FileBuffer& operator=(FileBuffer&& other) noexcept;
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;

  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_, size_}; }

  static FileBuffer Copy(std::string_view bytes);
  // Reads the whole file, a regular file or a FIFO, of at most `maxSize` bytes. Throws
  // FileError naming the file when it cannot be opened or read, is anything else (a device,
  // "Not a regular file"), or holds more.
  static FileBuffer ReadFile(const std::string& path, std::size_t maxSize);

 private:
  void release();
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t reserved_ = 0;
  bool mapped_ = false;
};

// Fresh memory for large scratch buffers, with the same huge-page request.
void* AllocateLarge(std::size_t size, bool& mapped);
void FreeLarge(void* data, std::size_t size, bool mapped);
// Whether AllocateLarge maps blocks of this size (rather than using malloc).
bool IsMappedSize(std::size_t size);

// A standard allocator that takes large blocks from AllocateLarge, for per-entry arrays.
template <typename T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) {}
  T* allocate(std::size_t n) {
    bool mapped = false;
    return static_cast<T*>(AllocateLarge(n * sizeof(T), mapped));
  }
  void deallocate(T* p, std::size_t n) { FreeLarge(p, n * sizeof(T), IsMappedSize(n * sizeof(T))); }
  template <typename U>
  bool operator==(const LargeAllocator<U>&) const {
    return true;
  }
};

}  // namespace quorvel
