// The plain report: banner, statistics block, the popular-file list in
// groups of equal download counts, the uploaded files when asked, and the
// closing.
#pragma once

#include <cstdint>

#include "report/report_choice.h"
#include "report/report_stream.h"
#include "tally/tally_store.h"

namespace zolven {

/// Writes the whole plain report; the choice says which files are listed
/// and whether the uploaded files follow them.
void writePlainReport(ReportStream& stream, const TallyStore& store,
                      const ReportChoice& choice);

}  // namespace zolven
