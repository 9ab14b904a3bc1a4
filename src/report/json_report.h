// The report as one JSON document, for programs: the figures and the file
// list of the plain report, names turned from code page 437 into UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "report/report_stream.h"
#include "tally/tally_store.h"

namespace zolven {

/// Appends `length` code page 437 bytes to `out` as a quoted JSON string in
/// UTF-8; '"', '\' and the control bytes 0x00-0x1F and 0x7F are escaped.
void appendJsonString(std::string& out, const unsigned char* bytes,
                      size_t length);

/// Writes the whole report as JSON, LF line ends on every platform; files
/// below `minimumCount` are not listed.
void writeJsonReport(ReportStream& stream, const TallyStore& store,
                     int16_t minimumCount);

}  // namespace zolven
