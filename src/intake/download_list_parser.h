// Download-list lines: a file name, optionally a comma and a protocol
// letter; every line is one successful download.
#pragma once

#include <cstdint>
#include <cstdio>

#include "intake/record.h"
#include "tally/tally_store.h"

namespace zolven {

/// Parses the download-list line at `record`; stops the run with
/// LineTooLong for a line of more than 63 bytes.
RecordResult parseDownloadRecord(unsigned char* record, int64_t available,
                                 int64_t recordNumber, TallyStore& store,
                                 std::FILE* console);

}  // namespace zolven
