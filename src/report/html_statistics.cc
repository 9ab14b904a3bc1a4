// The statistics section of the web page: dates and the period in green,
// figures in yellow, the transfers as a table of their own.
#include "report/html_statistics.h"

#include <cstring>
#include <string>

#include "report/report_format.h"
#include "tally/period.h"

namespace zolven {
namespace {

// The statistics, in the frame's colours.
const char kStatisticsOpen[] =
    "<section class=\"figures\" aria-labelledby=\"statistics\">\n"
    "<h2 id=\"statistics\">Statistics</h2>\n";
const char kDatesLead[] = "<p>Statistics from ";
const char kDateOpen[] = "<span class=\"date\">";
const char kDateClose[] = "</span>";
const char kDatesBetween[] = " to ";
const char kNoDate[] = "\u2014";  // no character of code page 437
const char kParagraphEnd[] = "</p>\n";
const char kPeriodLead[] = "<p>Period: ";
const char kPeriodFrom[] = "from ";
const char kPeriodUpTo[] = "up to ";
const char kUndatedLead[] =
    "<p>Transfers without a date, not counted: <span class=\"figure\">";
const char kTransfersOpen[] =
    "<table class=\"transfers\">\n"
    "<thead><tr><th scope=\"col\">Transfers</th><th scope=\"col\">Downloads"
    "</th><th scope=\"col\">Uploads</th></tr></thead>\n"
    "<tbody>\n";
const char kAttemptedLead[] = "<tr><th scope=\"row\">Attempted</th><td>";
const char kSuccessfulLead[] = "<tr><th scope=\"row\">Successful</th><td>";
const char kSuccessLead[] = "<tr><th scope=\"row\">Success</th><td>";
const char kPercentBetween[] = "%</td><td>";
const char kRowEnd[] = "</td></tr>\n";
const char kPercentRowEnd[] = "%</td></tr>\n";
const char kTotalLead[] =
    "<p>Total # of Downloads: <span class=\"figure\" id=\"total\">";
const char kDistinctLead[] =
    "<p>Total unique files downloaded: <span class=\"figure\" "
    "id=\"distinct\">";
const char kRatioLead[] =
    "<p>Download to upload ratio: <span class=\"figure\" id=\"ratio\">";
const char kRatioEnd[] = " to 1</span></p>\n";
const char kNoUploads[] = "<p id=\"ratio\">No files uploaded!</p>\n";
const char kFigureEnd[] = "</span></p>\n";

// A date as the log wrote it, and a dash where the plain report shows none.
void writeDate(HtmlText& page, const unsigned char (&date)[9]) {
  const char* const text = dateText(date);
  const size_t length = std::strlen(text);
  page.puts(kDateOpen);
  if (length == 0) {
    page.puts(kNoDate);
  } else {
    page.text(date, length);
  }
  page.puts(kDateClose);
}

// A calendar date as ISO text, YYYY-MM-DD, as /F and /T take it.
void writeCalendarDate(HtmlText& page, const CalendarDate& date) {
  page.puts(kDateOpen);
  page.puts(isoDate(date));
  page.puts(kDateClose);
}

// The period of /F and /T when either is given, and the transfers it
// could not place.
void writePeriod(HtmlText& page, const TallyStore& store) {
  const ReportPeriod& period = store.period;
  if (!period.from && !period.to) return;
  page.puts(kPeriodLead);
  if (period.from && period.to) {
    writeCalendarDate(page, *period.from);
    page.puts(kDatesBetween);
    writeCalendarDate(page, *period.to);
  } else if (period.from) {
    page.puts(kPeriodFrom);
    writeCalendarDate(page, *period.from);
  } else {
    page.puts(kPeriodUpTo);
    writeCalendarDate(page, *period.to);
  }
  page.puts(kParagraphEnd);
  if (store.undatedTransfers != 0) {
    page.puts(kUndatedLead);
    page.figure(store.undatedTransfers);
    page.puts(kFigureEnd);
  }
}

void writeCallerLogFigures(HtmlText& page, const TallyStore& store) {
  const TransferCounts& t = store.transfers;
  page.puts(kDatesLead);
  writeDate(page, store.dates.firstDate);
  page.puts(kDatesBetween);
  writeDate(page, store.dates.lastDate);
  page.puts(kParagraphEnd);
  writePeriod(page, store);
  page.puts(kTransfersOpen);
  page.puts(kAttemptedLead);
  page.figure(t.downloadsAttempted);
  page.puts(kHtmlCellBetween);
  page.figure(t.uploadsAttempted);
  page.puts(kRowEnd);
  page.puts(kSuccessfulLead);
  page.figure(t.downloadsSuccessful);
  page.puts(kHtmlCellBetween);
  page.figure(t.uploadsSuccessful);
  page.puts(kRowEnd);
  page.puts(kSuccessLead);
  page.puts(
      groupedFigure(successText(t.downloadsSuccessful, t.downloadsAttempted)));
  page.puts(kPercentBetween);
  page.puts(
      groupedFigure(successText(t.uploadsSuccessful, t.uploadsAttempted)));
  page.puts(kPercentRowEnd);
  page.puts(kHtmlTableEnd);
  page.puts(kDistinctLead);
  page.figure(entryCount(store));
  page.puts(kFigureEnd);
  if (t.uploadsSuccessful == 0) {
    page.puts(kNoUploads);
  } else {
    page.puts(kRatioLead);
    page.puts(groupedFigure(ratioText(t)));
    page.puts(kRatioEnd);
  }
}

// A download list knows no dates, outcomes or uploads: its total only.
void writeDownloadListFigures(HtmlText& page, const TallyStore& store) {
  writePeriod(page, store);
  page.puts(kTotalLead);
  page.figure(store.transfers.downloadsSuccessful);
  page.puts(kFigureEnd);
  page.puts(kDistinctLead);
  page.figure(entryCount(store));
  page.puts(kFigureEnd);
}

}  // namespace

void writeHtmlStatistics(HtmlText& page, const TallyStore& store) {
  page.puts(kStatisticsOpen);
  if (reportsTotalsOnly(store)) {
    writeDownloadListFigures(page, store);
  } else {
    writeCallerLogFigures(page, store);
  }
  page.puts(kHtmlSectionEnd);
}

}  // namespace zolven
