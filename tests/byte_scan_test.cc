// The mask of where a byte occurs among 64 bytes or the first 32, and
// whether it occurs among the first 62: the portable way and, where the
// processor has it, the vector way must both find exactly the bytes of
// that value.
#include "platform/byte_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zolven {
namespace {

// The mask the slow way, byte by byte.
uint64_t maskOf(const unsigned char* bytes, unsigned char value) {
  uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) {
    if (bytes[i] == value) mask |= uint64_t{1} << i;
  }
  return mask;
}

// Every way of computing the mask that this build has.
std::vector<uint64_t> masksOf(const unsigned char* bytes, unsigned char value) {
  std::vector<uint64_t> masks = {byteMaskPortable(bytes, value),
                                 byteMask(bytes, value)};
#if defined(__SSE2__)
  masks.push_back(byteMaskSse2(bytes, value));
#endif
  if (value == '\n') masks.push_back(lineFeedMask(bytes));
  // The masks of the first 32 bytes, and of what lies behind them.
  masks.push_back(byteMask32(bytes, value) |
                  (byteMask(bytes, value) & ~uint64_t{0xffffffff}));
  masks.push_back(byteMaskPortableOf<4>(bytes, value) |
                  byteMaskPortableOf<4>(bytes + 32, value) << 32);
#if defined(__SSE2__)
  masks.push_back(byteMaskSse2Of<2>(bytes, value) |
                  byteMaskSse2Of<2>(bytes + 32, value) << 32);
#endif
  return masks;
}

void expectMask(const unsigned char* bytes, unsigned char value,
                const std::string& what) {
  const uint64_t expected = maskOf(bytes, value);
  for (const uint64_t mask : masksOf(bytes, value)) {
    EXPECT_EQ(mask, expected) << what << ", value " << int{value};
  }
}

// The values the parsers look for, and the extremes.
const unsigned char kValues[] = {'\n', ',', 0x00, 0x80, 0xff};

TEST(ByteMask, MarksExactlyTheBytesOfTheValue) {
  for (const unsigned char value : kValues) {
    // Bytes next to the value in value or in a borrow chain: one bit
    // apart, zero bytes, 0xff, a blank.
    const unsigned char fillers[] = {' ',
                                     0x00,
                                     0xff,
                                     static_cast<unsigned char>(value ^ 0x01),
                                     static_cast<unsigned char>(value ^ 0x80),
                                     static_cast<unsigned char>(value + 1)};
    for (const unsigned char filler : fillers) {
      if (filler == value) continue;
      // The value at every column, and nowhere.
      for (int at = -1; at < 64; ++at) {
        std::vector<unsigned char> bytes(64, filler);
        if (at >= 0) bytes[static_cast<size_t>(at)] = value;
        expectMask(
            bytes.data(), value,
            "filler " + std::to_string(filler) + ", at " + std::to_string(at));
      }
    }
    std::vector<unsigned char> all(64, value);
    expectMask(all.data(), value, "all of it");
    // The value right after a byte that matches in all but the lowest bit,
    // in the same word (a borrow there would mark the bytes above it).
    std::vector<unsigned char> afterNear(64, 'A');
    afterNear[8] = static_cast<unsigned char>(value ^ 0x01);
    afterNear[9] = value;
    afterNear[10] = static_cast<unsigned char>(value + 1);
    expectMask(afterNear.data(), value, "after a near match");
  }
}

TEST(ByteMask, AgreesOnRandomBlocksAtEveryAlignment) {
  std::mt19937_64 random(7);
  std::vector<unsigned char> buffer(64 + 16);
  for (int round = 0; round < 20000; ++round) {
    const unsigned char value = kValues[round % 5];
    // Mostly the value and its neighbours, so that every pattern shows.
    for (unsigned char& byte : buffer) {
      const uint64_t pick = random() % 8;
      byte = pick < 3 ? value
             : pick < 5
                 ? static_cast<unsigned char>(value ^ (1u << (random() % 8)))
                 : static_cast<unsigned char>(random());
    }
    const size_t offset = static_cast<size_t>(round % 16);
    expectMask(buffer.data() + offset, value, "round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace zolven
