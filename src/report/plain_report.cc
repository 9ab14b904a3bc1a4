// The plain report: the banner, the statistics block for caller logs or for
// download lists, the popular files in groups of equal counts, the closing.
#include "report/plain_report.h"

#include <cinttypes>
#include <string>

#include "report/file_list.h"
#include "report/report_format.h"

namespace zolven {
namespace {

// Banner: an empty line, the logo rows each followed by two blanks and a
// line of the title, and an empty line.
const char kBannerFormat[] = "\n       %s\n       %s\n       %s\n\n";
const char* const kBannerText[3] = {
    "Popular File and Statistics Report",
    "Version 2.4 - October 19, 1987",
    "A Corvane BBS Utility",
};
const char kBannerGap[] = "  ";

// Caller-log statistics block.
const char kDateLineFormat[] = "%s      Statistics from %s to %s\n\n";
const char kDownloadsFormat[] =
    "%s Downloads:  %" PRIu64 " attempted, %" PRIu64 " successful: %s%%\n";
const char kUploadsFormat[] =
    "%s Uploads:    %" PRIu64 " attempted, %" PRIu64 " successful: %s%%\n\n";
const char kUniqueFilesFormat[] =
    "\n   Total unique files downloaded: %" PRId64;
const char kNoUploads[] = "      No files uploaded!\n";
const char kRatioFormat[] = "    Download to upload ratio: %s to 1";

// Download-list totals block.
const char kTotalDownloadsFormat[] =
    "   Total # of Downloads:  %" PRIu64 "\n\n";

// File list: the header ends in a colon.
const FileListStyle kFileListStyle = {"", ":", ""};

const char kClosing[] = "\n\n";

void writeBanner(ReportStream& stream) {
  std::string lines[3];
  for (int k = 0; k < 3; ++k) {
    lines[k] = std::string(kBannerLogo[k]) + kBannerGap + kBannerText[k];
  }
  streamPrintf(stream, kBannerFormat, lines[0].c_str(), lines[1].c_str(),
               lines[2].c_str());
}

void writeCallerLogBlock(ReportStream& stream, const TallyStore& store) {
  const TransferCounts& t = store.transfers;
  streamPrintf(stream, kDateLineFormat, kStatisticsIndent,
               dateText(store.dates.firstDate), dateText(store.dates.lastDate));
  streamPrintf(
      stream, kDownloadsFormat, kStatisticsIndent, t.downloadsAttempted,
      t.downloadsSuccessful,
      successText(t.downloadsSuccessful, t.downloadsAttempted).c_str());
  streamPrintf(stream, kUploadsFormat, kStatisticsIndent, t.uploadsAttempted,
               t.uploadsSuccessful,
               successText(t.uploadsSuccessful, t.uploadsAttempted).c_str());
  writeProtocolLine(stream, store, Direction::Download);
  writeProtocolLine(stream, store, Direction::Upload);
  streamPrintf(stream, kUniqueFilesFormat, entryCount(store));
  if (t.uploadsSuccessful == 0) {
    streamPuts(stream, kNoUploads);
  } else {
    streamPrintf(stream, kRatioFormat, ratioText(t).c_str());
  }
}

void writeTotalsBlock(ReportStream& stream, const TallyStore& store) {
  streamPrintf(stream, kTotalDownloadsFormat,
               store.transfers.downloadsSuccessful);
  writeProtocolLine(stream, store, Direction::Download);
  streamPrintf(stream, kUniqueFilesFormat, entryCount(store));
}

}  // namespace

void writePlainReport(ReportStream& stream, const TallyStore& store,
                      int16_t minimumCount) {
  writeBanner(stream);
  if (reportsTotalsOnly(store)) {
    writeTotalsBlock(stream, store);
  } else {
    writeCallerLogBlock(stream, store);
  }
  writeFileList(stream, store, minimumCount, kFileListStyle);
  streamPuts(stream, kClosing);
}

}  // namespace zolven
