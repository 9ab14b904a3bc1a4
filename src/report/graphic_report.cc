// The graphic report: the framed banner, the statistics in colour, the
// popular-file list and the uploaded files when asked, as ANSI sequences and
// code page 437 bytes.
#include "report/graphic_report.h"

#include <array>
#include <string>

#include "report/callers_section.h"
#include "report/file_list.h"
#include "report/report_format.h"
#include "report/statistics_block.h"

namespace zolven {
namespace {

// ANSI sequences, named after what a caller's terminal does with them.
constexpr char kEraseDisplay[] = "\x1b[2J";
constexpr char kSaveCursor[] = "\x1b[s";
constexpr char kRestoreCursor[] = "\x1b[u";
constexpr char kRow2[] = "\x1b[2H";  // column 1 of row 2
constexpr char kRow3[] = "\x1b[3H";
constexpr char kRow4[] = "\x1b[4H";
constexpr char kRow5[] = "\x1b[5H";
constexpr char kReset[] = "\x1b[0m";
constexpr char kFrameColours[] = "\x1b[0;1;33;44m";  // bold yellow on blue
constexpr char kReverseWhite[] = "\x1b[0;37;7m";
constexpr char kBoldYellowOnBlue[] = "\x1b[33;44;1m";
constexpr char kBoldRed[] = "\x1b[31;1m";
constexpr char kBoldYellow[] = "\x1b[33;1m";
constexpr char kBoldWhite[] = "\x1b[37;1m";
constexpr char kBoldBlue[] = "\x1b[34;1m";
constexpr char kGreen[] = "\x1b[32m";
constexpr char kYellow[] = "\x1b[33m";
constexpr char kWhite[] = "\x1b[37m";
constexpr char kBlackBackground[] = "\x1b[40m";
constexpr char kBlueBackground[] = "\x1b[44m";

// Statistics: the dates green, the download counts bold yellow, the file
// count line in reverse video, the list's totals bold red and bold yellow on
// blue. Without a successful upload the "No files uploaded!" line follows
// the count with no blank and no reset of its own, on purpose: the reverse
// video runs on to the closing reset (golden case
// graphic-no-uploads-reverse-to-the-end).
const char kRatioEnd[] = "    \x1b[0m";  // four blanks, then kReset
const StatisticsStyle kStatisticsStyle = {.dateLead = kGreen,
                                          .downloadsLead = kBoldYellow,
                                          .filesLead = kReverseWhite,
                                          .noUploads = "No files uploaded!\n",
                                          .ratioEnd = kRatioEnd,
                                          .totalLead = kBoldRed,
                                          .totalEnd = kReset,
                                          .totalFilesLead = kBoldYellowOnBlue,
                                          .totalFilesEnd = kReset};

// File lists: headers bold white without a colon, names bold blue, the
// compact ranking's counts bold yellow.
const FileListStyle kFileListStyle = {kBoldWhite, "", kBoldBlue, kBoldYellow,
                                      kBoldBlue};

// The callers' section as the file lists: titles bold white, rows bold
// blue, the bars green.
const CallersStyle kCallersStyle = {kBoldWhite, "", kBoldBlue, kGreen,
                                    kBoldBlue};

const char kClosingFormat[] = "%s\n";

// Each screen row of the banner is written in two parts: the first part
// ends by saving the cursor on a black background, the second restores it
// and goes on in blue. The texts are split after their first characters.
std::array<std::string, 10> bannerPieces() {
  const std::string toSecondPart = std::string(kBlackBackground) + kSaveCursor;
  const std::string fromFirstPart =
      std::string(kRestoreCursor) + kBlueBackground;
  const auto logoRow = [](int row, const char* position, const char* text) {
    return std::string(position) + " " + kBlueBackground + kBoxVertical +
           "    " + kBannerLogo[row] + "  " + kWhite + text;
  };
  const auto rowEnd = [&](const char* text, const char* blanks) {
    return fromFirstPart + text + kYellow + blanks + kBoxVertical +
           kBlackBackground + "\n";
  };
  return {
      std::string(kEraseDisplay) + " " + kFrameColours + kBoxTopLeft +
          std::string(35, kBoxHorizontal) + toSecondPart,
      fromFirstPart + std::string(39, kBoxHorizontal) + kBoxTopRight + kRow2 +
          toSecondPart + "\n",
      logoRow(0, kRestoreCursor, "Po") + toSecondPart,
      rowEnd("pular File and Statistics Report", "    "),
      logoRow(1, kRow3, "V") + toSecondPart,
      rowEnd("ersion 2.4 - October 19, 1987    ", "    "),
      logoRow(2, kRow4, "A") + toSecondPart,
      rowEnd(" Corvane BBS Utility - Graphic BLT", "   "),
      std::string(kRow5) + " " + kBlueBackground + kBoxBottomLeft +
          std::string(42, kBoxHorizontal) + toSecondPart,
      fromFirstPart + std::string(32, kBoxHorizontal) + kBoxBottomRight +
          kReset + "\n",
  };
}

// Writes the framed banner, piece by piece, and under it the board's name
// in the frame's bold yellow, then an empty line.
void writeBanner(ReportStream& stream, const ReportChoice& choice) {
  for (const std::string& piece : bannerPieces()) {
    streamWrite(stream, piece.data(), piece.size());
  }
  writeBoardLine(stream, choice.boardName, kBoldYellow, kReset);
  streamPuts(stream, "\n");
}

}  // namespace

void writeGraphicReport(ReportStream& stream, const TallyStore& store,
                        const ReportChoice& choice) {
  writeBanner(stream, choice);
  writeStatisticsBlock(stream, store, kStatisticsStyle);
  writeFileList(stream, store, choice, kFileListStyle);
  if (choice.uploadList) writeUploadList(stream, store.uploads, kFileListStyle);
  if (store.callers.wanted) {
    writeCallersSection(stream, store.callers, choice, kCallersStyle);
  }
  streamPrintf(stream, kClosingFormat, kReset);
}

}  // namespace zolven
