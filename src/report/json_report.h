// The report as one JSON document, for programs: the figures and the file
// list of the plain report and the uploaded files, names turned from code
// page 437 into UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "report/report_choice.h"
#include "report/report_stream.h"
#include "tally/tally_store.h"

namespace zolven {

/// Writes the whole report as JSON, LF line ends on every platform: the
/// files the choice lists, and always every uploaded file the store holds.
void writeJsonReport(ReportStream& stream, const TallyStore& store,
                     const ReportChoice& choice);

}  // namespace zolven
