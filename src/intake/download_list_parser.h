// Download-list lines: a file name, optionally a comma and a protocol
// letter; every line is one successful download.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "intake/record.h"
#include "tally/tally_store.h"

namespace zolven {

/// Parses the download-list line at `record`; stops the run with
/// LineTooLong for a line of more than 63 bytes.
RecordResult parseDownloadRecord(unsigned char* record, int64_t available,
                                 int64_t recordNumber, TallyStore& store,
                                 std::FILE* console);

// internal: the pieces of a line, for the inline parser below.
namespace download_list_internal {

// A line, its line feed included, never takes more than this many bytes.
inline constexpr int64_t kMaxLineBytes = 63;

// The byte that some lists carry after their last line feed as an
// end-of-file mark; alone there it is no line.
inline constexpr unsigned char kEndOfFileMark = 26;

// Offset of the first `byte` in [from, to) of `record`, or -1.
inline int64_t find(const unsigned char* record, unsigned char byte,
                    int64_t from, int64_t to) {
  if (from >= to) return -1;
  const void* found =
      std::memchr(record + from, byte, static_cast<size_t>(to - from));
  return found == nullptr ? -1
                          : static_cast<const unsigned char*>(found) - record;
}

}  // namespace download_list_internal

/// parseDownloadRecord itself, inline for the reader's loop: every line of
/// a list is a record, and the call cost a twentieth of a run.
[[gnu::always_inline]] inline RecordResult parseDownloadRecordInline(
    unsigned char* record, int64_t available, TallyStore& store) {
  namespace in = download_list_internal;
  using in::find;
  using in::kEndOfFileMark;
  using in::kMaxLineBytes;
  assert(available >= 1);
  // Records are handed over only while more than 150 bytes follow them, so
  // a single byte left is the very end of the file.
  if (available == 1 && record[0] == kEndOfFileMark) {
    return {1, RecordStop::None};
  }

  // Nothing decides a line beyond its first 63 bytes, and nothing past the
  // end of the data is looked at. The end of the data ends a line as a line
  // feed would, without adding a byte to it.
  const int64_t limit = std::min(available, kMaxLineBytes);
  const bool cutByEnd = available <= kMaxLineBytes;
  const int64_t firstLineFeed = find(record, '\n', 0, limit);
  const int64_t comma =
      find(record, ',', 0, firstLineFeed >= 0 ? firstLineFeed : limit);

  int64_t nameEnd;  // the comma, the line feed, or the end of the data
  int64_t end;      // the line feed that ends the record, or -1
  if (comma < 0) {
    nameEnd = firstLineFeed >= 0 ? firstLineFeed : limit;
    end = firstLineFeed;
  } else {
    nameEnd = comma;
    // A comma right before a line feed takes that line feed as its letter,
    // and the record runs on to the end of the next line.
    end = firstLineFeed == comma + 1 ? find(record, '\n', comma + 2, limit)
                                     : firstLineFeed;
  }
  int64_t consumed;
  if (end >= 0) {
    consumed = end + 1;
  } else if (cutByEnd) {
    consumed = available;
  } else {
    return {0, RecordStop::LineTooLong};
  }

  // The name goes by its length, so the byte that ends it is left as it is.
  // A zero byte inside it ends it early.
  const int64_t zero = find(record, '\0', 0, nameEnd);
  const int64_t nameLength = zero >= 0 ? zero : nameEnd;
  if (!countDownload(store, record, static_cast<size_t>(nameLength))) {
    return {0, RecordStop::OutOfMemory};
  }

  ++store.transfers.downloadsAttempted;
  ++store.transfers.downloadsSuccessful;
  // A comma that is the last byte of the data has no letter after it.
  if (comma >= 0 && comma + 1 < consumed) {
    countProtocol(store, Direction::Download, record[comma + 1]);
  }
  return {consumed, RecordStop::None};
}

}  // namespace zolven
