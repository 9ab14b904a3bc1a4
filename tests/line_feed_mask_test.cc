// The mask of the line feeds among 64 bytes: the portable way and, where the
// processor has it, the vector way must both mark exactly the line feeds.
#include "intake/line_feed_mask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zolven {
namespace {

// The mask the slow way, byte by byte.
uint64_t maskOf(const unsigned char* bytes) {
  uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) {
    if (bytes[i] == '\n') mask |= uint64_t{1} << i;
  }
  return mask;
}

// Every way of computing the mask that this build has.
std::vector<uint64_t> masksOf(const unsigned char* bytes) {
  std::vector<uint64_t> masks = {lineFeedMaskPortable(bytes),
                                 lineFeedMask(bytes)};
#if defined(__SSE2__)
  masks.push_back(lineFeedMaskSse2(bytes));
#endif
  return masks;
}

void expectMask(const unsigned char* bytes, const std::string& what) {
  const uint64_t expected = maskOf(bytes);
  for (const uint64_t mask : masksOf(bytes)) {
    EXPECT_EQ(mask, expected) << what;
  }
}

TEST(LineFeedMask, MarksExactlyTheLineFeeds) {
  // Bytes next to a line feed in value or in a borrow chain: 0x09, 0x0b,
  // 0x8a (the line feed with the high bit), zero bytes, 0xff, CR.
  const unsigned char fillers[] = {' ', 0x00, 0x09, 0x0b, 0x8a, 0xff, '\r'};
  for (const unsigned char filler : fillers) {
    // One line feed at every column, and none.
    for (int at = -1; at < 64; ++at) {
      std::vector<unsigned char> bytes(64, filler);
      if (at >= 0) bytes[static_cast<size_t>(at)] = '\n';
      expectMask(bytes.data(), "filler " + std::to_string(filler) +
                                   ", line feed at " + std::to_string(at));
    }
  }
  std::vector<unsigned char> all(64, '\n');
  expectMask(all.data(), "all line feeds");
  // A line feed after a zero byte in the same word (a borrow there would
  // mark the bytes above it as well).
  std::vector<unsigned char> afterZero(64, 'A');
  afterZero[8] = 0;
  afterZero[9] = '\n';
  afterZero[10] = 0x0b;
  expectMask(afterZero.data(), "after a zero byte");
}

TEST(LineFeedMask, AgreesOnRandomBlocksAtEveryAlignment) {
  std::mt19937_64 random(7);
  std::vector<unsigned char> buffer(64 + 16);
  for (int round = 0; round < 20000; ++round) {
    // Mostly line feeds and their neighbours, so that every pattern shows.
    for (unsigned char& byte : buffer) {
      const uint64_t pick = random() % 8;
      byte = pick < 3 ? static_cast<unsigned char>('\n')
             : pick < 5
                 ? static_cast<unsigned char>(0x0a ^ (1u << (random() % 8)))
                 : static_cast<unsigned char>(random());
    }
    const size_t offset = static_cast<size_t>(round % 16);
    expectMask(buffer.data() + offset, "round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace zolven
