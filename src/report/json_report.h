// The report as one JSON document, for programs: the figures and the file
// list of the plain report, names turned from code page 437 into UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "report/report_stream.h"
#include "tally/tally_store.h"

namespace zolven {

/// Writes the whole report as JSON, LF line ends on every platform; files
/// below `minimumCount` are not listed.
void writeJsonReport(ReportStream& stream, const TallyStore& store,
                     int16_t minimumCount);

}  // namespace zolven
