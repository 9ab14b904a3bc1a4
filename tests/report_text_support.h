// Report texts as the tests take them: a stream closed with its file, and
// a name's JSON or HTML text appended to a string to compare.
#pragma once

#include <cstddef>
#include <string>

#include "report/report_stream.h"

namespace zolven {

/// Flushes the stream and closes its file; false if anything failed.
bool closeReportStream(ReportStream& stream);

/// writeJsonString appended to `out`.
void appendJsonString(std::string& out, const unsigned char* bytes,
                      size_t length);

/// writeHtmlText appended to `out`.
void appendHtmlText(std::string& out, const unsigned char* bytes,
                    size_t length);

}  // namespace zolven
