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

/// Writes the uploaded files' section, when the run kept their names: each
/// name once, in the order first uploaded, with its successful uploads and
/// the date of the first; a line that says so when none was uploaded.
void writeHtmlUploads(HtmlText& page, const TallyStore& store);

}  // namespace zolven
