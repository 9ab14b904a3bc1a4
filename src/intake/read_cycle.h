// The read cycle: fill the window behind the carried bytes, hand over every
// record that has more than 150 bytes behind it, carry the rest, and at the
// end of the file hand over what is left. A file is read in large blocks,
// the window a view over them.
#pragma once

#include <cassert>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "intake/caller_file_reader.h"
#include "intake/caller_log_rows.h"
#include "intake/caller_record_watch.h"
#include "intake/file_reading.h"
#include "intake/record.h"
#include "platform/input_file.h"
#include "tally/tally_store.h"

// internal: the reader's cycle and its parts, one template for every way of
// taking records, so that a parser given as a function object is inlined
// in the hot loop.
namespace zolven::read_cycle_internal {

// The percentage row. Entries are multiples of 5 shown once a cycle ends at
// or past the next threshold; the row's 100% comes from the end of reading.
struct Progress {
  int64_t fileLength;     // taken once, at open; the base of every entry
  int64_t nextThreshold;  // position at which the next entry is due

  void afterCycle(int64_t position, std::FILE* console) {
    // A length of 0 or less (empty when opened, or unknown) shows nothing.
    if (fileLength <= 0) return;
    // At or past the length taken at open (a log still being written) the
    // row waits for its 100%: no entry reaches 100 before it.
    if (position < nextThreshold || position >= fileLength) return;
    const int64_t percent = position * 20 / fileLength * 5;
    std::fprintf(console, "%" PRId64 "%% ", percent);
    nextThreshold =
        percent >= 95 ? fileLength + 1 : (percent + 5) * fileLength / 100;
  }
};

// A source of known length is read in large blocks, which cost far fewer
// reads than windows do. A source of unknown length (a pipe, a file whose
// length reads as 0) is read a window at a time, as much as the window
// asks for, so that what each read hands over stays what it always was.
//
// The bytes read and not yet handed over: the window's start within them,
// and their end. The window's carried bytes come first, the bytes behind
// them are already read for the next window.
struct ReadBuffer {
  unsigned char* bytes;
  int64_t capacity;    // kWindowBytes, or room for a window and a block
  int64_t start = 0;   // of the window
  int64_t end = 0;     // of the bytes read
  bool ahead = false;  // reads ask for a whole block, not one window
};

// Where the read cycle stands, from one window to the next.
struct ReadCursor {
  int64_t carried = 0;       // bytes carried to the front of the window
  int64_t recordNumber = 0;  // of the next record, within the file
  int64_t position = 0;      // bytes read so far, the carried ones included
  bool filled = false;       // the last read gave all the bytes asked for
};

// Fills the window behind the carried bytes; answers the bytes added, 0 at
// the end of the data, or -1 when the read failed. The end: the position
// has reached the file's current length, or that length cannot be taken; a
// source of unknown length runs to a read of 0. After a read that filled
// the window the length is not taken: the next read answers the same
// question, with 0 at the end, and saves a query of the file's length for
// every window of a long file. A window gives what one read of the bytes
// it lacks gives from a file that only grows: all of them, or all up to
// the file's end; bytes already read ahead count as read.
inline int64_t readBehindCarried(InputSource& source, bool lengthKnown,
                                 ReadBuffer& buffer, ReadCursor& cursor) {
  if (lengthKnown && !cursor.filled) {
    const int64_t current = source.length();
    if (current < 0 || cursor.position == current) return 0;
  }
  const int64_t wanted = kWindowBytes - cursor.carried;
  int64_t behind = buffer.end - buffer.start - cursor.carried;
  if (behind < wanted) {
    // The bytes kept, fewer than a window, go to the front, and the read
    // fills what follows them.
    const int64_t kept = buffer.end - buffer.start;
    std::memmove(buffer.bytes, buffer.bytes + buffer.start,
                 static_cast<size_t>(kept));
    buffer.start = 0;
    buffer.end = kept;
    const int64_t asked = buffer.ahead ? kReadBlockBytes : wanted - behind;
    assert(kept + asked <= buffer.capacity);
    const int64_t got = source.read(buffer.bytes + kept, asked);
    // A failure with bytes read ahead hands those over first; the next
    // read meets it again.
    if (got < 0 && behind == 0) return -1;
    if (got > 0) buffer.end += got;
    behind = buffer.end - cursor.carried;
  }
  const int64_t given = behind < wanted ? behind : wanted;
  cursor.filled = given == wanted;
  cursor.position += given;
  return given;
}

// How the hand-over step takes the records mid-window: one at a time, or
// in the parser's rows (its tallyRows), with the records that the rows
// cannot measure one at a time.
enum class Taking { OneByOne, InRows };

// The hand-over step: gives the parser every record of the window at
// `records` that starts before `limit`, each with the bytes up to `dataEnd`
// available and the file's reading, then counts the downloads still waiting, so
// that memory running out for one of them ends the run before the progress row
// shows more. Answers where the next record starts; or -1 when a record
// stopped the run, and `outcome` tells why. The loop's state is kept in
// locals, which the calls it makes cannot change, so that it stays in
// registers from one record to the next.
template <typename Parse, Taking kTaking>
struct RecordHandOver {
  Parse parse;
  TallyStore& store;
  FileReading& reading;
  std::FILE* console;
  int64_t& recordNumber;  // of the next record, within the file
  ReadOutcome& outcome;

  int64_t operator()(unsigned char* const records, int64_t limit,
                     int64_t dataEnd) const {
    TallyStore& tallies = store;
    FileReading& file = reading;
    std::FILE* const notices = console;
    int64_t number = recordNumber;
    int64_t at = 0;
    while (at < limit) {
      if constexpr (kTaking == Taking::InRows) {
        // The rows stop only at the limit or at a record that they cannot
        // measure, which the parser then takes alone.
        if (limit + kLookahead <= dataEnd) {
          const caller_log_internal::RowsStop rows = parse.tallyRows(
              records, at, limit, dataEnd, number, tallies, file, notices);
          at = rows.at;
          number = rows.recordNumber;
          if (rows.outOfMemory) {
            completeCounts(store);
            outcome = {ReadStatus::Stopped, RecordStop::OutOfMemory, number};
            return -1;
          }
          if (at >= limit) break;
        }
      }
      const RecordResult result =
          parse(records + at, dataEnd - at, number, tallies, file, notices);
      if (result.stop != RecordStop::None) {
        // Memory running out for an earlier record's download comes first.
        const RecordStop stop =
            completeCounts(store) ? result.stop : RecordStop::OutOfMemory;
        outcome = {ReadStatus::Stopped, stop, number};
        return -1;
      }
      // A record of 0 bytes would never end the loop.
      assert(result.consumed >= 1 && result.consumed <= dataEnd - at);
      at += result.consumed;
      ++number;
    }
    recordNumber = number;
    if (!countWaitingDownloads(store)) {
      outcome = {ReadStatus::Stopped, RecordStop::OutOfMemory, number};
      return -1;
    }
    return at;
  }
};

// The read cycle: fills the window, hands over every record with more than
// 150 bytes behind it, carries the rest into the next window, and at the
// end of the data hands over what is left. The file's reading begins before its
// first record and ends once after its last; a file that stops the run is not
// ended.
template <Taking kTaking, typename Parse>
ReadOutcome readWith(InputSource& source, const std::string& name,
                     TallyStore& store, unsigned char* window,
                     std::FILE* console, Parse parse) {
  const int64_t fileLength = source.length();
  // A file whose length reads as 0 may still have content (/proc, /sys): it
  // is read like a pipe, to a read of 0 bytes. An empty file ends there.
  const bool lengthKnown = fileLength > 0;
  // A quiet run's row has no length to take its entries from.
  Progress progress{store.quiet ? 0 : fileLength, fileLength / 20};

  if (!store.quiet) {
    std::fprintf(console,
                 "\n%s: Percentage of file processed -------------->\n",
                 name.c_str());
  }

  // Without memory for a block the file is read a window at a time.
  const std::unique_ptr<unsigned char[]> block(
      lengthKnown
          ? new (std::nothrow) unsigned char[kReadBlockBytes + kWindowBytes]
          : nullptr);
  ReadBuffer buffer =
      block ? ReadBuffer{block.get(), kReadBlockBytes + kWindowBytes}
            : ReadBuffer{window, kWindowBytes};
  buffer.ahead = block != nullptr;

  ReadCursor cursor;
  ReadOutcome outcome;
  const CallerRecordWatch watch(store);
  FileReading reading = beginFileReading(store);
  const RecordHandOver<Parse, kTaking> handOver{
      parse, store, reading, console, cursor.recordNumber, outcome};
  for (;;) {
    const int64_t got = readBehindCarried(source, lengthKnown, buffer, cursor);
    if (got < 0) return {ReadStatus::ReadFailed, RecordStop::None, 0};
    if (got == 0) break;
    const int64_t dataEnd = cursor.carried + got;
    // Records are handed over only while more than 150 bytes follow them.
    const int64_t parsed =
        handOver(buffer.bytes + buffer.start, dataEnd - kLookahead, dataEnd);
    if (parsed < 0) return outcome;
    cursor.carried = dataEnd - parsed;
    buffer.start += parsed;
    progress.afterCycle(cursor.position, console);
  }

  if (handOver(buffer.bytes + buffer.start, cursor.carried, cursor.carried) <
      0) {
    return outcome;
  }
  const bool noCallerRecord = watch.foundNone(reading, cursor.position);
  if (!endFileReading(reading, store)) {
    return {ReadStatus::Stopped, RecordStop::OutOfMemory, cursor.recordNumber};
  }
  if (!store.quiet) std::fputs("100%\n", console);
  if (noCallerRecord) writeNoCallerRecordNotice(console, name, store.quiet);
  return outcome;
}

}  // namespace zolven::read_cycle_internal
