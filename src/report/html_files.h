// The web page's popular files: the plain report's list as a table of rank,
// name, count and a bar scaled to the most downloaded file.
#pragma once

#include <cstdint>

#include "report/html_text.h"
#include "tally/tally_store.h"

namespace zolven {

/// Writes the file section: the files the plain report lists, in its
/// order; files below `minimumCount` are not listed.
void writeHtmlFiles(HtmlText& page, const TallyStore& store,
                    int16_t minimumCount);

}  // namespace zolven
