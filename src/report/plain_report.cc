// The plain report: the banner, the statistics block for caller logs or for
// download lists, the popular files in groups of equal counts, the uploaded
// files when the choice asks for them, the closing.
#include "report/plain_report.h"

#include <string>

#include "report/callers_section.h"
#include "report/file_list.h"
#include "report/report_format.h"
#include "report/statistics_block.h"

namespace zolven {
namespace {

// Banner: an empty line, the logo rows each followed by two blanks and a
// line of the title, and an empty line.
// The board's name, when given, stands on its own line before that one.
const char kBannerFormat[] = "\n       %s\n       %s\n       %s\n";
const char kBannerEnd[] = "\n";
const char* const kBannerText[3] = {
    "Popular File and Statistics Report",
    "Version 2.4 - October 19, 1987",
    "A Corvane BBS Utility",
};
const char kBannerGap[] = "  ";

// The statistics block has no colours; where the ratio would stand a
// caller log without uploads says so on a line of its own.
const StatisticsStyle kStatisticsStyle = {
    .dateLead = "",
    .downloadsLead = "",
    .filesLead = "",
    .noUploads = "      No files uploaded!\n",
    .ratioEnd = "",
    .totalLead = "",
    .totalEnd = "",
    .totalFilesLead = "",
    .totalFilesEnd = ""};

// File lists: the header ends in a colon.
const FileListStyle kFileListStyle = {"", ":", ""};

// The callers' section: titles end in a colon, as the file lists' do.
const CallersStyle kCallersStyle = {"", ":", "", "", ""};

const char kClosing[] = "\n\n";

// Writes the banner: each logo row with a line of the title beside it, and
// under them the board's name.
void writeBanner(ReportStream& stream, const ReportChoice& choice) {
  std::string lines[3];
  for (int k = 0; k < 3; ++k) {
    lines[k] = std::string(kBannerLogo[k]) + kBannerGap + kBannerText[k];
  }
  streamPrintf(stream, kBannerFormat, lines[0].c_str(), lines[1].c_str(),
               lines[2].c_str());
  writeBoardLine(stream, choice.boardName, "", "");
  streamPuts(stream, kBannerEnd);
}

}  // namespace

void writePlainReport(ReportStream& stream, const TallyStore& store,
                      const ReportChoice& choice) {
  writeBanner(stream, choice);
  writeStatisticsBlock(stream, store, kStatisticsStyle);
  writeFileList(stream, store, choice, kFileListStyle);
  if (choice.uploadList) writeUploadList(stream, store.uploads, kFileListStyle);
  if (store.callers.wanted) {
    writeCallersSection(stream, store.callers, choice, kCallersStyle);
  }
  streamPuts(stream, kClosing);
}

}  // namespace zolven
