// Report streams: line feeds become CR LF here, on every platform, and
// write failures are remembered until the run asks for them.
#include "report/report_stream.h"

#include <cassert>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace zolven {
namespace {

// Writes the buffer's bytes to the file, remembering a failed write, and
// empties it; after a failure nothing more is written.
void drain(ReportStream& stream) {
  if (stream.fill == 0) return;
  if (!stream.failed &&
      std::fwrite(stream.buffer, 1, stream.fill, stream.file) != stream.fill) {
    stream.failed = true;
  }
  stream.fill = 0;
}

// Copies bytes into the buffer as they are, draining it whenever it is full.
void put(ReportStream& stream, const char* bytes, size_t length) {
  while (length > 0) {
    if (stream.fill == stream.capacity) drain(stream);
    const size_t room = stream.capacity - stream.fill;
    const size_t part = length < room ? length : room;
    std::memcpy(stream.buffer + stream.fill, bytes, part);
    stream.fill += part;
    bytes += part;
    length -= part;
  }
}

}  // namespace

ReportStream makeReportStream(std::FILE* file, unsigned char* buffer,
                              size_t capacity) {
  // An empty buffer would never drain: put() would loop for ever.
  assert(file != nullptr && buffer != nullptr && capacity >= 1);
  return ReportStream{file, buffer, capacity, 0, false};
}

void streamWrite(ReportStream& stream, const char* bytes, size_t length) {
  static const char kCrLf[] = "\r\n";
  const char* const end = bytes + length;
  while (bytes < end) {
    const void* found =
        std::memchr(bytes, '\n', static_cast<size_t>(end - bytes));
    const char* lineEnd = found ? static_cast<const char*>(found) : end;
    put(stream, bytes, static_cast<size_t>(lineEnd - bytes));
    if (lineEnd == end) break;
    put(stream, kCrLf, 2);
    bytes = lineEnd + 1;
  }
}

void streamWriteRaw(ReportStream& stream, const char* bytes, size_t length) {
  put(stream, bytes, length);
}

void streamPuts(ReportStream& stream, const char* text) {
  streamWrite(stream, text, std::strlen(text));
}

void streamPrintf(ReportStream& stream, const char* format, ...) {
  char small[512];
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int needed = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (needed < 0) {
    stream.failed = true;
  } else if (static_cast<size_t>(needed) < sizeof small) {
    streamWrite(stream, small, static_cast<size_t>(needed));
  } else {
    std::vector<char> large(static_cast<size_t>(needed) + 1);
    std::vsnprintf(large.data(), large.size(), format, again);
    streamWrite(stream, large.data(), static_cast<size_t>(needed));
  }
  va_end(again);
}

bool flushReportStream(ReportStream& stream) {
  drain(stream);
  // Some streams (glibc's cookie streams) take a failed write as written and
  // only set their error flag, so the flag is asked as well.
  if (std::fflush(stream.file) != 0 || std::ferror(stream.file) != 0) {
    stream.failed = true;
  }
  return !stream.failed;
}

}  // namespace zolven
