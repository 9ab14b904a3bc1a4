// The one output stream type of the reports: a text stream that writes each
// line feed as CR LF, through a buffer the caller lends it.
#pragma once

#include <cstddef>
#include <cstdio>

namespace zolven {

/// A report stream. Bytes gather in `buffer` and go to `file` when it is
/// full or flushed. `failed` is sticky: once a write fails, it stays set.
struct ReportStream {
  std::FILE* file = nullptr;        // opened in binary mode; CR LF is ours
  unsigned char* buffer = nullptr;  // the caller's buffer, `capacity` bytes
  size_t capacity = 0;
  size_t fill = 0;      // bytes waiting in the buffer
  bool failed = false;  // a write, flush or close has failed
};

/// Points the stream at `file`, with `buffer` (`capacity` bytes, at least
/// one) as its full buffer.
ReportStream makeReportStream(std::FILE* file, unsigned char* buffer,
                              size_t capacity);

/// Writes `length` bytes, each line feed as CR LF.
void streamWrite(ReportStream& stream, const char* bytes, size_t length);

/// Writes `length` bytes as they are, line feeds included.
void streamWriteRaw(ReportStream& stream, const char* bytes, size_t length);

/// Writes a zero-terminated text, each line feed as CR LF.
void streamPuts(ReportStream& stream, const char* text);

/// Formats like printf, then writes the result with streamWrite.
void streamPrintf(ReportStream& stream, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

/// Writes out the buffer and the file's own buffers; false if anything
/// written to the stream so far has failed.
bool flushReportStream(ReportStream& stream);

}  // namespace zolven
