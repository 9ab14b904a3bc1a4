// The graphic report: the same statistics with ANSI colours and a framed
// banner, for showing on callers' terminals.
#pragma once

#include <cstdint>

#include "report/report_choice.h"
#include "report/report_stream.h"
#include "tally/tally_store.h"

namespace zolven {

/// Writes the whole graphic report; the choice says which files are listed
/// and whether the uploaded files follow them.
void writeGraphicReport(ReportStream& stream, const TallyStore& store,
                        const ReportChoice& choice);

}  // namespace zolven
