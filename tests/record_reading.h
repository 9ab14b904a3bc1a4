// The two record parsers as plain functions, and the read cycle taking the
// records one at a time with any parser: what the reader's inlined paths are
// held to.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "intake/caller_file_reader.h"
#include "intake/file_reading.h"
#include "intake/record.h"
#include "platform/input_file.h"
#include "tally/tally_store.h"

namespace zolven {

/// Parses the caller-log record at `record` (`available` valid bytes) of the
/// file that `reading` reads, and returns the bytes it occupies, 1 to 64.
/// Writes only inside the record. The counts of its downloads are complete
/// after completeCounts.
RecordResult parseCallerRecord(unsigned char* record, int64_t available,
                               int64_t recordNumber, TallyStore& store,
                               FileReading& reading, std::FILE* console);

/// Parses the download-list line at `record` of the file that `reading`
/// reads; stops the run with LineTooLong for a line longer than its kind
/// allows (63 bytes, or 150 for a transfer summary). The counts of its
/// downloads are complete after completeCounts.
RecordResult parseDownloadRecord(unsigned char* record, int64_t available,
                                 int64_t recordNumber, TallyStore& store,
                                 FileReading& reading, std::FILE* console);

/// Reads an opened source as readInputInline does, but hands every record
/// to `parser` alone; `name` is what the progress header shows. With
/// parseCallerRecord or parseDownloadRecord it gives what readInputInline
/// gives.
ReadOutcome readInput(InputSource& source, const std::string& name,
                      TallyStore& store, unsigned char* window,
                      std::FILE* console, RecordParser parser);

}  // namespace zolven
