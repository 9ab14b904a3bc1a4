// Word and byte scanning: bytes loaded as words, the zero bytes of a word,
// and where a byte occurs among 64 bytes as one bit mask, so that a record's
// line end or its comma is found without a branch on its bytes. The one home
// of these for the parsers and the file table alike.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zolven {

/// Searches that read a word at once find their byte faster on little
/// endian; what they find never depends on the byte order.
inline constexpr bool kLittleEndian =
    std::endian::native == std::endian::little;

inline constexpr uint64_t kOnes = 0x0101010101010101u;
inline constexpr uint64_t kHighBits = 0x8080808080808080u;

/// Eight bytes as one word, in the machine's byte order.
inline uint64_t load8(const unsigned char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

/// Four bytes as one word, in the machine's byte order.
inline uint64_t load4(const unsigned char* bytes) {
  uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

/// The word of the first `count` bytes of `text` (at most 8), the other
/// bytes zero, as load8 would read them.
template <size_t N>
constexpr uint64_t wordOf(const char (&text)[N], size_t count = 8) {
  std::array<unsigned char, 8> bytes{};
  for (size_t i = 0; i < count && i + 1 < N; ++i) {
    bytes[i] = static_cast<unsigned char>(text[i]);
  }
  return std::bit_cast<uint64_t>(bytes);
}

/// The mask of the first `count` bytes of a word.
constexpr uint64_t leadingBytes(size_t count) {
  std::array<unsigned char, 8> bytes{};
  for (size_t i = 0; i < count; ++i) bytes[i] = 0xff;
  return std::bit_cast<uint64_t>(bytes);
}

/// The high bit of every zero byte of the word, and possibly of bytes above
/// a zero byte: the lowest byte so marked is always a zero byte.
inline uint64_t zeroBytes(uint64_t word) {
  return (word - kOnes) & ~word & kHighBits;
}

/// Bit i is set when bytes[i] is `value`, for i below 8 x `Words`. Any
/// processor; on little endian eight bytes at a time.
template <int Words>
inline uint64_t byteMaskPortableOf(const unsigned char* bytes,
                                   unsigned char value) {
  static_assert(Words >= 1 && Words <= 8);
  uint64_t mask = 0;
  if constexpr (kLittleEndian) {
    constexpr uint64_t kLowBits = 0x7f7f7f7f7f7f7f7fu;
    // Gathers the high bit of byte k into bit 56 + k.
    constexpr uint64_t kGather = 0x0102040810204080u;
    for (int word = 0; word < Words; ++word) {
      const uint64_t bytesOfWord = load8(bytes + 8 * word);
      const uint64_t other = bytesOfWord ^ (kOnes * value);  // 0 at a match
      // The high bit of exactly the zero bytes: no carry crosses a byte.
      const uint64_t zero =
          ~(((other & kLowBits) + kLowBits) | other) & kHighBits;
      mask |= ((zero >> 7) * kGather) >> 56 << (8 * word);
    }
  } else {
    for (int i = 0; i < 8 * Words; ++i) {
      mask |= static_cast<uint64_t>(bytes[i] == value) << i;
    }
  }
  return mask;
}

/// The mask of `value` among 64 bytes, any processor.
inline uint64_t byteMaskPortable(const unsigned char* bytes,
                                 unsigned char value) {
  return byteMaskPortableOf<8>(bytes, value);
}

#if defined(__SSE2__)
/// byteMaskPortableOf with SSE2, which every x86-64 processor has, for 16 x
/// `Blocks` bytes.
template <int Blocks>
inline uint64_t byteMaskSse2Of(const unsigned char* bytes,
                               unsigned char value) {
  const __m128i values = _mm_set1_epi8(static_cast<char>(value));
  uint64_t mask = 0;
  // Unrolled, so that each shift is a constant: a loop here costs a
  // variable shift and a branch for every 16 bytes of every record.
#pragma GCC unroll 4
  for (int at = 0; at < 16 * Blocks; at += 16) {
    const __m128i sixteen =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    mask |= static_cast<uint64_t>(static_cast<uint32_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, values))))
            << at;
  }
  return mask;
}

/// The mask of `value` among 64 bytes with SSE2.
inline uint64_t byteMaskSse2(const unsigned char* bytes, unsigned char value) {
  return byteMaskSse2Of<4>(bytes, value);
}
#endif

/// The mask of `value` among 64 bytes, the fastest way the processor has.
inline uint64_t byteMask(const unsigned char* bytes, unsigned char value) {
#if defined(__SSE2__)
  return byteMaskSse2(bytes, value);
#else
  return byteMaskPortable(bytes, value);
#endif
}

/// The mask of `value` among the first 32 bytes, likewise: half the work of
/// byteMask, for a short line.
inline uint32_t byteMask32(const unsigned char* bytes, unsigned char value) {
#if defined(__SSE2__)
  return static_cast<uint32_t>(byteMaskSse2Of<2>(bytes, value));
#else
  return static_cast<uint32_t>(byteMaskPortableOf<4>(bytes, value));
#endif
}

/// The line feeds among 64 bytes.
inline uint64_t lineFeedMask(const unsigned char* bytes) {
  return byteMask(bytes, '\n');
}

}  // namespace zolven
