// The web page's popular files: the plain report's list as a table of rank,
// name, count and a bar scaled to the most downloaded file.
#pragma once

#include <cstdint>

#include "report/html_text.h"
#include "report/report_choice.h"
#include "tally/tally_store.h"

namespace zolven {

/// Writes the file section: the files the plain report lists, in its
/// order; the choice says which files are listed.
void writeHtmlFiles(HtmlText& page, const TallyStore& store,
                    const ReportChoice& choice);

}  // namespace zolven
