/*
 * Closing a stream folds every failure into one answer, and the two append functions let the
 * report writers fill a string's own storage.
 */
#include "report_text_support.h"

#include <cstdio>

#include "report/html_text.h"
#include "report/json_text.h"

namespace zolven {

bool closeReportStream(ReportStream& stream) {
  flushReportStream(stream);
  // The file is closed even after a failed flush, and an error from fclose counts too.
  if (std::fclose(stream.file) != 0) stream.failed = true;
  stream.file = nullptr;
  return !stream.failed;
}

void appendJsonString(std::string& out, const unsigned char* bytes,
                      size_t length) {
  const size_t start = out.size();
  // Room is made before writing, then the string is cut back to where the writer ended.
  out.resize(start + jsonStringRoom(length));
  const char* const end = writeJsonString(out.data() + start, bytes, length);
  out.resize(static_cast<size_t>(end - out.data()));
}

void appendHtmlText(std::string& out, const unsigned char* bytes,
                    size_t length) {
  const size_t start = out.size();
  out.resize(start + htmlTextRoom(length));
  const char* const end = writeHtmlText(out.data() + start, bytes, length);
  out.resize(static_cast<size_t>(end - out.data()));
}

}  // namespace zolven
