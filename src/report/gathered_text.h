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
#include <type_traits>
#include <vector>

#include "report/report_stream.h"

namespace zolven {

/// How gathered bytes go to the stream: with each line feed as CR LF (the
/// plain and the graphic report), or as they are (JSON, the web page).
enum class LineEnds { CrLf, AsTheyAre };

/// Text gathered and passed to the report stream a few thousand bytes at a
/// time. `reserve(n)` answers room for `n` bytes, of any size; `commit(m)`
/// keeps the first `m` of them (m <= n), and must come before the next
/// reserve. The bytes reach the stream in the order committed, at a
/// commit that would not fit, at `flush` and when the object goes.
class GatheredText {
 public:
  /// The room kept in place; a larger reservation is made apart and goes
  /// to the stream at its commit.
  static constexpr size_t kBytes = 8192;
  /// The most bytes a 64-bit integer takes in decimal: a sign and 19
  /// digits, or 20 digits.
  static constexpr size_t kIntegerBytes = 20;

  GatheredText(ReportStream& stream, LineEnds lineEnds)
      : stream_(stream), lineEnds_(lineEnds) {}
  GatheredText(const GatheredText&) = delete;
  GatheredText& operator=(const GatheredText&) = delete;
  ~GatheredText() { flush(); }

  /// Room for `length` bytes, valid up to the next commit.
  char* reserve(size_t length) {
    assert(reserved_ == nullptr);
    if (length > kBytes - used_) {
      flush();
      if (length > kBytes) {
        apart_.resize(length);
        reserved_ = apart_.data();
        return reserved_;
      }
    }
    reserved_ = bytes_ + used_;
    return reserved_;
  }

  /// Keeps `length` bytes of the last reservation.
  void commit(size_t length) {
    assert(reserved_ != nullptr);
    if (reserved_ == bytes_ + used_) {
      used_ += length;
    } else {
      write(apart_.data(), length);
      apart_.clear();
      apart_.shrink_to_fit();
    }
    reserved_ = nullptr;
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

  /// A printf text of up to kFormatBytes - 1 bytes; a longer one is cut
  /// there.
  static constexpr size_t kFormatBytes = 256;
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
  void flush() {
    write(bytes_, used_);
    used_ = 0;
  }

 private:
  void write(const char* bytes, size_t length) {
    if (lineEnds_ == LineEnds::CrLf) {
      streamWrite(stream_, bytes, length);
    } else {
      streamWriteRaw(stream_, bytes, length);
    }
  }

  ReportStream& stream_;
  const LineEnds lineEnds_;
  char bytes_[kBytes];
  size_t used_ = 0;
  char* reserved_ = nullptr;  // the last reservation, until its commit
  std::vector<char> apart_;   // a reservation larger than kBytes
};

}  // namespace zolven
