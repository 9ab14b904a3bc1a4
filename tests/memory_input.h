// An input held in memory, for fuzzing and for tests that need short reads,
// read errors or a source of unknown length.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/input_file.h"

namespace zolven {

/// Serves `bytes` like a file. `bytes` is public so a test may grow or
/// shrink the "file" between reads.
class MemoryInput : public InputSource {
 public:
  explicit MemoryInput(std::string content) : bytes(std::move(content)) {}

  int64_t length() override {
    return lengthKnown ? static_cast<int64_t>(bytes.size()) : -1;
  }

  int64_t read(unsigned char* buffer, int64_t capacity) override {
    if (failAt >= 0 && position >= failAt) return -1;
    int64_t size = static_cast<int64_t>(bytes.size());
    int64_t count = std::min(capacity, std::max<int64_t>(size - position, 0));
    if (maxRead > 0) count = std::min(count, maxRead);
    if (count > 0) {
      std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(count));
    }
    position += count;
    return count;
  }

  std::string bytes;        // the content
  int64_t position = 0;     // bytes served so far
  bool lengthKnown = true;  // false: behaves like a pipe
  int64_t maxRead = 0;      // > 0: no read returns more (short reads)
  int64_t failAt = -1;      // >= 0: reads fail once this many were served
};

}  // namespace zolven
