// Whole-buffer UTF-8 validation with SSSE3: sixteen bytes per step, no branches on the data.
// Loading a table checks every text, and on large tables a byte-at-a-time check costs more
// than reading the file. The method looks up each byte pair's error classes by nibble and
// requires continuation bytes where a lead byte two or three places back asks for them.
// Without x86-64 (or with QUORVEL_FORCE_SCALAR) the plain check answers instead.
#include "model/simd.h"
#include "model/utf8.h"

#if QUORVEL_X86_SIMD

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace quorvel::utf8 {

namespace {

constexpr std::uint8_t kTooShort = 1 << 0;
constexpr std::uint8_t kTooLong = 1 << 1;
constexpr std::uint8_t kOverlong3 = 1 << 2;
constexpr std::uint8_t kTooLarge = 1 << 3;
constexpr std::uint8_t kSurrogate = 1 << 4;
constexpr std::uint8_t kOverlong2 = 1 << 5;
constexpr std::uint8_t kTooLarge1000 = 1 << 6;
constexpr std::uint8_t kOverlong4 = 1 << 6;
constexpr std::uint8_t kTwoConts = 1 << 7;
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

__attribute__((target("ssse3"))) inline __m128i Table(const std::uint8_t (&t)[16]) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
}

constexpr std::uint8_t kByte1High[16] = {
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTwoConts,
    kTwoConts,
    kTwoConts,
    kTwoConts,
    kTooShort | kOverlong2,
    kTooShort,
    kTooShort | kOverlong3 | kSurrogate,
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4,
};

constexpr std::uint8_t kByte1Low[16] = {
    kCarry | kOverlong3 | kOverlong2 | kOverlong4,
    kCarry | kOverlong2,
    kCarry,
    kCarry,
    kCarry | kTooLarge,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000 | kSurrogate,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
};

constexpr std::uint8_t kByte2High[16] = {
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
};

// The last three bytes of a block may not start a sequence that needs more bytes than remain.
constexpr std::uint8_t kIncompleteMax[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xDF, 0xBF};

__attribute__((target("ssse3"))) inline __m128i Nibbles(__m128i v) {
  return _mm_and_si128(_mm_srli_epi16(v, 4), _mm_set1_epi8(0x0F));
}

struct State {
  __m128i error = _mm_setzero_si128();
  __m128i previous = _mm_setzero_si128();
  __m128i previousIncomplete = _mm_setzero_si128();
};

__attribute__((target("ssse3"))) inline void CheckBlock(State& st, __m128i input) {
  if (_mm_movemask_epi8(input) == 0) {
    // All ASCII: only a sequence left open by the block before can be wrong.
    st.error = _mm_or_si128(st.error, st.previousIncomplete);
    st.previous = input;
    st.previousIncomplete = _mm_setzero_si128();
    return;
  }
  const __m128i prev1 = _mm_alignr_epi8(input, st.previous, 15);
  const __m128i lowMask = _mm_set1_epi8(0x0F);
  __m128i special =
      _mm_and_si128(_mm_and_si128(_mm_shuffle_epi8(Table(kByte1High), Nibbles(prev1)),
                                  _mm_shuffle_epi8(Table(kByte1Low), _mm_and_si128(prev1, lowMask))),
                    _mm_shuffle_epi8(Table(kByte2High), Nibbles(input)));
  const __m128i prev2 = _mm_alignr_epi8(input, st.previous, 14);
  const __m128i prev3 = _mm_alignr_epi8(input, st.previous, 13);
  const __m128i third = _mm_subs_epu8(prev2, _mm_set1_epi8(static_cast<char>(0xE0 - 0x80)));
  const __m128i fourth = _mm_subs_epu8(prev3, _mm_set1_epi8(static_cast<char>(0xF0 - 0x80)));
  const __m128i mustContinue =
      _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(static_cast<char>(0x80)));
  st.error = _mm_or_si128(st.error, _mm_xor_si128(mustContinue, special));
  st.previousIncomplete = _mm_subs_epu8(input, Table(kIncompleteMax));
  st.previous = input;
}

}  // namespace

__attribute__((target("ssse3"))) static bool IsValidSsse3(const unsigned char* s, std::size_t n) {
  State st;
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) CheckBlock(st, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
  if (i < n) {
    // The tail, padded with zero bytes (ASCII, which ends no sequence early).
    unsigned char tail[16] = {};
    std::memcpy(tail, s + i, n - i);
    CheckBlock(st, _mm_loadu_si128(reinterpret_cast<const __m128i*>(tail)));
  }
  st.error = _mm_or_si128(st.error, st.previousIncomplete);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(st.error, _mm_setzero_si128())) == 0xFFFF;
}

bool IsValidFast(std::string_view text) {
  static const bool kSsse3 = __builtin_cpu_supports("ssse3");
  if (!kSsse3) return IsValid(text);
  return IsValidSsse3(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

}  // namespace quorvel::utf8

#else

namespace quorvel::utf8 {

bool IsValidFast(std::string_view text) {
  return IsValid(text);
}

}  // namespace quorvel::utf8

#endif
