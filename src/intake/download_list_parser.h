// Download-list lines: a file name, optionally a comma and a protocol
// letter; or a later board's transfer summary line of eight fields.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "intake/file_reading.h"
#include "intake/record.h"
#include "platform/byte_scan.h"
#include "tally/tally_store.h"

namespace zolven {

// internal: the pieces of a line, for the inline parser below.
namespace download_list_internal {

// A list line, its line feed included, never takes more than this many
// bytes.
inline constexpr int64_t kMaxLineBytes = 63;

// A transfer summary line, longer for its caller name and its speed
// ("External"), takes at most this many: the reader's look-ahead.
inline constexpr int64_t kMaxSummaryLineBytes = 150;
static_assert(kMaxSummaryLineBytes <= kLookahead,
              "a summary line handed over mid-file is in the window whole");

// The byte that some lists carry after their last line feed as an
// end-of-file mark; alone there it is no line.
inline constexpr unsigned char kEndOfFileMark = 26;

// What a line is, from its first four bytes.
enum class LineKind {
  List,             // a file name, then optionally a comma and the letter
  SummaryDownload,  // "(D)," then caller, date, time, file, letter, ...
  SummaryUpload,    // "(U)," likewise; it counts nothing
};

// The kind of the line at `record`, of which `available` bytes are there.
inline LineKind lineKind(const unsigned char* record, int64_t available) {
  if (available < 4 || record[0] != '(' || record[2] != ')' ||
      record[3] != ',') {
    return LineKind::List;
  }
  if (record[1] == 'D') return LineKind::SummaryDownload;
  if (record[1] == 'U') return LineKind::SummaryUpload;
  return LineKind::List;
}

// How the line rules below find a byte: `find(byte, from, to)` is the
// offset of the first `byte` in [from, to) of the line, or -1. Any line:
// memchr, never past `to`.
struct ScanFinder {
  const unsigned char* record;
  int64_t find(unsigned char byte, int64_t from, int64_t to) const {
    return findByte(record, byte, from, to);
  }
};

// A list line with more than 150 bytes behind it: the line feeds, commas
// and zero bytes of its first 64 bytes taken as masks at once, so that each
// search is a bit scan, without a call or a loop. The rules look at no
// byte past the 63rd.
struct MaskFinder {
  uint64_t lineFeeds;
  uint64_t commas;
  uint64_t zeros;

  explicit MaskFinder(const unsigned char* record)
      : lineFeeds(lineFeedMask(record)),
        commas(byteMask(record, ',')),
        zeros(byteMask(record, 0)) {}

  int64_t find(unsigned char byte, int64_t from, int64_t to) const {
    assert(from >= 0 && to < 64 && (byte == '\n' || byte == ',' || byte == 0));
    if (from >= to) return -1;
    const uint64_t range = ((uint64_t{1} << to) - 1) & (~uint64_t{0} << from);
    const uint64_t found = (byte == '\n'  ? lineFeeds
                            : byte == ',' ? commas
                                          : zeros) &
                           range;
    return found == 0 ? -1 : std::countr_zero(found);
  }
};

// A list line with more than 150 bytes behind it whose first line feed lies
// in its first 32 bytes, as nearly every list line's does: the same as
// MaskFinder, from masks of 32 bytes, half the work. A search that reaches
// past them (only a comma right before the line feed makes one) goes on
// through the bytes.
struct ShortMaskFinder {
  const unsigned char* record;
  uint32_t lineFeeds;
  uint32_t commas;
  uint32_t zeros;

  ShortMaskFinder(const unsigned char* line, uint32_t lineFeedsOfLine)
      : record(line),
        lineFeeds(lineFeedsOfLine),
        commas(byteMask32(line, ',')),
        zeros(byteMask32(line, 0)) {}

  int64_t find(unsigned char byte, int64_t from, int64_t to) const {
    assert(from >= 0 && to < 64 && (byte == '\n' || byte == ',' || byte == 0));
    if (from >= to) return -1;
    const uint64_t below = to < 32 ? (uint64_t{1} << to) - 1 : 0xffffffffu;
    const uint64_t range = below & (~uint64_t{0} << from);
    const uint64_t found = (byte == '\n'  ? lineFeeds
                            : byte == ',' ? commas
                                          : zeros) &
                           range;
    if (found != 0) return std::countr_zero(found);
    return to > 32 ? findByte(record, byte, std::max<int64_t>(from, 32), to)
                   : -1;
  }
};

// The bytes a line takes whose ending line feed is at `lineFeed` (-1: none
// among its first `maxBytes`), or 0 when it is too long. The end of the data
// ends a line as a line feed would, without adding a byte to it.
inline int64_t lineBytes(int64_t lineFeed, int64_t available,
                         int64_t maxBytes) {
  if (lineFeed >= 0) return lineFeed + 1;
  return available <= maxBytes ? available : 0;
}

// The length of the name at [nameStart, nameEnd): a zero byte inside it
// ends it early.
template <typename Finder>
inline size_t nameLengthOf(const Finder& finder, int64_t nameStart,
                           int64_t nameEnd) {
  const int64_t zero = finder.find('\0', nameStart, nameEnd);
  return static_cast<size_t>((zero >= 0 ? zero : nameEnd) - nameStart);
}

// countDownload for a list line, kept out of the line's loop: inline there,
// the near index's hit path crowds the loop of a line's bytes, which then
// runs slower.
[[gnu::noinline]] inline bool countListedDownload(TallyStore& store,
                                                  const unsigned char* name,
                                                  size_t length) {
  return countDownload(store, name, length);
}

// Counts one download of the name at [nameStart, nameEnd), and the protocol
// letter, the byte after `comma`, unless there is no comma (-1) or it is
// the last byte of the line. The name goes by its length, so the byte that
// ends it is left as it is; a zero byte inside it ends it early. `kDated`:
// only when the line's date may be counted.
template <bool kDated, typename Finder>
inline RecordResult countLineDownload(TallyStore& store,
                                      const FileReading& reading,
                                      const unsigned char* record,
                                      int64_t nameStart, int64_t nameEnd,
                                      int64_t comma, int64_t consumed,
                                      const Finder& finder) {
  if constexpr (kDated) {
    if (!admitsTransfer(reading, store.undatedTransfers)) {
      return {consumed, RecordStop::None};
    }
  }
  if (!countListedDownload(store, record + nameStart,
                           nameLengthOf(finder, nameStart, nameEnd))) {
    return {0, RecordStop::OutOfMemory};
  }
  ++store.transfers.downloadsAttempted;
  ++store.transfers.downloadsSuccessful;
  if (comma >= 0 && comma + 1 < consumed) {
    countProtocol(store, Direction::Download, record[comma + 1]);
  }
  return {consumed, RecordStop::None};
}

// A list line: the name up to the first comma or line feed, the letter
// after the comma. `kDated`: dates are wanted, and a list line has none.
template <bool kDated, typename Finder>
inline RecordResult parseListLine(const unsigned char* record,
                                  int64_t available, TallyStore& store,
                                  FileReading& reading, const Finder& finder) {
  // Nothing decides a line beyond its first 63 bytes, and nothing past the
  // end of the data is looked at.
  const int64_t limit = std::min(available, kMaxLineBytes);
  const int64_t firstLineFeed = finder.find('\n', 0, limit);
  const int64_t comma =
      finder.find(',', 0, firstLineFeed >= 0 ? firstLineFeed : limit);

  int64_t nameEnd;  // the comma, the line feed, or the end of the data
  int64_t end;      // the line feed that ends the record, or -1
  if (comma < 0) {
    nameEnd = firstLineFeed >= 0 ? firstLineFeed : limit;
    end = firstLineFeed;
  } else {
    nameEnd = comma;
    // A comma right before a line feed takes that line feed as its letter,
    // and the record runs on to the end of the next line.
    end = firstLineFeed == comma + 1 ? finder.find('\n', comma + 2, limit)
                                     : firstLineFeed;
  }
  const int64_t consumed = lineBytes(end, available, kMaxLineBytes);
  if (consumed == 0) return {0, RecordStop::LineTooLong};
  if constexpr (kDated) {
    if (!enterUndated(reading, store)) return {0, RecordStop::OutOfMemory};
  }
  return countLineDownload<kDated>(store, reading, record, 0, nameEnd, comma,
                                   consumed, finder);
}

// Where the fields of a transfer summary line lie that count: the date,
// field 3 (start -1: the line has none), and the file name, field 5,
// which ends at a comma (`nameComma`, -1: none) or at the line end.
struct SummaryFields {
  int64_t dateStart;
  int64_t dateEnd;
  int64_t nameStart;
  int64_t nameEnd;
  int64_t nameComma;
};

// The fields of the summary line at `record`, whose text ends at `textEnd`.
// Fewer than five fields: the empty name at the text end.
inline SummaryFields summaryFields(const unsigned char* record,
                                   int64_t textEnd) {
  int64_t fieldEnd = 3;    // the comma that ends the flag, field 1
  int64_t dateStart = -1;  // the date, field 3: none without its start
  int64_t dateEnd = -1;
  for (int field = 2; field <= 4 && fieldEnd >= 0; ++field) {
    if (field == 3) dateStart = fieldEnd + 1;
    fieldEnd = findByte(record, ',', fieldEnd + 1, textEnd);
    if (field == 3) dateEnd = fieldEnd >= 0 ? fieldEnd : textEnd;
  }
  const int64_t nameStart = fieldEnd >= 0 ? fieldEnd + 1 : textEnd;
  const int64_t nameComma = findByte(record, ',', nameStart, textEnd);
  return {dateStart, dateEnd, nameStart, nameComma >= 0 ? nameComma : textEnd,
          nameComma};
}

// The date of a summary line: "MM-DD-YYYY" or "MM-DD-YY"; none for any
// other field.
inline std::optional<CalendarDate> summaryDate(const unsigned char* record,
                                               const SummaryFields& fields) {
  if (fields.dateStart < 0) return std::nullopt;
  return readRecordDate(record + fields.dateStart,
                        static_cast<size_t>(fields.dateEnd - fields.dateStart));
}

// The caller a summary line names: its second field, the bytes between
// the first comma and the next (or the line end), up to a zero byte, its
// trailing blanks dropped. Empty: no caller.
struct SummaryCaller {
  const unsigned char* name;
  size_t length;
};

inline SummaryCaller summaryCaller(const unsigned char* record,
                                   int64_t textEnd) {
  const int64_t start = std::min<int64_t>(4, textEnd);
  const int64_t comma = findByte(record, ',', start, textEnd);
  int64_t end = comma >= 0 ? comma : textEnd;
  const int64_t zero = findByte(record, 0, start, end);
  if (zero >= 0) end = zero;
  while (end > start && record[end - 1] == ' ') --end;
  return {record + start, static_cast<size_t>(end - start)};
}

// The caller of a summary line counted a transfer, when the callers are
// wanted. False when memory runs out.
inline bool countSummaryCaller(TallyStore& store, const unsigned char* record,
                               int64_t textEnd, bool upload) {
  if (!store.callers.wanted) return true;
  const SummaryCaller caller = summaryCaller(record, textEnd);
  return countNamedTransfer(store.callers, caller.name, caller.length, upload);
}

// An upload's summary line counts in no total and leaves the current date
// as it is; its name is kept in the uploaded files when its own date lies
// inside the period (any line, without a period), with that date when
// dates are read. False when memory runs out.
bool keepSummaryUpload(TallyStore& store, const unsigned char* record,
                       int64_t textEnd, const SummaryFields& fields);

// A transfer summary line: comma-separated fields up to its line end, the
// file name the fifth, the protocol letter the first byte of the sixth.
// It always ends at its first line feed. Kept out of the reader's loop, so
// that the loop stays small for plain lists; a summary line's field scans
// cost far more than the call. `kDated`: the store's dates wanted.
template <bool kDated>
[[gnu::noinline]] inline RecordResult parseSummaryLine(
    const unsigned char* record, int64_t available, LineKind kind,
    TallyStore& store, FileReading& reading) {
  const int64_t limit = std::min(available, kMaxSummaryLineBytes);
  const int64_t lineFeed = findByte(record, '\n', 4, limit);
  const int64_t consumed = lineBytes(lineFeed, available, kMaxSummaryLineBytes);
  if (consumed == 0) return {0, RecordStop::LineTooLong};
  if (kind == LineKind::SummaryUpload && !store.uploads.wanted &&
      !store.callers.wanted) {
    return {consumed, RecordStop::None};
  }

  // The fields end at the line end: the line feed, or the end of the data,
  // and a carriage return right before it.
  int64_t textEnd = lineFeed >= 0 ? lineFeed : consumed;
  if (record[textEnd - 1] == '\r') --textEnd;
  const SummaryFields fields = summaryFields(record, textEnd);
  if (kind == LineKind::SummaryUpload) {
    if (!keepSummaryUpload(store, record, textEnd, fields)) {
      return {0, RecordStop::OutOfMemory};
    }
    return {consumed, RecordStop::None};
  }
  RecordResult result;
  if constexpr (kDated) {
    if (!enterDate(reading, store, summaryDate(record, fields))) {
      return {0, RecordStop::OutOfMemory};
    }
    result = countLineDownload<true>(store, reading, record, fields.nameStart,
                                     fields.nameEnd, fields.nameComma, consumed,
                                     ScanFinder{record});
  } else {
    result = countLineDownload<false>(store, reading, record, fields.nameStart,
                                      fields.nameEnd, fields.nameComma,
                                      consumed, ScanFinder{record});
  }
  // The download counted, its caller with it.
  if (result.stop == RecordStop::None && (!kDated || reading.counting) &&
      !countSummaryCaller(store, record, textEnd, false)) {
    return {0, RecordStop::OutOfMemory};
  }
  return result;
}

}  // namespace download_list_internal

/// parseDownloadRecord itself, inline for the reader's loop: every line of
/// a list is a record, and the call cost a twentieth of a run. `kDated`
/// must be the store's `dating.wanted`.
template <bool kDated>
[[gnu::always_inline]] inline RecordResult parseDownloadRecordInline(
    unsigned char* record, int64_t available, TallyStore& store,
    FileReading& reading) {
  namespace in = download_list_internal;
  assert(available >= 1);
  // Records are handed over only while more than 150 bytes follow them, so
  // a single byte left is the very end of the file.
  if (available == 1 && record[0] == in::kEndOfFileMark) {
    return {1, RecordStop::None};
  }
  const in::LineKind kind = in::lineKind(record, available);
  if (kind == in::LineKind::List) {
    if (available > kLookahead) {
      const uint32_t lineFeeds = byteMask32(record, '\n');
      if (lineFeeds != 0) {
        return in::parseListLine<kDated>(
            record, available, store, reading,
            in::ShortMaskFinder(record, lineFeeds));
      }
      return in::parseListLine<kDated>(record, available, store, reading,
                                       in::MaskFinder(record));
    }
    return in::parseListLine<kDated>(record, available, store, reading,
                                     in::ScanFinder{record});
  }
  return in::parseSummaryLine<kDated>(record, available, kind, store, reading);
}

}  // namespace zolven
