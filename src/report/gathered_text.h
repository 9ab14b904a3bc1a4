// The buffer a report's text gathers in on its way to the report stream: a
// writer asks for room, writes into it and says how much it used.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "report/number_text.h"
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

  /// One whole number in decimal, as writeWhole writes it.
  template <typename Integer>
  void integer(Integer value) {
    char* const at = reserve(kWholeBytes);
    commit(static_cast<size_t>(writeWhole(at, value) - at));
  }

  /// A fixed-point figure, as formatFixed writes it.
  void fixed(double value, int decimals) {
    const std::string text = formatFixed(value, decimals);
    append(text.data(), text.size());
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
