// Append-only storage for many small texts. Texts never move once stored, so views into the
// arena stay valid for its lifetime; one allocation serves thousands of texts.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quorvel {

class TextArena {
 public:
  TextArena() = default;
  ~TextArena();
  TextArena(TextArena&& other) noexcept;
  TextArena& operator=(TextArena&& other) noexcept;
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  // Reserves `size` bytes that stay put; fill them before the next call.
  char* Allocate(std::size_t size);
  // Copies `text` in and returns the stored copy.
  std::string_view Store(std::string_view text);

 private:
  struct Chunk {
    char* data = nullptr;
    std::size_t size = 0;
    bool mapped = false;
  };
  void Release();
  std::vector<Chunk> chunks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t used_ = 0;
};

}  // namespace quorvel
