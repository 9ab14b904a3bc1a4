// The web page: one HTML file with its style inline and nothing fetched,
// the plain report's statistics, protocol shares, months and file list.
#include "report/html_report.h"

#include "report/html_callers.h"
#include "report/html_charts.h"
#include "report/html_files.h"
#include "report/html_head.h"
#include "report/html_statistics.h"
#include "report/html_text.h"

namespace zolven {

void writeHtmlReport(ReportStream& stream, const TallyStore& store,
                     const ReportChoice& choice) {
  HtmlText page(stream);
  writeHtmlHead(page, store, choice);
  writeHtmlStatistics(page, store);
  writeHtmlProtocols(page, store);
  writeHtmlMonths(page, store);
  writeHtmlFiles(page, store, choice);
  writeHtmlUploads(page, store);
  writeHtmlCallers(page, store, choice);
  writeHtmlEnd(page, choice);
}

}  // namespace zolven
