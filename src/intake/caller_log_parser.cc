// The out-of-line part of reading a caller-log record (caller_log_rules.h):
// records near the end of the data, overlong lines, the format notices.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <optional>

#include "intake/caller_log_rules.h"
#include "intake/record_length.h"
#include "tally/calendar_order.h"
#include "tally/upload_table.h"

namespace zolven {
namespace caller_log_internal {
namespace {

const char kFixedLayoutNotice[] = "Processing PC-board version 10 format:";
const char kLineTooLongNotice[] = "Warning - format error (line too long)";
const char kVersion11Notice[] =
    "Processing PC-board version 10.0 or 11.x format:";
const char kVersion12Notice[] = "Processing PC-board version 12.0 format:";

// A record measured by the out-of-line path, or memory that ran out for an
// earlier record's download before one of its notices.
struct Measured {
  Extent extent;
  bool outOfMemory = false;
};

constexpr Measured kOutOfMemory{{0, 0}, true};

// What a notice tells: the format that the records from here on have,
// which a quiet run keeps to itself, or a fault in the log.
enum class Notice { Format, Warning };

// Writes a notice of this record once the downloads before it are counted,
// so that memory running out for one of them ends the run before the
// notice, where it ran out. False then.
bool writeNotice(TallyStore& store, std::FILE* console, int64_t recordNumber,
                 const char* notice, Notice kind) {
  if (!countWaitingDownloads(store)) return false;
  assert(!downloadsWait(store));
  if (kind == Notice::Warning || !store.quiet) {
    writeRecordNotice(console, recordNumber, notice, store.quiet);
  }
  return true;
}

// Decides the record's length from the bytes as they stand, switching the
// record layout when the data shows the other one, for any number of bytes
// behind the record, with the notices of a line without a line end in its
// first 64 bytes.
Measured measureRecord(unsigned char* record, int64_t available,
                       int64_t recordNumber, TallyStore& store,
                       std::FILE* console) {
  const Extent start = measureRecordStart(record, available, store);
  if (start.length != 0) return {start};
  switch (longLine(record, available)) {
    case LongLine::EndsTheData:
      return {{available, available}};
    case LongLine::StartsFixedRecords:
      if (!writeNotice(store, console, recordNumber, kFixedLayoutNotice,
                       Notice::Format)) {
        return kOutOfMemory;
      }
      store.recordLayout = RecordLayout::FixedRecords;
      return {cutAtColumn30(record, available)};
    case LongLine::Overlong:
      break;
  }
  // The rest of the overlong line comes as the next record.
  if (!writeNotice(store, console, recordNumber, kLineTooLongNotice,
                   Notice::Warning)) {
    return kOutOfMemory;
  }
  return {cutAtColumn30(record, available)};
}

// tallyRecord as the store's dates ask.
bool tallyAnyRecord(unsigned char* record, int64_t textEnd,
                    int64_t recordNumber, TallyStore& store,
                    FileReading& reading, std::FILE* console) {
  if (store.dating.wanted) {
    return tallyRecord<true>(record, textEnd, recordNumber, store, reading,
                             console);
  }
  return tallyRecord<false>(record, textEnd, recordNumber, store, reading,
                            console);
}

}  // namespace

bool tallyDatedDate(TallyStore& store, FileReading& reading, uint64_t word) {
  unsigned char text[9] = {};
  std::memcpy(text, &word, 8);
  const size_t length = std::strlen(reinterpret_cast<const char*>(text));
  if (!enterDate(reading, store, readRecordDate(text, length))) return false;
  reading.dateText = word;
  if (reading.counting) {
    DateRange& dates = store.dates;
    if (dates.firstDate[0] == 0) std::memcpy(dates.firstDate, text, 8);
    std::memcpy(dates.lastDate, text, 8);
    if (dates.byCalendar) watchSpanDate(dates, text);
  }
  return true;
}

bool changeGeneration(TallyStore& store, std::FILE* console,
                      int64_t recordNumber, LogGeneration generation) {
  const char* const notice = generation == LogGeneration::Version12
                                 ? kVersion12Notice
                                 : kVersion11Notice;
  if (!writeNotice(store, console, recordNumber, notice, Notice::Format)) {
    return false;
  }
  store.generation = generation;
  return true;
}

RecordResult parseAnyRecord(unsigned char* record, int64_t available,
                            int64_t recordNumber, TallyStore& store,
                            FileReading& reading, std::FILE* console) {
  assert(record != nullptr && available >= 1);
  const Measured measured =
      measureRecord(record, available, recordNumber, store, console);
  if (measured.outOfMemory) return {0, RecordStop::OutOfMemory};
  const Extent extent = measured.extent;
  const RecordResult done{extent.length, RecordStop::None};
  if (available > kLookahead) {
    if (!tallyAnyRecord(record, extent.textEnd, recordNumber, store, reading,
                        console)) {
      return {0, RecordStop::OutOfMemory};
    }
    return done;
  }

  // Near the end of the data the rules read a copy with zero bytes behind
  // its text, and what they wrote goes back.
  unsigned char copy[kRecordBytes + kTextReadAhead] = {};
  const auto length = static_cast<size_t>(extent.length);
  std::memcpy(copy, record, length);
  if (!tallyAnyRecord(copy, extent.textEnd, recordNumber, store, reading,
                      console)) {
    return {0, RecordStop::OutOfMemory};
  }
  std::memcpy(record, copy, length);
  return done;
}

}  // namespace caller_log_internal

}  // namespace zolven
