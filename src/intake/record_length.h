// Where a caller-log record ends: its length and the end of its text, in
// either record layout. What a record means is caller_log_rules.h's.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "intake/record.h"
#include "platform/byte_scan.h"
#include "tally/tally_store.h"

namespace zolven::caller_log_internal {

inline constexpr int64_t kRecordBytes = 64;  // the longest record
inline constexpr int64_t kCutColumn = 30;    // where fixed and overlong end

// The column of the line feed of a line as the board writes it: 62 bytes
// of text, CR, LF.
inline constexpr int64_t kBoardLineFeed = kRecordBytes - 1;

// Where a record ends: its length in the window, and the end of its text
// (at most the length). Mid-window a zero byte stands at the text end of
// every text shorter than 64 bytes; at the end of the data the meaning is
// read from a copy with zero bytes behind it (parseAnyRecord).
struct Extent {
  int64_t length;
  int64_t textEnd;
};

// The measuring steps' pieces, for a record with `available` bytes from
// its start. Inline, a record with more than 150 bytes behind it folds
// their tests of `available` away.

// The line feeds among the first 64 bytes of a record, of those that are
// there: bit i for column i.
inline uint64_t lineFeedsOfRecord(const unsigned char* record,
                                  int64_t available) {
  if (available >= kRecordBytes) return lineFeedMask(record);
  uint64_t lineFeeds = 0;
  for (int64_t at = 0; at < available; ++at) {
    lineFeeds |= static_cast<uint64_t>(record[at] == '\n') << at;
  }
  return lineFeeds;
}

// The extent of a record as long as it can be: 64 bytes, or what is left
// of the data.
inline Extent recordOf64Bytes(int64_t available) {
  const int64_t length = std::min(kRecordBytes, available);
  return {length, length};
}

// A 64-byte record read only up to column 30, which becomes its terminator.
// At the end of the data both ends are cut to what is there.
inline Extent cutAtColumn30(unsigned char* record, int64_t available) {
  const int64_t length = std::min(kRecordBytes, available);
  if (length <= kCutColumn) return {length, length};
  record[kCutColumn] = 0;
  return {length, kCutColumn};
}

// True when the byte after the line feed at `at` goes with the line: a
// control byte or a high byte (the CR of LF CR, or an end-of-file mark).
inline bool joinsLineFeed(const unsigned char* record, int64_t at,
                          int64_t available) {
  return at + 1 < available &&
         (record[at + 1] < 0x20 || record[at + 1] >= 0x80);
}

// A line that ends at the line feed at `at`, before column 63. A byte
// that joins it becomes its terminator; else the line feed does.
inline Extent shortLine(unsigned char* record, int64_t at, int64_t available) {
  const int64_t textEnd =
      at + static_cast<int64_t>(joinsLineFeed(record, at, available));
  record[textEnd] = 0;
  return {textEnd + 1, textEnd};
}

// A version 10 block: 64 bytes cut at column 30, until a line feed at
// column 62 or 63 ends a line of 64 bytes (LF CR or CR LF), which makes the
// records lines again. Those two bytes decide it, without a scan.
inline Extent fixedRecord(unsigned char* record, int64_t available,
                          TallyStore& store) {
  if ((available > 62 && record[62] == '\n') ||
      (available > 63 && record[63] == '\n')) {
    store.recordLayout = RecordLayout::LineRecords;
    return recordOf64Bytes(available);
  }
  return cutAtColumn30(record, available);
}

// A line whose line end was converted twice: 62 bytes of text, CR, CR and
// its first line feed at column 64. The record is 65 bytes, its text ends
// at column 62, where the first CR becomes its terminator. Length 0 for
// any other line without a line feed in its first 64 bytes.
inline Extent doubledLineEnd(unsigned char* record, int64_t available) {
  if (available > kRecordBytes && record[kRecordBytes] == '\n' &&
      record[kBoardLineFeed - 1] == '\r' && record[kBoardLineFeed] == '\r') {
    record[kBoardLineFeed - 1] = 0;
    return {kRecordBytes + 1, kBoardLineFeed - 1};
  }
  return {0, 0};
}

// A line record ends at its first line feed among its first 64 bytes: at
// column 63 (CR LF, as the board writes a line) the record is 64 bytes
// with nothing overwritten, and so at 62 when a control or high byte
// joins it (LF CR); any earlier line feed ends a short line. None of the
// 64 bytes a line feed: a line of CR CR LF (doubledLineEnd), else length
// 0: an overlong line, the start of version 10 blocks, or the end of the
// data.
//
// The first line feed is found in the mask of the 64 bytes. The tests of
// its column are branches: predicted, they let the next record's loads
// start at once, where a choice without a branch would make every record
// wait for the end of the one before.
// Always inline: it is the measuring step of nearly every record of the
// reader's loop, which an optimiser at -O2 would otherwise leave as a call.
[[gnu::always_inline]] inline Extent lineRecord(unsigned char* record,
                                                int64_t available) {
  const int64_t first =  // 64 when none
      std::countr_zero(lineFeedsOfRecord(record, available));
  if (first == kBoardLineFeed) return {kRecordBytes, kRecordBytes};
  if (first > kBoardLineFeed) return doubledLineEnd(record, available);
  if (first == kBoardLineFeed - 1 && joinsLineFeed(record, first, available)) {
    return {kRecordBytes, kRecordBytes};
  }
  return shortLine(record, first, available);
}

// What follows in a line record without a line feed in its first 64
// bytes, looked for up to column 149.
enum class LongLine {
  EndsTheData,         // the data ends within the 64 bytes, and the line
  Overlong,            // a line feed at 64 to 149, or the data ends before 150
  StartsFixedRecords,  // 150 bytes without a line end: version 10 blocks
};

inline LongLine longLine(const unsigned char* record, int64_t available) {
  if (available <= kRecordBytes) return LongLine::EndsTheData;
  const int64_t scanned = std::min(available, kLookahead);
  if (findByte(record, '\n', kRecordBytes, scanned) >= 0) {
    return LongLine::Overlong;
  }
  return scanned == kLookahead ? LongLine::StartsFixedRecords
                               : LongLine::Overlong;
}

// The extent of a record that its first 64 bytes decide, in either layout;
// length 0 for a line record that longLine decides.
// Always inline, for the reason lineRecord is.
[[gnu::always_inline]] inline Extent measureRecordStart(unsigned char* record,
                                                        int64_t available,
                                                        TallyStore& store) {
  if (store.recordLayout == RecordLayout::FixedRecords) {
    return fixedRecord(record, available, store);
  }
  return lineRecord(record, available);
}

// The extent of a record with more than 150 bytes behind it: the measure
// reads only its first 64, so how many more follow changes nothing, and
// the tests of what is left fold away where this is inline.
[[gnu::always_inline]] inline Extent measureMidWindow(unsigned char* record,
                                                      TallyStore& store) {
  return measureRecordStart(record, kLookahead + 1, store);
}

}  // namespace zolven::caller_log_internal
