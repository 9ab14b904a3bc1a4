// The graphic report: the same statistics with ANSI colours and a framed
// banner, for showing on callers' terminals.
#pragma once

#include <cstdint>

#include "report/report_stream.h"
#include "tally/tally_store.h"

namespace zolven {

/// Writes the whole graphic report; files below `minimumCount` are not
/// listed.
void writeGraphicReport(ReportStream& stream, const TallyStore& store,
                        int16_t minimumCount);

}  // namespace zolven
