// Caller-log records of the three board generations: where each record ends
// and which layout that shows, which generation wrote it, and its transfer.
#include "intake/caller_log_parser.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace zolven {
namespace caller_log_internal {
namespace {

constexpr int64_t kFixedRecordBytes = 64;  // version 10 blocks, and the cap
constexpr int64_t kTransferColumn = 10;    // file name, blank, result text
constexpr size_t kDateBytes = 8;

const char kFixedLayoutNotice[] = "Processing PC-board version 10 format:";
const char kLineTooLongNotice[] = "Warning - format error (line too long)";
const char kVersion11Notice[] =
    "Processing PC-board version 10.0 or 11.x format:";
const char kVersion12Notice[] = "Processing PC-board version 12.0 format:";

// Where a record ends: its length in the window, and the end of the text
// that the tests read (never after the length, never at or past the end of
// the data).
struct Extent {
  int64_t length;
  int64_t textEnd;
  bool outOfMemory = false;  // for an earlier record's download
};

constexpr Extent kOutOfMemory{0, 0, true};

// Writes a notice of this record once the downloads before it are counted,
// so that memory running out for one of them ends the run before the
// notice, where it ran out. False then.
bool writeNotice(TallyStore& store, std::FILE* console, int64_t recordNumber,
                 const char* notice) {
  if (!settleDownloads(store)) return false;
  writeRecordNotice(console, recordNumber, notice);
  return true;
}

// True if one of the word's eight bytes is zero.
bool hasZeroByte(uint64_t word) { return zeroBytes(word) != 0; }

// Offset of the first line feed among the `length` bytes at `record`, or
// -1. Inline, eight bytes at a time: a short line's line feed is a few
// words away, nearer than a call of memchr.
int64_t findLineFeed(const unsigned char* record, int64_t length) {
  int64_t at = 0;
  for (; at + 8 <= length; at += 8) {
    const uint64_t stops = zeroBytes(loadWord(record + at) ^ kLineFeeds);
    if (stops == 0) continue;
    if constexpr (std::endian::native == std::endian::little) {
      return at + std::countr_zero(stops) / 8;
    } else {
      break;  // the bytes of this word, one at a time
    }
  }
  for (; at < length; ++at) {
    if (record[at] == '\n') return at;
  }
  return -1;
}

// A 64-byte record read only up to column 30, which becomes its terminator.
// At the end of the data both ends are cut to what is there.
Extent cutAtColumn30(unsigned char* record, int64_t available) {
  const int64_t length = std::min(kFixedRecordBytes, available);
  if (length <= kCutColumn) return {length, length};
  record[kCutColumn] = 0;
  return {length, kCutColumn};
}

// Decides the record's length from the bytes as they stand, switching the
// record layout when the data shows the other one.
Extent measureRecord(unsigned char* record, int64_t available,
                     int64_t recordNumber, TallyStore& store,
                     std::FILE* console) {
  // A line feed at column 62 or 63 ends a 64-byte line (CR LF or LF CR) in
  // either layout; those two bytes decide it, without a scan.
  if ((available > 62 && record[62] == '\n') ||
      (available > 63 && record[63] == '\n')) {
    store.recordLayout = RecordLayout::LineRecords;
    const int64_t length = std::min(kFixedRecordBytes, available);
    return {length, length};
  }
  if (store.recordLayout == RecordLayout::FixedRecords) {
    return cutAtColumn30(record, available);
  }

  const int64_t scanned = std::min(available, kLineScanBytes);
  const int64_t at = findLineFeed(record, scanned);
  if (at < 0) {
    if (scanned == kLineScanBytes) {
      // 150 bytes without a line end: version 10 blocks from here on.
      if (!writeNotice(store, console, recordNumber, kFixedLayoutNotice)) {
        return kOutOfMemory;
      }
      store.recordLayout = RecordLayout::FixedRecords;
      return cutAtColumn30(record, available);
    }
    // The end of the data ends the file's last line.
    if (available <= kFixedRecordBytes) return {available, available};
    if (!writeNotice(store, console, recordNumber, kLineTooLongNotice)) {
      return kOutOfMemory;
    }
    return cutAtColumn30(record, available);
  }

  if (at >= kFixedRecordBytes) {
    // The rest of the overlong line comes as the next record.
    if (!writeNotice(store, console, recordNumber, kLineTooLongNotice)) {
      return kOutOfMemory;
    }
    return cutAtColumn30(record, available);
  }
  // A control byte or a high byte right after the line feed (a CR of LF CR,
  // or an end-of-file mark) goes with this line and becomes its terminator.
  int64_t last = at;
  if (at + 1 < available) {
    const unsigned char next = record[at + 1];
    if (next < 0x20 || next >= 0x80) last = at + 1;
  }
  record[last] = 0;
  return {last + 1, last};
}

// The record's text reads as a terminated string: a zero byte ends it as
// the text end does. Tests against a literal need no check of their own,
// since a zero byte never matches one of its bytes.

// Offset of the first blank or zero byte among the `length` bytes at
// `text`, or `length`. Eight bytes at a time; where the byte order allows,
// the lowest marked byte of the word gives the offset without a loop over
// its bytes, whose variable count the branch predictor cannot learn.
size_t findBlankOrZero(const unsigned char* text, size_t length) {
  size_t at = 0;
  for (; at + 8 <= length; at += 8) {
    const uint64_t word = loadWord(text + at);
    const uint64_t stops = zeroBytes(word) | zeroBytes(word ^ kBlanks);
    if (stops == 0) continue;
    if constexpr (std::endian::native == std::endian::little) {
      return at + static_cast<size_t>(std::countr_zero(stops)) / 8;
    } else {
      break;  // the bytes of this word, one at a time
    }
  }
  while (at < length && text[at] != ' ' && text[at] != 0) ++at;
  return at;
}

bool startsWith(const unsigned char* text, size_t length, const char* literal,
                size_t literalLength) {
  return length >= literalLength &&
         std::memcmp(text, literal, literalLength) == 0;
}

// Copies the date text that starts at column `from` (8 bytes at most, up to
// the text end or a zero byte) and fills the rest of the 8 with zero bytes;
// the field's ninth byte stays as it is.
void copyDate(unsigned char* field, const unsigned char* record, int64_t from,
              int64_t textEnd) {
  if (textEnd - from >= static_cast<int64_t>(kDateBytes)) {
    const uint64_t word = loadWord(record + from);
    if (!hasZeroByte(word)) {
      std::memcpy(field, &word, kDateBytes);
      return;
    }
  }
  const int64_t stop =
      std::min(textEnd, from + static_cast<int64_t>(kDateBytes));
  int64_t at = from;
  for (; at < stop && record[at] != 0; ++at) field[at - from] = record[at];
  for (at -= from; at < static_cast<int64_t>(kDateBytes); ++at) field[at] = 0;
}

struct TransferResult {
  bool success;
  size_t nameLength;  // the file name: the text before the first blank
};

// Reads the file name and the outcome of a transfer text of `length` bytes
// (a zero byte may end it earlier). The blank after the name becomes its
// terminator; a protocol letter is counted.
TransferResult parseTransferResult(unsigned char* text, size_t length,
                                   Direction direction, TallyStore& store) {
  const size_t nameLength = findBlankOrZero(text, length);
  // No blank before the text end: no result text, a success.
  if (nameLength == length || text[nameLength] == 0) return {true, nameLength};
  text[nameLength] = 0;
  const unsigned char* result = text + nameLength + 1;
  const size_t resultLength = length - nameLength - 1;
  if (startsWith(result, resultLength, kCompleted, sizeof kCompleted - 1)) {
    // The letter is the second byte after the phrase; the first is skipped
    // but, as part of the text, must not end it.
    if (resultLength > kProtocolIndex && result[kProtocolIndex - 1] != 0) {
      countProtocol(store, direction, result[kProtocolIndex]);
    }
    return {true, nameLength};
  }
  if (startsWith(result, resultLength, kAborted, sizeof kAborted - 1)) {
    return {false, nameLength};
  }
  return {true, nameLength};
}

bool isBracketPair(unsigned char open, unsigned char close) {
  return (open == '(' && close == ')') || (open == '[' && close == ']');
}

}  // namespace

bool changeLogFormat(TallyStore& store, std::FILE* console,
                     int64_t recordNumber, LogFormat format) {
  const char* const notice =
      format == LogFormat::Version12 ? kVersion12Notice : kVersion11Notice;
  if (!writeNotice(store, console, recordNumber, notice)) return false;
  store.logFormat = format;
  return true;
}

RecordResult parseAnyRecord(unsigned char* record, int64_t available,
                            int64_t recordNumber, TallyStore& store,
                            std::FILE* console) {
  assert(record != nullptr && available >= 1);
  const Extent extent =
      measureRecord(record, available, recordNumber, store, console);
  if (extent.outOfMemory) return {0, RecordStop::OutOfMemory};
  const RecordResult done{extent.length, RecordStop::None};
  const int64_t textEnd = extent.textEnd;

  if (textEnd > 2 && (record[2] == ':' || record[2] == '-')) {
    if (record[0] == 0 || record[1] == 0) return done;
    // A time line "hh:mm  mm-dd-yy" or a date line "mm-dd-yy ...".
    const bool timeLine = record[2] == ':';
    const bool version12 = store.logFormat == LogFormat::Version12;
    if (timeLine == version12 &&
        !changeLogFormat(store, console, recordNumber,
                         timeLine ? LogFormat::Version11
                                  : LogFormat::Version12)) {
      return {0, RecordStop::OutOfMemory};
    }
    const int64_t from = timeLine ? 7 : 0;
    DateRange& dates = store.dates;
    if (dates.firstDate[0] == 0) {
      copyDate(dates.firstDate, record, from, textEnd);
    }
    copyDate(dates.lastDate, record, from, textEnd);
    return done;
  }

  // A transfer line: "(D)", "[D]", "(U)" or "[U]" at columns 6 to 8, the
  // transfer text from column 10. Columns 6 and 7 are not zero, so a zero
  // byte among columns 0 to 7 stands before the marker.
  if (textEnd <= 8 || (record[7] != 'D' && record[7] != 'U') ||
      !isBracketPair(record[6], record[8]) || hasZeroByte(loadWord(record))) {
    return done;
  }
  // A zero byte at column 9 leaves the transfer text empty.
  const int64_t from =
      textEnd >= kTransferColumn && record[9] != 0 ? kTransferColumn : textEnd;
  unsigned char* text = record + from;
  const size_t length = static_cast<size_t>(textEnd - from);
  if (startsWith(text, length, kMenuSelection, sizeof kMenuSelection - 1)) {
    return done;
  }

  TransferCounts& transfers = store.transfers;
  if (record[7] == 'U') {
    ++transfers.uploadsAttempted;
    if (parseTransferResult(text, length, Direction::Upload, store).success) {
      ++transfers.uploadsSuccessful;
    }
    return done;
  }
  ++transfers.downloadsAttempted;
  const TransferResult result =
      parseTransferResult(text, length, Direction::Download, store);
  if (!result.success) return done;
  ++transfers.downloadsSuccessful;
  if (!countDownload(store, text, result.nameLength)) {
    return {0, RecordStop::OutOfMemory};
  }
  return done;
}

}  // namespace caller_log_internal

RecordResult parseCallerRecord(unsigned char* record, int64_t available,
                               int64_t recordNumber, TallyStore& store,
                               std::FILE* console) {
  return parseCallerRecordInline(record, available, recordNumber, store,
                                 console);
}

}  // namespace zolven
