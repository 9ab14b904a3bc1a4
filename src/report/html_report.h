// The report as one web page: the figures and the file list of the plain
// report in HTML, names shown as a PC screen shows their bytes.
#pragma once

#include <cstdint>

#include "report/html_text.h"  // writeHtmlText, the text of a name
#include "report/report_choice.h"
#include "report/report_stream.h"
#include "tally/tally_store.h"

namespace zolven {

/// Writes the whole report as one self-contained HTML page, LF line ends
/// on every platform; the choice says which files are listed.
void writeHtmlReport(ReportStream& stream, const TallyStore& store,
                     const ReportChoice& choice);

}  // namespace zolven
