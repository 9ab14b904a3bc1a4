// The protocol shares and the month history of the web page: a table a
// chart, each bar an empty cell that the style fills, its value as text.
#include "report/html_charts.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "report/number_text.h"
#include "report/report_format.h"

namespace zolven {
namespace {

// The protocol shares: letter, count and percentage as text, then the bar.
const char kProtocolsOpen[] =
    "<section aria-labelledby=\"protocols\">\n"
    "<h2 id=\"protocols\">Protocols</h2>\n";
const char* const kProtocolTableOpen[2] = {
    "<table class=\"protocols bars\" id=\"download-protocols\">\n"
    "<caption>Download protocol</caption>\n",
    "<table class=\"protocols bars\" id=\"upload-protocols\">\n"
    "<caption>Upload protocol</caption>\n",
};
const char kProtocolHead[] =
    "<thead><tr><th scope=\"col\">Letter</th><th scope=\"col\">Transfers</th>"
    "<th scope=\"col\">Share</th><th scope=\"col\"><span class=\"hidden\">"
    "Bar</span></th></tr></thead>\n"
    "<tbody>\n";
const char kProtocolRowLead[] = "<tr><th scope=\"row\">";
// A bar is an empty cell that the style fills to the width --w.
const char kBarCellLead[] = "%</td><td style=\"--w:";
const char kBarCellEnd[] = "%\"></td></tr>\n";
const char kRowHeadEnd[] = "</th><td>";
const char kNoProtocols[] =
    "<tr><td colspan=\"4\">No transfer named a protocol.</td></tr>\n";

// The month history: downloads with a bar of the successful ones, and a
// caller log's uploads in a table of their own, each narrow enough for a
// phone's screen.
const char kMonthsOpen[] =
    "<section aria-labelledby=\"months\">\n"
    "<h2 id=\"months\">Activity by month</h2>\n"
    "<table class=\"months bars\" id=\"month-table\">\n"
    "<caption>Downloads per month</caption>\n";
const char kCallerMonthsHead[] =
    "<thead><tr><th scope=\"col\">Month</th><th scope=\"col\">Attempted</th>"
    "<th scope=\"col\">Successful</th><th scope=\"col\"><span "
    "class=\"hidden\">Bar</span></th></tr></thead>\n"
    "<tbody>\n";
const char kListMonthsHead[] =
    "<thead><tr><th scope=\"col\">Month</th><th scope=\"col\">Downloads</th>"
    "<th scope=\"col\"><span class=\"hidden\">Bar</span></th></tr></thead>\n"
    "<tbody>\n";
const char kUploadMonthsOpen[] =
    "<table class=\"months\" id=\"month-uploads\">\n"
    "<caption>Uploads per month</caption>\n"
    "<thead><tr><th scope=\"col\">Month</th><th scope=\"col\">Attempted</th>"
    "<th scope=\"col\">Successful</th></tr></thead>\n"
    "<tbody>\n";
const char kMonthRowLead[] = "<tr><th scope=\"row\">";
const char kBarLead[] = "</td><td style=\"--w:";
const char kRowEnd[] = "</td></tr>\n";

// One direction's letters with a count, in letter order, each with the
// plain report's share of the direction's successful transfers.
void writeProtocolTable(HtmlText& page, const TallyStore& store,
                        Direction direction) {
  const int row = static_cast<int>(direction);
  page.puts(kProtocolTableOpen[row]);
  page.puts(kProtocolHead);
  bool any = false;
  for (int letter = 0; letter < kProtocolLetters; ++letter) {
    const uint64_t cell = store.protocols[row][letter];
    if (cell == 0) continue;
    any = true;
    const float share = protocolShare(store, direction, letter);
    const std::string shareText = formatFixed(share, 1);
    const char letterText[2] = {static_cast<char>('A' + letter), '\0'};
    page.puts(kProtocolRowLead);
    page.puts(letterText);
    page.puts(kRowHeadEnd);
    page.figure(cell);
    page.puts(kHtmlCellBetween);
    page.puts(groupedFigure(shareText));
    page.puts(kBarCellLead);
    // A share above 100 % (more letters than successes) fills the bar.
    page.puts(share > 100 ? std::string("100") : shareText);
    page.puts(kBarCellEnd);
  }
  if (!any) page.puts(kNoProtocols);
  page.puts(kHtmlTableEnd);
}

}  // namespace

int htmlBarPercent(double value, double longest) {
  if (!(value > 0) || !(longest > 0)) return 0;
  const double percent = std::floor(value * 100.0 / longest + 0.5);
  return percent >= 100 ? 100 : static_cast<int>(percent);
}

void writeHtmlProtocols(HtmlText& page, const TallyStore& store) {
  page.puts(kProtocolsOpen);
  writeProtocolTable(page, store, Direction::Download);
  if (!reportsTotalsOnly(store)) {
    writeProtocolTable(page, store, Direction::Upload);
  }
  page.puts(kHtmlSectionEnd);
}

// A download list's months count its downloads as successful, so they show
// those alone.
void writeHtmlMonths(HtmlText& page, const TallyStore& store) {
  if (store.months.empty()) return;
  const bool downloadList = reportsTotalsOnly(store);
  uint64_t busiest = 0;
  for (const MonthTally& month : store.months) {
    if (month.transfers.downloadsSuccessful > busiest) {
      busiest = month.transfers.downloadsSuccessful;
    }
  }
  page.puts(kMonthsOpen);
  page.puts(downloadList ? kListMonthsHead : kCallerMonthsHead);
  for (const MonthTally& month : store.months) {
    const TransferCounts& t = month.transfers;
    page.puts(kMonthRowLead);
    page.puts(isoMonth(month));
    page.puts(kRowHeadEnd);
    if (!downloadList) {
      page.figure(t.downloadsAttempted);
      page.puts(kHtmlCellBetween);
    }
    page.figure(t.downloadsSuccessful);
    page.puts(kBarLead);
    page.number(htmlBarPercent(static_cast<double>(t.downloadsSuccessful),
                               static_cast<double>(busiest)));
    page.puts(kBarCellEnd);
  }
  page.puts(kHtmlTableEnd);
  if (!downloadList) {
    page.puts(kUploadMonthsOpen);
    for (const MonthTally& month : store.months) {
      page.puts(kMonthRowLead);
      page.puts(isoMonth(month));
      page.puts(kRowHeadEnd);
      page.figure(month.transfers.uploadsAttempted);
      page.puts(kHtmlCellBetween);
      page.figure(month.transfers.uploadsSuccessful);
      page.puts(kRowEnd);
    }
    page.puts(kHtmlTableEnd);
  }
  page.puts(kHtmlSectionEnd);
}

}  // namespace zolven
