// The buffer a report's text gathers in on its way to the report stream: a
// writer asks for room, writes into it and says how much it used.
#pragma once

#include <cassert>
#include <charconv>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

#include "report/report_stream.h"

namespace zolven {

/// How gathered bytes go to the stream: with each line feed as CR LF (the
/// plain and the graphic report), or as they are (JSON, the web page).
enum class LineEnds { CrLf, AsTheyAre };

/// Text gathered and passed to the report stream a few thousand bytes at a
/// time. `reserve(n)` answers room for `n` bytes, of any size; `commit(m)`
/// keeps the first `m` of them (m <= n), and must come before the next
/// reserve. The bytes reach the stream in the order committed: when a
/// reservation does not fit behind them, at `flush` and when the object
/// goes.
class GatheredText {
 public:
  /// The room the buffer starts with; a larger reservation makes it as
  /// large as that, after what it holds has gone to the stream.
  static constexpr size_t kBytes = 8192;
  /// The most bytes a 64-bit integer takes in decimal: a sign and 19
  /// digits, or 20 digits.
  static constexpr size_t kIntegerBytes = 20;
  /// The room of one `format`: its text is cut at kFormatBytes - 1 bytes.
  static constexpr size_t kFormatBytes = 256;

  GatheredText(ReportStream& stream, LineEnds lineEnds)
      : stream_(stream),
        lineEnds_(lineEnds),
        bytes_(new char[kBytes]),
        capacity_(kBytes) {}
  GatheredText(const GatheredText&) = delete;
  GatheredText& operator=(const GatheredText&) = delete;
  ~GatheredText() { flush(); }

  /// Room for `length` bytes, valid up to the next commit.
  char* reserve(size_t length) {
    if (length > capacity_ - used_) return reserveFlushed(length);
#ifndef NDEBUG
    reserved_ = length;
#endif
    return bytes_.get() + used_;
  }

  /// Keeps `length` bytes of the last reservation.
  void commit(size_t length) {
    assert(length <= reserved_);
#ifndef NDEBUG
    reserved_ = 0;
#endif
    used_ += length;
  }

  /// Bytes of any length, as they are.
  void append(const char* bytes, size_t length) {
    char* const at = reserve(length);
    if (length != 0) std::memcpy(at, bytes, length);
    commit(length);
  }

  /// A zero-terminated text.
  void puts(const char* text) { append(text, std::strlen(text)); }

  /// The same byte `count` times.
  void fill(char byte, size_t count) {
    char* const at = reserve(count);
    if (count != 0) std::memset(at, byte, count);
    commit(count);
  }

  /// One number in decimal, without a format: a file list may hold
  /// millions.
  template <typename Integer>
  void integer(Integer value) {
    static_assert(std::is_integral_v<Integer> && sizeof(Integer) <= 8);
    char* const at = reserve(kIntegerBytes);
    const std::to_chars_result end =
        std::to_chars(at, at + kIntegerBytes, value);
    commit(static_cast<size_t>(end.ptr - at));
  }

  /// A printf text of up to kFormatBytes - 1 bytes.
  void format(const char* pattern, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
  {
    char* const at = reserve(kFormatBytes);
    std::va_list args;
    va_start(args, pattern);
    const int length = std::vsnprintf(at, kFormatBytes, pattern, args);
    va_end(args);
    assert(length >= 0 && static_cast<size_t>(length) < kFormatBytes);
    size_t kept = 0;
    if (length > 0) {
      kept = static_cast<size_t>(length) < kFormatBytes
                 ? static_cast<size_t>(length)
                 : kFormatBytes - 1;
    }
    commit(kept);
  }

  /// Passes what is gathered to the stream.
  void flush();

 private:
  // The room that does not fit behind what is gathered: at the start of
  // the buffer once that has gone to the stream, the buffer made larger
  // first when the room needs it.
  char* reserveFlushed(size_t length);

  ReportStream& stream_;
  const LineEnds lineEnds_;
  std::unique_ptr<char[]> bytes_;
  size_t capacity_;
  size_t used_ = 0;
#ifndef NDEBUG
  size_t reserved_ = 0;  // the last reservation, until its commit
#endif
};

}  // namespace zolven
