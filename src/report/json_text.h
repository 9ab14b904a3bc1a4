// The text of the JSON report: code page 437 bytes as JSON strings in UTF-8,
// and the buffer the document gathers in on its way to the report stream.
#pragma once

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "report/report_stream.h"

namespace zolven {

/// The most bytes the JSON string of `length` bytes takes: its quotes, and
/// six bytes a byte.
constexpr size_t jsonStringRoom(size_t length) { return 2 + 6 * length; }

/// Writes the `length` code page 437 bytes as a quoted JSON string in UTF-8
/// at `out`, which has jsonStringRoom(length) bytes of room, and answers
/// where it ends; '"', '\' and the control bytes 0x00-0x1F and 0x7F are
/// escaped. The one rule of what a text becomes in the document.
char* writeJsonString(char* out, const unsigned char* bytes, size_t length);

/// writeJsonString appended to `out`.
void appendJsonString(std::string& out, const unsigned char* bytes,
                      size_t length);

/// The document as it is written: texts, strings and numbers, gathered and
/// passed to the stream a few thousand bytes at a time.
class JsonText {
 public:
  // The document goes to the stream, as it stands, once this much of it is
  // waiting; the buffer has room for that and for any field or listed file
  // of a name up to kDirectNameBytes long after it.
  static constexpr size_t kFlushBytes = 4096;
  static constexpr size_t kDirectNameBytes = 512;
  static constexpr size_t kTextBytes =
      kFlushBytes + jsonStringRoom(kDirectNameBytes) + 256;

  explicit JsonText(ReportStream& stream) : stream_(stream) {}
  JsonText(const JsonText&) = delete;
  JsonText& operator=(const JsonText&) = delete;
  ~JsonText() { flush(); }

  /// Texts of any length, as they are.
  void puts(const char* text) {
    append(text, std::strlen(text));
    flushIfFull();
  }

  /// A printf text of up to 255 bytes.
  void format(const char* pattern, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
  {
    char piece[256];  // more than any field with two 64-bit numbers needs
    std::va_list args;
    va_start(args, pattern);
    const int length = std::vsnprintf(piece, sizeof piece, pattern, args);
    va_end(args);
    assert(length >= 0 && static_cast<size_t>(length) < sizeof piece);
    if (length > 0) {
      append(piece, std::min(static_cast<size_t>(length), sizeof piece - 1));
    }
    flushIfFull();
  }

  /// The code page 437 bytes as a JSON string.
  void string(const unsigned char* bytes, size_t length) {
    if (length <= kDirectNameBytes) {
      used_ = static_cast<size_t>(
          writeJsonString(text_ + used_, bytes, length) - text_);
    } else {
      std::string text;
      appendJsonString(text, bytes, length);
      append(text.data(), text.size());
    }
    flushIfFull();
  }

  /// One number without a format: a file list may hold millions.
  void integer(int64_t value) {
    const std::to_chars_result end =
        std::to_chars(text_ + used_, text_ + used_ + 24, value);
    used_ = static_cast<size_t>(end.ptr - text_);
  }

  /// Passes what is gathered to the stream.
  void flush() {
    streamWriteRaw(stream_, text_, used_);
    used_ = 0;
  }

 private:
  // Adds bytes of any length; the room a later field needs is kept.
  void append(const char* bytes, size_t length) {
    if (length > kFlushBytes - std::min(used_, kFlushBytes)) {
      flush();
      if (length > kFlushBytes) {
        streamWriteRaw(stream_, bytes, length);
        return;
      }
    }
    std::memcpy(text_ + used_, bytes, length);
    used_ += length;
  }

  void flushIfFull() {
    if (used_ >= kFlushBytes) flush();
  }

  ReportStream& stream_;
  char text_[kTextBytes];
  size_t used_ = 0;  // at most kFlushBytes after every operation but one
};

}  // namespace zolven
