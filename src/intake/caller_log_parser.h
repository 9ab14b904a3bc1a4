// Caller-log records of all three board generations: decides each record's
// length and layout, follows the log format, and tallies every transfer.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "intake/record.h"
#include "tally/tally_store.h"

namespace zolven {

/// Parses the caller-log record at `record` (`available` valid bytes) and
/// returns the bytes it occupies, 1 to 64. Writes only inside the record.
RecordResult parseCallerRecord(unsigned char* record, int64_t available,
                               int64_t recordNumber, TallyStore& store,
                               std::FILE* console);

/// parseCallerRecord itself, inline for the reader's loop (defined below).
inline RecordResult parseCallerRecordInline(unsigned char* record,
                                            int64_t available,
                                            int64_t recordNumber,
                                            TallyStore& store,
                                            std::FILE* console);

// internal: the common records, inline where the reader hands them over,
// and an out-of-line path for every record. Most records are read with
// more than 150 bytes behind them and end within 64 bytes; the rest (the
// end of the data, lines without a line end in their first 64 bytes, with
// their notices) take the out-of-line path, and so do the notices of a
// change of the log format.
namespace caller_log_internal {

/// Every record, in every case: the out-of-line path.
RecordResult parseAnyRecord(unsigned char* record, int64_t available,
                            int64_t recordNumber, TallyStore& store,
                            std::FILE* console);

/// Writes the notice of a change to `format` and makes it the log format;
/// false when memory runs out for an earlier download first.
bool changeLogFormat(TallyStore& store, std::FILE* console,
                     int64_t recordNumber, LogFormat format);

inline constexpr int64_t kLineScanBytes = 150;  // the reader's look-ahead
inline constexpr int64_t kRecordBytes = 64;     // the longest record
inline constexpr int64_t kCutColumn = 30;       // where fixed and overlong end

inline constexpr uint64_t kOnes = 0x0101010101010101u;
inline constexpr uint64_t kHighBits = 0x8080808080808080u;
inline constexpr uint64_t kBlanks = 0x2020202020202020u;
inline constexpr uint64_t kLineFeeds = 0x0a0a0a0a0a0a0a0au;
inline constexpr bool kLittleEndian =
    std::endian::native == std::endian::little;

// Eight bytes as one word. What the tests on it find does not depend on
// the byte order; some searches only find it faster on little endian.
inline uint64_t loadWord(const unsigned char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The word of the first `count` bytes of `text` (at most 8), the other
// bytes zero, as loadWord would read them.
template <size_t N>
constexpr uint64_t wordOf(const char (&text)[N], size_t count = 8) {
  std::array<unsigned char, 8> bytes{};
  for (size_t i = 0; i < count && i + 1 < N; ++i) {
    bytes[i] = static_cast<unsigned char>(text[i]);
  }
  return std::bit_cast<uint64_t>(bytes);
}

// The mask of the first `count` bytes of a word.
constexpr uint64_t leadingBytes(size_t count) {
  std::array<unsigned char, 8> bytes{};
  for (size_t i = 0; i < count; ++i) bytes[i] = 0xff;
  return std::bit_cast<uint64_t>(bytes);
}

// The high bit of every zero byte of the word, and possibly of bytes above
// a zero byte: the lowest byte so marked is always a zero byte.
inline uint64_t zeroBytes(uint64_t word) {
  return (word - kOnes) & ~word & kHighBits;
}

// Offset of the first line feed in columns 0 to 63, or -1. Two words at a
// time: half the tests, and the line ends of a log's short lines fall in
// fewer of the steps, so the exit from the loop goes astray less often.
inline int64_t findLineEnd(const unsigned char* record) {
  for (int64_t at = 0; at < kRecordBytes; at += 16) {
    const uint64_t first = zeroBytes(loadWord(record + at) ^ kLineFeeds);
    const uint64_t second = zeroBytes(loadWord(record + at + 8) ^ kLineFeeds);
    if ((first | second) == 0) continue;
    if constexpr (kLittleEndian) {
      return first != 0 ? at + std::countr_zero(first) / 8
                        : at + 8 + std::countr_zero(second) / 8;
    } else {
      while (record[at] != '\n') ++at;  // the two words hold one
      return at;
    }
  }
  return -1;
}

// Copies the 8 bytes at `from` up to the first zero byte among them into
// the date field and fills the rest of the 8 with zero bytes.
inline void copyDateText(unsigned char* field, const unsigned char* from) {
  uint64_t word = loadWord(from);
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
    const uint64_t first = loadWord(text);
    const uint64_t second = loadWord(text + 8);
    const uint64_t inFirst = zeroBytes(first) | zeroBytes(first ^ kBlanks);
    const uint64_t inSecond = zeroBytes(second) | zeroBytes(second ^ kBlanks);
    // 8 when the first word has none, 16 when neither has.
    at = static_cast<size_t>(std::countr_zero(inFirst)) / 8;
    if (inFirst == 0) at += static_cast<size_t>(std::countr_zero(inSecond)) / 8;
    if (at < 16 || length <= 16) return at < length ? at : length;
    for (; at + 8 <= length; at += 8) {
      const uint64_t word = loadWord(text + at);
      const uint64_t stops = zeroBytes(word) | zeroBytes(word ^ kBlanks);
      if (stops != 0) {
        return at + static_cast<size_t>(std::countr_zero(stops)) / 8;
      }
    }
  }
  while (at < length && text[at] != ' ' && text[at] != 0) ++at;
  return at;
}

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

}  // namespace caller_log_internal

// A record read with more than 150 bytes behind it is a line that ends at
// column 62 or 63 (its 64 bytes are the text, nothing is written), a
// version 10 block (its text ends at column 30, which becomes the
// terminator) or a line that ends at the first line feed of its first 64
// bytes (which, or the control byte after it, becomes the terminator). So
// the text ends at column 64 or at a zero byte, and the tests below may
// read a few bytes past it without a check of the text end: a zero byte
// matches none of theirs. Always inlined: the call and its register saves
// were a tenth of a record's instructions.
[[gnu::always_inline]] inline RecordResult parseCallerRecordInline(
    unsigned char* record, int64_t available, int64_t recordNumber,
    TallyStore& store, std::FILE* console) {
  namespace in = caller_log_internal;
  if (available <= in::kLineScanBytes) {
    return in::parseAnyRecord(record, available, recordNumber, store, console);
  }
  int64_t length = in::kRecordBytes;
  int64_t textEnd = in::kRecordBytes;
  if (record[62] == '\n' || record[63] == '\n') {
    // Such a line also ends the version 10 blocks.
    if (store.recordLayout != RecordLayout::LineRecords) {
      store.recordLayout = RecordLayout::LineRecords;
    }
  } else if (store.recordLayout == RecordLayout::FixedRecords) {
    // A 64-byte block, read up to column 30, which becomes its terminator.
    textEnd = in::kCutColumn;
    record[textEnd] = 0;
  } else {
    const int64_t at = in::findLineEnd(record);
    // Overlong: notices and the cut at column 30, out of line.
    if (at < 0) {
      return in::parseAnyRecord(record, available, recordNumber, store,
                                console);
    }
    const unsigned char next = record[at + 1];
    textEnd = at + static_cast<int64_t>(next < 0x20 || next >= 0x80);
    record[textEnd] = 0;
    length = textEnd + 1;
  }
  const RecordResult done{length, RecordStop::None};

  // A date line "mm-dd-yy ..." or a time line "hh:mm  mm-dd-yy". A text
  // shorter than 3 bytes has a zero byte among its first three.
  const unsigned char kind = record[2];
  if (kind == ':' || kind == '-') {
    if (record[0] == 0 || record[1] == 0) return done;
    const bool timeLine = kind == ':';
    const bool version12 = store.logFormat == LogFormat::Version12;
    if (timeLine == version12 &&
        !in::changeLogFormat(
            store, console, recordNumber,
            timeLine ? LogFormat::Version11 : LogFormat::Version12)) {
      return {0, RecordStop::OutOfMemory};
    }
    // The time line's date starts at column 7: a shorter text has none.
    const unsigned char* date =
        record + std::min<int64_t>(timeLine ? 7 : 0, textEnd);
    DateRange& dates = store.dates;
    if (dates.firstDate[0] == 0) in::copyDateText(dates.firstDate, date);
    in::copyDateText(dates.lastDate, date);
    return done;
  }

  // A transfer line: the marker at columns 6 to 8, no zero byte in columns
  // 0 to 7 (so the text is longer than 8 bytes: a zero byte at column 8
  // is no closing bracket), the transfer text from column 10.
  const bool marked = in::isTransferMarker(in::markerAt(record));
  const bool noZeroByte = in::zeroBytes(in::loadWord(record)) == 0;
  if (!(marked & noZeroByte)) {
    return done;
  }
  // A zero byte at column 9 leaves the transfer text empty.
  const int64_t from = record[9] != 0 ? 10 : textEnd;
  unsigned char* text = record + from;
  const auto textLength = static_cast<size_t>(textEnd - from);

  if (textLength >= 8 && in::loadWord(text) == in::wordOf(in::kMenuSelection)) {
    return done;
  }

  // The file name is the text before the first blank, which becomes its
  // terminator; no blank before the text end leaves no result text.
  const bool upload = record[7] == 'U';
  const size_t nameLength = in::findNameEnd(text, textLength);
  bool success = true;
  if (nameLength < textLength && text[nameLength] != 0) {
    text[nameLength] = 0;
    const unsigned char* result = text + nameLength + 1;
    const size_t resultLength = textLength - nameLength - 1;
    const uint64_t head = in::loadWord(result);
    if (resultLength >= in::kCompletedBytes &&
        head == in::wordOf(in::kCompleted) &&
        in::loadWord(result + 7) == in::wordOf("ed using")) {
      // The letter is the second byte after the phrase; the first is
      // skipped but, as part of the text, must not end it.
      if (resultLength > in::kProtocolIndex &&
          result[in::kProtocolIndex - 1] != 0) {
        countProtocol(store, upload ? Direction::Upload : Direction::Download,
                      result[in::kProtocolIndex]);
      }
    } else if (resultLength >= in::kAbortedBytes &&
               (head & in::leadingBytes(in::kAbortedBytes)) ==
                   in::wordOf(in::kAborted, in::kAbortedBytes)) {
      success = false;
    }
  }

  TransferCounts& transfers = store.transfers;
  if (upload) {
    ++transfers.uploadsAttempted;
    transfers.uploadsSuccessful += static_cast<uint64_t>(success);
    return done;
  }
  ++transfers.downloadsAttempted;
  if (!success) return done;
  ++transfers.downloadsSuccessful;
  if (!countDownload(store, text, nameLength)) {
    return {0, RecordStop::OutOfMemory};
  }
  return done;
}

}  // namespace zolven
