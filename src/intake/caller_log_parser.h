// Caller-log records of all three board generations: decides each record's
// length and layout, follows the log format, and tallies every transfer.
#pragma once

#include <cstdint>
#include <cstdio>

#include "intake/file_reading.h"
#include "intake/record.h"
#include "tally/tally_store.h"

namespace zolven {

/// Parses the caller-log record at `record` (`available` valid bytes) of the
/// file that `reading` reads, and returns the bytes it occupies, 1 to 64.
/// Writes only inside the record. The counts of its downloads are complete
/// after completeCounts.
RecordResult parseCallerRecord(unsigned char* record, int64_t available,
                               int64_t recordNumber, TallyStore& store,
                               FileReading& reading, std::FILE* console);

}  // namespace zolven
