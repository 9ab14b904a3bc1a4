// The caller log's records in rows, the way the reader takes them
// mid-window: a row's records are measured first and their transfer lines
// tallied after, so that no branch waits on the test for a transfer line,
// which the processor mispredicts most in a log where any kind of line
// follows any other. The rules are record_length.h's and
// caller_log_rules.h's, the same the record-by-record parser calls.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstdio>

#include "intake/caller_log_rules.h"
#include "intake/file_reading.h"
#include "intake/record.h"
#include "intake/record_length.h"
#include "tally/tally_store.h"

namespace zolven::caller_log_internal {

// The most records of a row: enough that the one mispredicted exit of its
// tally loop is shared by many records, even in a log of long calls of
// transfer lines, few enough that the places of its transfer lines fit in
// one small array on the stack (1 KiB). A row also ends at a date line,
// which changes what the transfers after it count.
inline constexpr int kRecordsInRow = 128;

// Where a row's transfer line is: its window offset, its text end and its
// place in the row, kept together, so that the loops reach one array.
struct TransferPlace {
  int32_t at;
  int16_t textEnd;
  int16_t row;
};

// Where tallyRecordRows stopped: at `at`, the start of record number
// `recordNumber`; `outOfMemory` when memory ran out for that record.
struct RowsStop {
  int64_t at;
  int64_t recordNumber;
  bool outOfMemory;
};

// Measures and tallies the records from `at` that start before `limit`,
// each with more than 150 bytes up to `dataEnd`, in rows, until `limit`, a
// record whose first 64 bytes do not decide its length (left for the
// record-by-record parser, with its notices). A record's
// measure reads and writes only its own bytes and the layout, which no
// tally changes, so the tallies keep the records' order. Out of line: the
// reader's loop, which calls it once for many rows, stays small.
template <bool kDated>
[[gnu::noinline]] inline RowsStop tallyRecordRows(
    unsigned char* records, int64_t at, int64_t limit,
    [[maybe_unused]] int64_t dataEnd, int64_t recordNumber, TallyStore& store,
    FileReading& reading, std::FILE* console) {
  assert(limit + kLookahead <= dataEnd);
  static_assert(kRecordBytes <= INT16_MAX && kRecordsInRow <= INT16_MAX);
  TransferPlace transfer[kRecordsInRow];
  for (;;) {
    const int64_t rowNumber = recordNumber;
    int transfers = 0;
    int row = 0;
    int64_t dateAt = -1;
    int64_t dateEnd = 0;
    bool unmeasured = false;
    for (; row < kRecordsInRow && at < limit; ++row) {
      unsigned char* const record = records + at;
      const Extent extent = measureMidWindow(record, store);
      if (extent.length == 0) {
        unmeasured = true;
        break;
      }
      const RecordKind kind = recordKind(record, extent.textEnd);
      if (kind == RecordKind::DateLine) {
        dateAt = at;
        dateEnd = extent.textEnd;
        at += extent.length;
        break;
      }
      transfer[transfers] = {static_cast<int32_t>(at),
                             static_cast<int16_t>(extent.textEnd),
                             static_cast<int16_t>(row)};
      transfers += static_cast<int>(kind == RecordKind::TransferLine);
      at += extent.length;
    }
    for (int k = 0; k < transfers; ++k) {
      const TransferPlace place = transfer[k];
      if (!tallyTransfer<kDated>(records + place.at, place.textEnd, store,
                                 reading)) {
        return {place.at, rowNumber + place.row, true};
      }
    }
    recordNumber = rowNumber + row;
    if (dateAt >= 0) {
      if (!tallyDateLine<kDated>(records + dateAt, dateEnd, recordNumber, store,
                                 reading, console)) {
        return {dateAt, recordNumber, true};
      }
      ++recordNumber;
    }
    if (unmeasured || at >= limit) return {at, recordNumber, false};
  }
}

}  // namespace zolven::caller_log_internal
