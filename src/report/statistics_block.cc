// The statistics block, written once for both reports; the style puts each
// report's colours in.
#include "report/statistics_block.h"

#include "report/gathered_text.h"
#include "report/report_format.h"

namespace zolven {
namespace {

// A caller log's block, around its dates and figures.
const char kDateLineLead[] = "      Statistics from ";
const char kDateLineJoin[] = " to ";
const char kDateLineEnd[] = "\n\n";
// This lead and the one for uploads are both padded to 13 columns, so the attempted counts of the
// two lines start in the same column.
const char kDownloadsLead[] = " Downloads:  ";
const char kUploadsLead[] = " Uploads:    ";
const char kAttempted[] = " attempted, ";
const char kSuccessful[] = " successful: ";
const char kDownloadsEnd[] = "%\n";
const char kUploadsEnd[] = "%\n\n";
const char kRatioLead[] = "    Download to upload ratio: ";
const char kRatioJoin[] = " to 1";

// A download list's block.
const char kTotalDownloadsLead[] = "   Total # of Downloads:  ";
const char kTotalDownloadsEnd[] = "\n\n";

// The last line of both.
const char kUniqueFilesLead[] = "\n";
const char kUniqueFilesIndent[] = "   ";
const char kUniqueFiles[] = "Total unique files downloaded: ";

// The board's line: the name is code page 437, one byte a column.
constexpr size_t kScreenColumns = 80;

// One transfer line: the counts and the success percentage.
void writeTransferLine(GatheredText& text, const char* lead, uint64_t attempted,
                       uint64_t successful, const char* end) {
  text.puts(lead);
  text.integer(attempted);
  text.puts(kAttempted);
  text.integer(successful);
  text.puts(kSuccessful);
  // successText takes the successful count first, the reverse of this function's own parameters.
  // Both are uint64_t, so a swap would still compile. With 50 attempted and 45 successful the line
  // shows 90.
  text.puts(successText(successful, attempted).c_str());
  text.puts(end);
}

// The form for caller logs.
void writeCallerLogBlock(GatheredText& text, const TallyStore& store,
                         const StatisticsStyle& style) {
  const TransferCounts& t = store.transfers;
  text.puts(kStatisticsIndent);
  text.puts(style.dateLead);
  text.puts(kDateLineLead);
  text.puts(dateText(store.dates.firstDate));
  text.puts(kDateLineJoin);
  text.puts(dateText(store.dates.lastDate));
  text.puts(kDateLineEnd);
  text.puts(kStatisticsIndent);
  text.puts(style.downloadsLead);
  writeTransferLine(text, kDownloadsLead, t.downloadsAttempted,
                    t.downloadsSuccessful, kDownloadsEnd);
  // No style text comes between the two transfer lines, so a colour that downloadsLead sets is
  // still in force here.
  text.puts(kStatisticsIndent);
  writeTransferLine(text, kUploadsLead, t.uploadsAttempted, t.uploadsSuccessful,
                    kUploadsEnd);
  writeProtocolLine(text, store, Direction::Download);
  writeProtocolLine(text, store, Direction::Upload);
  text.puts(kUniqueFilesLead);
  text.puts(style.filesLead);
  text.puts(kUniqueFilesIndent);
  text.puts(kUniqueFiles);
  text.integer(entryCount(store));
  // ratioText divides by the successful uploads and asserts that there are some, so zero must be
  // caught here. With 30 downloads and 12 uploads the line reads "2.5 to 1".
  if (t.uploadsSuccessful == 0) {
    text.puts(style.noUploads);
  } else {
    text.puts(kRatioLead);
    text.puts(ratioText(t).c_str());
    text.puts(kRatioJoin);
    text.puts(style.ratioEnd);
  }
}

// The form for download lists: successful downloads only.
void writeTotalsBlock(GatheredText& text, const TallyStore& store,
                      const StatisticsStyle& style) {
  text.puts(style.totalLead);
  text.puts(kTotalDownloadsLead);
  text.integer(store.transfers.downloadsSuccessful);
  text.puts(kTotalDownloadsEnd);
  text.puts(style.totalEnd);
  writeProtocolLine(text, store, Direction::Download);
  text.puts(kUniqueFilesLead);
  // The indent comes before the style's lead here, but after it in the caller log's block;
  // swapping them would change which blanks a colour covers.
  text.puts(kUniqueFilesIndent);
  text.puts(style.totalFilesLead);
  text.puts(kUniqueFiles);
  text.integer(entryCount(store));
  text.puts(style.totalFilesEnd);
}

}  // namespace

void writeBoardLine(ReportStream& stream,
                    const std::optional<std::string>& boardName,
                    const char* lead, const char* end) {
  // Without a name nothing is written, not even the line feed, so the banner keeps its height.
  if (!boardName) return;
  const size_t width = boardName->size();
  GatheredText text(stream, LineEnds::CrLf);
  // Centres the name by its bytes alone; lead and end are not counted, so colour codes do not
  // shift it. A name of 21 bytes gets (80 - 21) / 2 = 29 blanks, the odd column falling to its
  // right. The comparison keeps the unsigned subtraction from wrapping round for a name wider than
  // the screen.
  text.fill(' ', width < kScreenColumns ? (kScreenColumns - width) / 2 : 0);
  text.puts(lead);
  text.puts(boardName->c_str());
  text.puts(end);
  text.puts("\n");
}

void writeStatisticsBlock(ReportStream& stream, const TallyStore& store,
                          const StatisticsStyle& style) {
  GatheredText text(stream, LineEnds::CrLf);
  // The store decides the form, not the style, so a style has to fill in the fields of both.
  if (reportsTotalsOnly(store)) {
    writeTotalsBlock(text, store, style);
  } else {
    writeCallerLogBlock(text, store, style);
  }
}

}  // namespace zolven
