// The statistics section of the web page: dates and the period in green,
// figures in yellow, the transfers as a table of their own.
#include "report/html_statistics.h"

#include <optional>
#include <string>

#include "report/html_markup.h"
#include "report/report_format.h"
#include "tally/period.h"

namespace zolven {
namespace {

// A log date in ISO form, as the page gives every date; as the log wrote
// it when it is no calendar date, and a dash where the plain report shows
// none.
void writeDate(HtmlText& page, const unsigned char (&date)[9]) {
  openDate(page);
  writeLogDate(
      date,
      [&page](const unsigned char* bytes, size_t length) {
        if (const std::optional<CalendarDate> day =
                readRecordDate(bytes, length)) {
          page.puts(isoDate(*day));
        } else {
          page.text(bytes, length);
        }
      },
      [&page] { page.puts(kNoDate); });
  closeDate(page);
}

// A calendar date as ISO text, YYYY-MM-DD, as /F and /T take it.
void writeCalendarDate(HtmlText& page, const CalendarDate& date) {
  openDate(page);
  page.puts(isoDate(date));
  closeDate(page);
}

// The period of /F and /T when either is given, and the transfers it
// could not place.
void writePeriod(HtmlText& page, const TallyStore& store) {
  const ReportPeriod& period = store.period;
  if (!period.from && !period.to) return;
  openParagraph(page, "Period: ");
  if (period.from && period.to) {
    writeCalendarDate(page, *period.from);
    page.puts(" to ");
    writeCalendarDate(page, *period.to);
  } else if (period.from) {
    page.puts("from ");
    writeCalendarDate(page, *period.from);
  } else {
    page.puts("up to ");
    writeCalendarDate(page, *period.to);
  }
  closeParagraph(page);
  if (store.undatedTransfers != 0) {
    figureLine(page, "Transfers without a date, not counted: ", {},
               store.undatedTransfers);
  }
}

const char kEmptyPeriod[] = "No transfer lies in the period.";

// A period given, and no transfer of either kind counted in it (a download
// list counts no upload).
bool periodIsEmpty(const TallyStore& store) {
  return store.dating.periodGiven && store.transfers.downloadsAttempted == 0 &&
         store.transfers.uploadsAttempted == 0;
}

// The unique files, and how many names the exclusion lists left out.
void writeFileCounts(HtmlText& page, const TallyStore& store) {
  figureLine(page, "Total unique files downloaded: ", "distinct",
             static_cast<uint64_t>(entryCount(store)));
  if (store.excludedFiles != 0) {
    figureLine(page, "Files left out by the exclusion lists: ", "excluded",
               store.excludedFiles);
  }
}

// The transfers of both kinds, attempted and successful, with the rates.
void writeTransferTable(HtmlText& page, const TransferCounts& t) {
  openTable(page, "transfers");
  columnHeads(page, {"Transfers", "Downloads", "Uploads"});
  openBody(page);
  openRow(page, "Attempted");
  figureCell(page, t.downloadsAttempted);
  figureCell(page, t.uploadsAttempted);
  closeRow(page);
  openRow(page, "Successful");
  figureCell(page, t.downloadsSuccessful);
  figureCell(page, t.uploadsSuccessful);
  closeRow(page);
  openRow(page, "Success");
  percentCell(page, successText(t.downloadsSuccessful, t.downloadsAttempted));
  percentCell(page, successText(t.uploadsSuccessful, t.uploadsAttempted));
  closeRow(page);
  closeTable(page);
}

void writeCallerLogFigures(HtmlText& page, const TallyStore& store) {
  const TransferCounts& t = store.transfers;
  openParagraph(page, "Statistics from ");
  writeDate(page, store.dates.firstDate);
  page.puts(" to ");
  writeDate(page, store.dates.lastDate);
  closeParagraph(page);
  writePeriod(page, store);

  // A period in which nothing was counted says so, with no rates of 0 %.
  if (periodIsEmpty(store)) {
    paragraph(page, kEmptyPeriod, "empty-period");
  } else {
    writeTransferTable(page, t);
  }
  writeFileCounts(page, store);
  if (t.uploadsSuccessful == 0) {
    paragraph(page, "No files uploaded!", "ratio");
  } else {
    figureLine(page, "Download to upload ratio: ", "ratio",
               groupedFigure(ratioText(t)) + " to 1");
  }
}

// A download list knows no dates, outcomes or uploads: its total only.
void writeDownloadListFigures(HtmlText& page, const TallyStore& store) {
  writePeriod(page, store);
  if (periodIsEmpty(store)) paragraph(page, kEmptyPeriod, "empty-period");
  figureLine(page, "Total # of Downloads: ", "total",
             store.transfers.downloadsSuccessful);
  writeFileCounts(page, store);
}

}  // namespace

void writeHtmlStatistics(HtmlText& page, const TallyStore& store) {
  openSection(page, "statistics", "Statistics", "figures");
  if (reportsTotalsOnly(store)) {
    writeDownloadListFigures(page, store);
  } else {
    writeCallerLogFigures(page, store);
  }
  closeSection(page);
}

}  // namespace zolven
