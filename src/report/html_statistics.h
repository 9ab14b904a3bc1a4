// The web page's statistics: a caller log's dates, transfers, file count and
// ratio, or a download list's totals, and the period of /F and /T.
#pragma once

#include "report/html_text.h"
#include "tally/tally_store.h"

namespace zolven {

/// Writes the statistics section, in the colours of the graphic report's
/// frame, with the same figures and rounding as the plain report.
void writeHtmlStatistics(HtmlText& page, const TallyStore& store);

}  // namespace zolven
