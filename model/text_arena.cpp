/*
 * Keeps the arena as a list of chunks from AllocateLarge and hands out bytes by moving next_
 * forward inside the newest chunk. When a request does not fit, a new chunk is added and the
 * unused tail of the previous one is abandoned, so bytes already handed out never move. Release
 * frees every chunk through FreeLarge, passing the mapped flag that AllocateLarge reported for it.
 */
#include "model/text_arena.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "model/file_buffer.h"

namespace quorvel {

namespace {
// New chunks are at least 64 KiB and at most 8 MiB, unless a single request is larger.
constexpr std::size_t kFirstChunk = 64u << 10;
constexpr std::size_t kLargestChunk = 8u << 20;
}  // namespace

TextArena::~TextArena() {
  Release();
}

TextArena::TextArena(TextArena&& other) noexcept
    : chunks_(std::move(other.chunks_)),
      next_(std::exchange(other.next_, nullptr)),
      left_(std::exchange(other.left_, 0)),
      used_(std::exchange(other.used_, 0)) {
  // The moved-from arena is emptied, so its destructor frees nothing that the new owner now holds.
  other.chunks_.clear();
}

TextArena& TextArena::operator=(TextArena&& other) noexcept {
  if (this != &other) {
    // This arena's own chunks are freed before it takes the other's, so none leak.
    Release();
    chunks_ = std::move(other.chunks_);
    other.chunks_.clear();
    next_ = std::exchange(other.next_, nullptr);
    left_ = std::exchange(other.left_, 0);
    used_ = std::exchange(other.used_, 0);
  }
  return *this;
}

void TextArena::Release() {
  for (Chunk& chunk : chunks_) FreeLarge(chunk.data, chunk.size, chunk.mapped);
  chunks_.clear();
  next_ = nullptr;
  left_ = used_ = 0;
}

char* TextArena::Allocate(std::size_t size) {
  if (size > left_) {
    // Chunks grow with the arena, so small models stay small and large ones need few chunks.
    std::size_t chunkSize = std::max(size, std::clamp(used_, kFirstChunk, kLargestChunk));
    Chunk chunk;
    chunk.size = chunkSize;
    // Reserving first means push_back cannot throw after the chunk is allocated, so a failed
    // growth of the vector leaks no chunk.
    chunks_.reserve(chunks_.size() + 1);
    chunk.data = static_cast<char*>(AllocateLarge(chunkSize, chunk.mapped));
    chunks_.push_back(chunk);
    next_ = chunk.data;
    left_ = chunkSize;
  }
  char* result = next_;
  next_ += size;
  left_ -= size;
  used_ += size;
  return result;
}

std::string_view TextArena::Store(std::string_view text) {
  // An empty text takes no arena space and gives an empty view.
  if (text.empty()) return {};
  char* copy = Allocate(text.size());
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

}  // namespace quorvel
