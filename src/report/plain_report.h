// The plain report: banner, statistics block, the popular-file list in
// groups of equal download counts, and the closing.
#pragma once

#include <cstdint>

#include "report/report_stream.h"
#include "tally/tally_store.h"

namespace zolven {

/// Writes the whole plain report; files below `minimumCount` are not listed.
void writePlainReport(ReportStream& stream, const TallyStore& store,
                      int16_t minimumCount);

}  // namespace zolven
