// The text of the JSON report: code page 437 bytes as JSON strings in UTF-8.
#pragma once

#include <cstddef>

#include "report/gathered_text.h"

namespace zolven {

/// The most bytes the JSON string of `length` bytes takes: its quotes, and
/// six bytes a byte.
constexpr size_t jsonStringRoom(size_t length) { return 2 + 6 * length; }

/// Writes the `length` code page 437 bytes as a quoted JSON string in UTF-8
/// at `out`, which has jsonStringRoom(length) bytes of room, and answers
/// where it ends; '"', '\' and the control bytes 0x00-0x1F and 0x7F are
/// escaped. The one rule of what a text becomes in the document.
char* writeJsonString(char* out, const unsigned char* bytes, size_t length);

/// writeJsonString appended to the document as it gathers.
inline void appendJsonString(GatheredText& out, const unsigned char* bytes,
                             size_t length) {
  char* const start = out.reserve(jsonStringRoom(length));
  const char* const end = writeJsonString(start, bytes, length);
  out.commit(static_cast<size_t>(end - start));
}

}  // namespace zolven
