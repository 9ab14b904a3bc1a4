// What a caller-log record means, inline for the reader's loop: the kind
// tests and the tallies, on the text that record_length.h measured. Only
// the reader, the parser and the look at an old report include this
// header; every record's meaning is decided here once.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "intake/file_reading.h"
#include "intake/record.h"
#include "intake/record_length.h"
#include "platform/byte_scan.h"
#include "tally/tally_store.h"

namespace zolven {
namespace caller_log_internal {

// The rules may read this many bytes past a record's text end without a
// test; the reader's look-ahead leaves room for them.
inline constexpr int64_t kTextReadAhead = 16;
static_assert(kRecordBytes + kTextReadAhead <= kLookahead,
              "a record handed over with the look-ahead behind it may be "
              "read past its text end");

inline constexpr uint64_t kBlanks = 0x2020202020202020u;

// Copies the date text at `from` (8 bytes at most, up to the first zero
// byte) into the date field and fills the rest of its 8 with zero bytes;
// the field's ninth byte stays as it is.
inline void copyDate(unsigned char* field, const unsigned char* from) {
  uint64_t word = load8(from);
  if constexpr (kLittleEndian) {
    // All bits below the first zero byte's high bit: that byte's low bits
    // are zero already.
    const uint64_t zeros = zeroBytes(word);
    word &= (zeros & (0 - zeros)) - 1;
    std::memcpy(field, &word, sizeof word);
  } else {
    size_t at = 0;
    for (; at < 8 && from[at] != 0; ++at) field[at] = from[at];
    for (; at < 8; ++at) field[at] = 0;
  }
}

// Offset of the first blank or zero byte among the `length` bytes at
// `text`, or `length`; may look at 16 bytes whatever the length. A file
// name is mostly 12 bytes or shorter: the first two words decide it.
inline size_t findNameEnd(const unsigned char* text, size_t length) {
  size_t at = 0;
  if constexpr (kLittleEndian) {
    const uint64_t first = load8(text);
    const uint64_t second = load8(text + 8);
    const uint64_t inFirst = zeroBytes(first) | zeroBytes(first ^ kBlanks);
    const uint64_t inSecond = zeroBytes(second) | zeroBytes(second ^ kBlanks);
    // 8 when the first word has none, 16 when neither has.
    at = static_cast<size_t>(std::countr_zero(inFirst)) / 8;
    if (inFirst == 0) at += static_cast<size_t>(std::countr_zero(inSecond)) / 8;
    if (at < 16 || length <= 16) return at < length ? at : length;
    for (; at + 8 <= length; at += 8) {
      const uint64_t word = load8(text + at);
      const uint64_t stops = zeroBytes(word) | zeroBytes(word ^ kBlanks);
      if (stops != 0) {
        return at + static_cast<size_t>(std::countr_zero(stops)) / 8;
      }
    }
  }
  while (at < length && text[at] != ' ' && text[at] != 0) ++at;
  return at;
}

inline constexpr int64_t kTransferColumn = 10;  // file name, blank, result
inline constexpr char kMenuSelection[] = "Menu Sel";
inline constexpr char kCompleted[] = "Completed using";
inline constexpr char kAborted[] = "Aborted";
inline constexpr size_t kCompletedBytes = sizeof kCompleted - 1;
inline constexpr size_t kAbortedBytes = sizeof kAborted - 1;
inline constexpr size_t kProtocolIndex = 16;  // of the result text: the letter

// The three bytes of a transfer marker as markerAt reads them.
constexpr uint32_t markerOf(char open, char letter, char close) {
  return std::bit_cast<uint32_t>(std::array<unsigned char, 4>{
      static_cast<unsigned char>(open), static_cast<unsigned char>(letter),
      static_cast<unsigned char>(close), 0});
}

// Columns 6 to 8, where a transfer line has its marker, in one load.
inline uint32_t markerAt(const unsigned char* record) {
  uint32_t bytes;
  std::memcpy(&bytes, record + 6, sizeof bytes);
  return bytes & std::bit_cast<uint32_t>(
                     std::array<unsigned char, 4>{0xff, 0xff, 0xff, 0});
}

// True for a transfer marker "(D)", "[D]", "(U)" or "[U]". Compared all
// four, so the result is one test, not a chain of them.
inline bool isTransferMarker(uint32_t marker) {
  const auto is = [marker](char open, char letter, char close) {
    return static_cast<int>(marker == markerOf(open, letter, close));
  };
  return (is('(', 'D', ')') | is('[', 'D', ']') | is('(', 'U', ')') |
          is('[', 'U', ']')) != 0;
}

// How a transfer ended, read from the result text of `length` bytes (a
// zero byte may end it earlier). A protocol letter is counted.
inline bool readTransferResult(const unsigned char* result, size_t length,
                               Direction direction, TallyStore& store) {
  const uint64_t head = load8(result);
  if (length >= kCompletedBytes && head == wordOf(kCompleted) &&
      load8(result + 7) == wordOf("ed using")) {
    // The letter is the second byte after the phrase; the first is skipped
    // but, as part of the text, must not end it.
    if (length > kProtocolIndex && result[kProtocolIndex - 1] != 0) {
      countProtocol(store, direction, result[kProtocolIndex]);
    }
    return true;
  }
  return !(length >= kAbortedBytes && (head & leadingBytes(kAbortedBytes)) ==
                                          wordOf(kAborted, kAbortedBytes));
}

/// A time or date line's date text at `date` (8 bytes at most, up to a
/// zero byte) as the current date, when dates are wanted: an exact
/// "MM-DD-YY" of a day that exists dates the records after it, any other
/// text leaves them undated. With a period, only the dates inside it are
/// the report's first and last; false when memory runs out. `text` is the
/// date text as copyDate gives it, in one word.
bool tallyDatedDate(TallyStore& store, FileReading& reading, uint64_t text);

/// Writes the notice of a change to `generation` and makes it the log's;
/// false when memory runs out for an earlier download first.
bool changeGeneration(TallyStore& store, std::FILE* console,
                      int64_t recordNumber, LogGeneration generation);

// A date line "mm-dd-yy ..." or a time line "hh:mm  mm-dd-yy": column 2,
// with text past it.
inline bool isDateLine(const unsigned char* record, int64_t textEnd) {
  const unsigned char kind = record[2];
  return (kind == ':' || kind == '-') && textEnd > 2;
}

// A transfer line: "(D)", "[D]", "(U)" or "[U]" at columns 6 to 8, and
// the transfer text from column 10 (column 9, the blank between, may be
// any byte). A text of 9 bytes has an empty transfer text. One test, not a
// chain of them.
inline bool isTransferLine(const unsigned char* record, int64_t textEnd) {
  return (static_cast<int>(isTransferMarker(markerAt(record))) &
          static_cast<int>(textEnd > 8)) != 0;
}

// The kinds of record, tested in this order: a date or time line, a
// transfer line, anything else.
enum class RecordKind { DateLine, TransferLine, Other };

inline RecordKind recordKind(const unsigned char* record, int64_t textEnd) {
  if (isDateLine(record, textEnd)) return RecordKind::DateLine;
  return isTransferLine(record, textEnd) ? RecordKind::TransferLine
                                         : RecordKind::Other;
}

// Where a logon line keeps its name and speed, and its hour.
struct LogonLine {
  int64_t nameStart;
  int64_t nameEnd;
  int64_t speedStart;  // the speed: [speedStart, speedEnd); empty: none
  int64_t speedEnd;
  int hour;  // HH as a number, 0 to 99
};

inline constexpr int64_t kLogonNameColumn = 17;
inline constexpr int64_t kSpeedBytes = 12;  // the longest speed

inline bool isDigitByte(unsigned char byte) {
  return byte >= '0' && byte <= '9';
}

// The high bit of exactly the zero bytes of the word.
inline uint64_t exactZeroBytes(uint64_t word) {
  constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fu;
  return ~(((word & kLow7) + kLow7) | word) & ~kLow7;
}

// The offset of the first " (" at or after `from` (its blank's), or of
// the first zero byte, or `textEnd`, whichever comes first; `*open` tells
// which. Reads up to 8 bytes past the text end. A name is mostly one or
// two words long: a word at a time.
inline int64_t findSpeedOpen(const unsigned char* record, int64_t from,
                             int64_t textEnd, bool* open) {
  *open = false;
  if constexpr (kLittleEndian) {
    constexpr uint64_t kOpens = 0x2828282828282828u;
    uint64_t blankBefore = 0;  // the high bit of byte 0: a blank before it
    for (int64_t at = from; at < textEnd; at += 8) {
      const uint64_t word = load8(record + at);
      const uint64_t blanks = exactZeroBytes(word ^ kBlanks);
      const uint64_t pairs =
          exactZeroBytes(word ^ kOpens) & ((blanks << 8) | blankBefore);
      uint64_t ends = exactZeroBytes(word);
      if (textEnd - at < 8) ends |= uint64_t{0x80} << (8 * (textEnd - at));
      const uint64_t stops = pairs | ends;
      if (stops != 0) {
        const uint64_t first = stops & (0 - stops);
        const int64_t byte = at + std::countr_zero(first) / 8;
        *open = (pairs & first) != 0;
        return *open ? byte - 1 : byte;
      }
      blankBefore = blanks >> 56;
    }
    return textEnd;
  } else {
    for (int64_t at = from; at < textEnd; ++at) {
      if (record[at] == 0) return at;
      if (at + 1 < textEnd && record[at] == ' ' && record[at + 1] == '(') {
        *open = true;
        return at;
      }
    }
    return textEnd;
  }
}

// The offset of the speed's ")" in [from, limit), at most 16 bytes, before
// any zero byte; -1 when there is none. Reads 16 bytes from `from`.
inline int64_t findSpeedClose(const unsigned char* record, int64_t from,
                              int64_t limit) {
  if constexpr (kLittleEndian) {
    constexpr uint64_t kCloses = 0x2929292929292929u;
    for (int64_t at = from; at < from + 16 && at < limit; at += 8) {
      const uint64_t word = load8(record + at);
      const uint64_t stops =
          exactZeroBytes(word ^ kCloses) | exactZeroBytes(word);
      if (stops != 0) {
        const int64_t byte = at + std::countr_zero(stops) / 8;
        return byte < limit && record[byte] == ')' ? byte : -1;
      }
    }
    return -1;
  } else {
    for (int64_t at = from; at < limit; ++at) {
      if (record[at] == ')') return at;
      if (record[at] == 0) return -1;
    }
    return -1;
  }
}

// A date line that is a caller's logon: " (HH:MM) " at columns 8 to 16,
// then from column 17, past an optional node group "(" + 1 to 3 digits +
// ") ", the name up to the first " (" before the text end, its trailing
// blanks dropped; there the speed runs from the "(" to the next ")", when
// that comes within 12 bytes. No " (", or an empty name: no logon line,
// as a logoff line is none. The text ends at its first zero byte, as a C
// string would. May read 16 bytes past the text end.
inline std::optional<LogonLine> readLogonLine(const unsigned char* record,
                                              int64_t textEnd) {
  if (textEnd <= kLogonNameColumn) return std::nullopt;
  const unsigned char* const head = record + 8;
  if (head[0] != ' ' || head[1] != '(' || !isDigitByte(head[2]) ||
      !isDigitByte(head[3]) || head[4] != ':' || !isDigitByte(head[5]) ||
      !isDigitByte(head[6]) || head[7] != ')' || head[8] != ' ') {
    return std::nullopt;
  }
  int64_t nameStart = kLogonNameColumn;
  if (record[nameStart] == '(') {
    int64_t at = nameStart + 1;
    while (at < textEnd && at - nameStart <= 3 && isDigitByte(record[at])) {
      ++at;
    }
    if (at > nameStart + 1 && at - nameStart <= 4 && at + 1 < textEnd &&
        record[at] == ')' && record[at + 1] == ' ') {
      nameStart = at + 2;
    }
  }
  bool open = false;
  const int64_t nameStop = findSpeedOpen(record, nameStart, textEnd, &open);
  if (!open) return std::nullopt;
  int64_t nameEnd = nameStop;
  while (nameEnd > nameStart && record[nameEnd - 1] == ' ') --nameEnd;
  if (nameEnd == nameStart) return std::nullopt;
  // The speed's ")" among the 13 bytes after its "(", before a zero byte
  // and the text end.
  const int64_t speedStart = nameStop + 2;
  const int64_t speedLimit = std::min(textEnd, speedStart + kSpeedBytes + 1);
  const int64_t close = findSpeedClose(record, speedStart, speedLimit);
  const int64_t speedEnd = close >= 0 ? close : speedStart;
  const int hour = (record[10] - '0') * 10 + (record[11] - '0');
  return LogonLine{nameStart, nameEnd, speedStart, speedEnd, hour};
}

// What a logon line means once its date is read: the file's current
// caller, which the transfers counted since the last logon line are
// settled to first, and a call of it when its date is admitted. `kDated`:
// the reading's dates decide, else every call counts. False when memory
// runs out.
template <bool kDated>
inline bool tallyLogon(const unsigned char* record, const LogonLine& logon,
                       TallyStore& store, const FileReading& reading) {
  CallerTable& callers = store.callers;
  if (!settleCurrentCaller(callers, store.transfers.downloadsSuccessful,
                           store.transfers.uploadsSuccessful)) {
    return false;
  }
  const int64_t caller =
      callerOf(callers, record + logon.nameStart,
               static_cast<size_t>(logon.nameEnd - logon.nameStart));
  if (caller < 0) return false;
  callers.current = caller;
  if constexpr (kDated) {
    if (!reading.counting) return true;
  }
  CallFacts facts;
  if (logon.speedEnd > logon.speedStart) {
    facts.speed = record + logon.speedStart;
    facts.speedLength = static_cast<size_t>(logon.speedEnd - logon.speedStart);
  }
  facts.hour = logon.hour;
  facts.weekday = weekdayOfText(callers, record);
  return countCall(callers, caller, facts);
}

// A date line's logon, when the callers are wanted: out of line, so that
// the date line's path keeps only the test. False when memory runs out.
template <bool kDated>
[[gnu::noinline]] inline bool tallyLogonLine(const unsigned char* record,
                                             int64_t textEnd, TallyStore& store,
                                             const FileReading& reading) {
  const std::optional<LogonLine> logon = readLogonLine(record, textEnd);
  return !logon || tallyLogon<kDated>(record, *logon, store, reading);
}

// What a date or time line means: a change of the log's generation when
// its kind is the other one's, and the date. False when memory runs out.
template <bool kDated>
[[gnu::always_inline]] inline bool tallyDateLine(
    unsigned char* record, int64_t textEnd, int64_t recordNumber,
    TallyStore& store, FileReading& reading, std::FILE* console) {
  const bool timeLine = record[2] == ':';
  const bool version12 = store.generation == LogGeneration::Version12;
  if (timeLine == version12 &&
      !changeGeneration(
          store, console, recordNumber,
          timeLine ? LogGeneration::Version11 : LogGeneration::Version12)) {
    return false;
  }
  // The time line's date starts at column 7: a shorter text has none.
  const unsigned char* date =
      record + std::min<int64_t>(timeLine ? 7 : 0, textEnd);
  if constexpr (kDated) {
    // Most calls of a day follow one another: the text of the current
    // date again changes nothing.
    unsigned char text[8];
    copyDate(text, date);
    const uint64_t word = load8(text);
    if (word != reading.dateText && !tallyDatedDate(store, reading, word)) {
      return false;
    }
  } else {
    DateRange& dates = store.dates;
    if (dates.firstDate[0] == 0) copyDate(dates.firstDate, date);
    copyDate(dates.lastDate, date);
  }
  return timeLine || !store.callers.wanted ||
         tallyLogonLine<kDated>(record, textEnd, store, reading);
}

// What a transfer line means: nothing for a menu choice ("Menu Sel"), else
// a download or upload, its outcome and protocol letter, and for a
// successful one its file name: a download's counted in the file table,
// an upload's kept when the uploaded files are wanted. False when memory
// runs out.
template <bool kDated>
[[gnu::always_inline]] inline bool tallyTransfer(unsigned char* record,
                                                 int64_t textEnd,
                                                 TallyStore& store,
                                                 const FileReading& reading) {
  const int64_t from = std::min(kTransferColumn, textEnd);
  unsigned char* text = record + from;
  const auto length = static_cast<size_t>(textEnd - from);
  if (length >= 8 && load8(text) == wordOf(kMenuSelection)) return true;
  if constexpr (kDated) {
    if (!admitsTransfer(reading, store.undatedTransfers)) return true;
  }

  // The file name is the text before the first blank, which becomes its
  // terminator; no blank before the text end leaves no result text. The
  // result text starts at the first other byte after it: later boards
  // write two blanks there.
  const Direction direction =
      record[7] == 'U' ? Direction::Upload : Direction::Download;
  const size_t nameLength = findNameEnd(text, length);
  bool success = true;
  if (nameLength < length && text[nameLength] != 0) {
    text[nameLength] = 0;
    size_t resultStart = nameLength + 1;
    while (resultStart < length && text[resultStart] == ' ') ++resultStart;
    success = readTransferResult(text + resultStart, length - resultStart,
                                 direction, store);
  }

  TransferCounts& transfers = store.transfers;
  if (direction == Direction::Upload) {
    ++transfers.uploadsAttempted;
    if (!success) return true;
    ++transfers.uploadsSuccessful;
    // A name its home slot holds is counted inline; every other upload
    // goes to the table's call with its date.
    return !store.uploads.wanted ||
           countUploadAtHome(store.uploads, text, nameLength) ||
           countUploadedFile(store.uploads, text, nameLength,
                             kDated ? currentDateOf(reading) : std::nullopt);
  }
  ++transfers.downloadsAttempted;
  if (!success) return true;
  ++transfers.downloadsSuccessful;
  return countDownload(store, text, nameLength);
}

// What a record means, from its text of `textEnd` bytes: a date or time
// line, a transfer line, or a record of no kind. The record kind comes from
// its columns alone; a zero byte inside the text is data there, and only
// the columns at or past the text end read as none. The date, "Menu Sel",
// the file name and the result text stop at a zero byte, as a C string
// would. Writes only inside the text; false when memory runs out.
// `kDated` (the store's dates wanted) reads each date text as a date and
// counts a transfer only when its date may be counted.
template <bool kDated>
[[gnu::always_inline]] inline bool tallyRecord(
    unsigned char* record, int64_t textEnd, int64_t recordNumber,
    TallyStore& store, FileReading& reading, std::FILE* console) {
  assert(textEnd >= 0 && textEnd <= kRecordBytes);
  assert(textEnd == kRecordBytes || record[textEnd] == 0);
  switch (recordKind(record, textEnd)) {
    case RecordKind::DateLine:
      return tallyDateLine<kDated>(record, textEnd, recordNumber, store,
                                   reading, console);
    case RecordKind::TransferLine:
      return tallyTransfer<kDated>(record, textEnd, store, reading);
    case RecordKind::Other:
      break;
  }
  return true;
}

/// Every record, in every case, out of line: the end of the data, overlong
/// lines and the start of version 10 blocks, with their notices.
RecordResult parseAnyRecord(unsigned char* record, int64_t available,
                            int64_t recordNumber, TallyStore& store,
                            FileReading& reading, std::FILE* console);

}  // namespace caller_log_internal

/// parseCallerRecord itself, inline for the reader's loop. Most records are
/// read with more than 150 bytes behind them and end within 64 bytes: they
/// are measured here; the rest take the out-of-line path. Always inlined:
/// a call, with its register saves, would cost every record more than the
/// measuring does.
/// `kDated` must be the store's `dating.wanted`.
template <bool kDated>
[[gnu::always_inline]] inline RecordResult parseCallerRecordInline(
    unsigned char* record, int64_t available, int64_t recordNumber,
    TallyStore& store, FileReading& reading, std::FILE* console) {
  namespace in = caller_log_internal;
  if (available > kLookahead) {
    const in::Extent extent = in::measureRecordStart(record, available, store);
    if (extent.length != 0) {
      if (!in::tallyRecord<kDated>(record, extent.textEnd, recordNumber, store,
                                   reading, console)) {
        return {0, RecordStop::OutOfMemory};
      }
      return {extent.length, RecordStop::None};
    }
  }
  return in::parseAnyRecord(record, available, recordNumber, store, reading,
                            console);
}

}  // namespace zolven
