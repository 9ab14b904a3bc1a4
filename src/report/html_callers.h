// The web page's callers: the calls and callers, the top callers,
// downloaders and uploaders, the calls by hour and weekday as bar charts,
// and the connect speeds.
#pragma once

#include "report/html_text.h"
#include "report/report_choice.h"
#include "tally/tally_store.h"

namespace zolven {

/// Writes the callers' section when the run counted the callers: the
/// lists cut as the plain report cuts them; the hours, weekdays and speeds
/// only when a call was counted.
void writeHtmlCallers(HtmlText& page, const TallyStore& store,
                      const ReportChoice& choice);

}  // namespace zolven
