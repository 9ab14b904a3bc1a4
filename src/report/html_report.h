// The report as one web page: the figures and the file list of the plain
// report in HTML, names shown as a PC screen shows their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "report/report_stream.h"
#include "tally/tally_store.h"

namespace zolven {

/// Appends `length` code page 437 bytes to `out` as HTML text in UTF-8:
/// each byte as the character a PC screen shows for it (control bytes as
/// their glyphs), and & < > " ' as character references.
void appendHtmlText(std::string& out, const unsigned char* bytes,
                    size_t length);

/// Writes the whole report as one self-contained HTML page, LF line ends
/// on every platform; files below `minimumCount` are not listed.
void writeHtmlReport(ReportStream& stream, const TallyStore& store,
                     int16_t minimumCount);

}  // namespace zolven
