// The statistics block, written once for both reports; the style puts each
// report's colours in.
#include "report/statistics_block.h"

#include <cinttypes>

#include "report/report_format.h"

namespace zolven {
namespace {

// A caller log's block.
const char kDateLineFormat[] = "%s%s      Statistics from %s to %s\n\n";
const char kDownloadsFormat[] =
    "%s%s Downloads:  %" PRIu64 " attempted, %" PRIu64 " successful: %s%%\n";
const char kUploadsFormat[] =
    "%s Uploads:    %" PRIu64 " attempted, %" PRIu64 " successful: %s%%\n\n";
const char kRatioFormat[] = "    Download to upload ratio: %s to 1%s";

// A download list's block.
const char kTotalDownloadsFormat[] =
    "%s   Total # of Downloads:  %" PRIu64 "\n\n%s";

// The last line of both.
const char kUniqueFilesFormat[] =
    "\n%s   %sTotal unique files downloaded: %" PRId64 "%s";

// The board's line: blanks that centre the name, which is code page 437,
// one byte a column.
const char kBoardLineFormat[] = "%*s%s%s%s\n";
constexpr int kScreenColumns = 80;

// The form for caller logs.
void writeCallerLogBlock(ReportStream& stream, const TallyStore& store,
                         const StatisticsStyle& style) {
  const TransferCounts& t = store.transfers;
  streamPrintf(stream, kDateLineFormat, kStatisticsIndent, style.dateLead,
               dateText(store.dates.firstDate), dateText(store.dates.lastDate));
  streamPrintf(
      stream, kDownloadsFormat, kStatisticsIndent, style.downloadsLead,
      t.downloadsAttempted, t.downloadsSuccessful,
      successText(t.downloadsSuccessful, t.downloadsAttempted).c_str());
  streamPrintf(stream, kUploadsFormat, kStatisticsIndent, t.uploadsAttempted,
               t.uploadsSuccessful,
               successText(t.uploadsSuccessful, t.uploadsAttempted).c_str());
  writeProtocolLine(stream, store, Direction::Download);
  writeProtocolLine(stream, store, Direction::Upload);
  streamPrintf(stream, kUniqueFilesFormat, style.filesLead, "",
               entryCount(store), "");
  if (t.uploadsSuccessful == 0) {
    streamPuts(stream, style.noUploads);
  } else {
    streamPrintf(stream, kRatioFormat, ratioText(t).c_str(), style.ratioEnd);
  }
}

// The form for download lists: successful downloads only.
void writeTotalsBlock(ReportStream& stream, const TallyStore& store,
                      const StatisticsStyle& style) {
  streamPrintf(stream, kTotalDownloadsFormat, style.totalLead,
               store.transfers.downloadsSuccessful, style.totalEnd);
  writeProtocolLine(stream, store, Direction::Download);
  streamPrintf(stream, kUniqueFilesFormat, "", style.totalFilesLead,
               entryCount(store), style.totalFilesEnd);
}

}  // namespace

void writeBoardLine(ReportStream& stream,
                    const std::optional<std::string>& boardName,
                    const char* lead, const char* end) {
  if (!boardName) return;
  const int width = static_cast<int>(boardName->size());
  const int blanks = width < kScreenColumns ? (kScreenColumns - width) / 2 : 0;
  streamPrintf(stream, kBoardLineFormat, blanks, "", lead, boardName->c_str(),
               end);
}

void writeStatisticsBlock(ReportStream& stream, const TallyStore& store,
                          const StatisticsStyle& style) {
  if (reportsTotalsOnly(store)) {
    writeTotalsBlock(stream, store, style);
  } else {
    writeCallerLogBlock(stream, store, style);
  }
}

}  // namespace zolven
