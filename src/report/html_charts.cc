// The protocol shares and the month history of the web page: a table a
// chart, each bar an empty cell that the style fills, its value as text.
#include "report/html_charts.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "report/html_markup.h"
#include "report/number_text.h"
#include "report/report_format.h"

namespace zolven {
namespace {

// One direction's letters with a count, in letter order, each with the
// plain report's share of the direction's successful transfers.
void writeProtocolTable(HtmlText& page, const TallyStore& store,
                        Direction direction) {
  const int row = static_cast<int>(direction);
  if (direction == Direction::Download) {
    openTable(page, "protocols bars", "download-protocols",
              "Download protocol");
  } else {
    openTable(page, "protocols bars", "upload-protocols", "Upload protocol");
  }
  columnHeads(page, {"Letter", "Transfers", "Share", kBarHead});
  openBody(page);
  bool any = false;
  for (int letter = 0; letter < kProtocolLetters; ++letter) {
    const uint64_t count = store.protocols[row][letter];
    if (count == 0) continue;
    any = true;
    const float share = protocolShare(store, direction, letter);
    const std::string shareText = formatFixed(share, 1);
    const char letterText[2] = {static_cast<char>('A' + letter), '\0'};
    openRow(page, letterText);
    figureCell(page, count);
    percentCell(page, shareText);
    // A share above 100 % (more letters than successes) fills the bar.
    barCell(page, share > 100 ? std::string("100") : shareText);
    closeRow(page);
  }
  if (!any) noteRow(page, 4, "No transfer named a protocol.");
  closeTable(page);
}

}  // namespace

int htmlBarPercent(double value, double longest) {
  if (!(value > 0) || !(longest > 0)) return 0;
  const double percent = std::floor(value * 100.0 / longest + 0.5);
  return percent >= 100 ? 100 : static_cast<int>(percent);
}

void writeHtmlProtocols(HtmlText& page, const TallyStore& store) {
  openSection(page, "protocols", "Protocols");
  writeProtocolTable(page, store, Direction::Download);
  if (!reportsTotalsOnly(store)) {
    writeProtocolTable(page, store, Direction::Upload);
  }
  closeSection(page);
}

// The downloads of each month with a bar of the successful ones against
// the busiest month's, and a caller log's uploads in a table of their own:
// each table narrow enough for a phone. A download list's months count its
// downloads as successful, so they show those alone.
void writeHtmlMonths(HtmlText& page, const TallyStore& store) {
  if (store.months.empty()) return;
  const bool downloadList = reportsTotalsOnly(store);
  uint64_t busiest = 0;
  for (const auto& [key, month] : store.months) {
    if (month.transfers.downloadsSuccessful > busiest) {
      busiest = month.transfers.downloadsSuccessful;
    }
  }
  openSection(page, "months", "Activity by month");
  openTable(page, "months bars", "month-table", "Downloads per month");
  if (downloadList) {
    columnHeads(page, {"Month", "Downloads", kBarHead});
  } else {
    columnHeads(page, {"Month", "Attempted", "Successful", kBarHead});
  }
  openBody(page);
  for (const auto& [key, month] : store.months) {
    const TransferCounts& t = month.transfers;
    openRow(page, isoMonth(month));
    if (!downloadList) figureCell(page, t.downloadsAttempted);
    figureCell(page, t.downloadsSuccessful);
    // A month without a successful download has no bar at all; every
    // other one at least a sliver, however small its share.
    if (t.downloadsSuccessful == 0) {
      noBarCell(page);
    } else {
      barCell(page, htmlBarPercent(static_cast<double>(t.downloadsSuccessful),
                                   static_cast<double>(busiest)));
    }
    closeRow(page);
  }
  closeTable(page);
  if (!downloadList) {
    openTable(page, "months", "month-uploads", "Uploads per month");
    columnHeads(page, {"Month", "Attempted", "Successful"});
    openBody(page);
    for (const auto& [key, month] : store.months) {
      openRow(page, isoMonth(month));
      figureCell(page, month.transfers.uploadsAttempted);
      figureCell(page, month.transfers.uploadsSuccessful);
      closeRow(page);
    }
    closeTable(page);
  }
  closeSection(page);
}

}  // namespace zolven
