// Graphic report: the banner pieces, both statistics blocks, the file list
// and the closing reset, byte for byte as a caller's terminal receives them.
#include "report/graphic_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "report/report_format.h"
#include "test_support.h"
#include "upload_test_support.h"

namespace zolven {
namespace {

// ANSI sequences, named after what a caller's terminal does with them.
constexpr char kEsc = '\x1b';
const std::string kEraseDisplay = "\x1b[2J";
const std::string kSaveCursor = "\x1b[s";
const std::string kRestoreCursor = "\x1b[u";
const std::string kRow2 = "\x1b[2H";  // column 1 of row 2
const std::string kRow3 = "\x1b[3H";
const std::string kRow4 = "\x1b[4H";
const std::string kRow5 = "\x1b[5H";
const std::string kReset = "\x1b[0m";
const std::string kResetPrefix = "\x1b[0";  // starts each attribute reset
const std::string kFrameColours = "\x1b[0;1;33;44m";  // bold yellow on blue
const std::string kReverseWhite = "\x1b[0;37;7m";
const std::string kBoldYellowOnBlue = "\x1b[33;44;1m";
const std::string kBoldRed = "\x1b[31;1m";
const std::string kBoldYellow = "\x1b[33;1m";
const std::string kBoldWhite = "\x1b[37;1m";
const std::string kBoldBlue = "\x1b[34;1m";
const std::string kGreen = "\x1b[32m";
const std::string kYellow = "\x1b[33m";
const std::string kWhite = "\x1b[37m";
const std::string kBlackBackground = "\x1b[40m";
const std::string kBlueBackground = "\x1b[44m";
// Where a banner row's two parts meet: the first ends by saving the cursor
// on black, the second restores it and goes on in blue.
const std::string kPartBreak =
    kBlackBackground + kSaveCursor + kRestoreCursor + kBlueBackground;

// Code page 437 double-line box bytes.
const std::string kTopLeft = "\xC9";      // ╔
const std::string kTopRight = "\xBB";     // ╗
const std::string kBottomLeft = "\xC8";   // ╚
const std::string kBottomRight = "\xBC";  // ╝
const std::string kVertical = "\xBA";     // ║

std::string edge(int n) { return std::string(static_cast<size_t>(n), '\xCD'); }

// The tallies of the reference report: 10/8 downloads, 2/2 uploads, X=5 Z=3
// down, Z=2 up, four files.
TallyStore referenceTallies(
    InputKind input, LogGeneration generation = LogGeneration::Version12) {
  TallyStore store;
  setUpWorkedExample(store, input, generation);
  return store;
}

std::string render(const TallyStore& store, const ReportChoice& choice = {}) {
  return capturedReport(
      [&](ReportStream& stream) { writeGraphicReport(stream, store, choice); });
}

// Lines as a caller's file holds them: each ended by CR LF.
std::string crLfLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line + "\r\n";
  return joined;
}

std::string logo(int row) { return kBannerLogo[row]; }

// The first five lines of every graphic report.
std::vector<std::string> bannerLines() {
  return {
      kEraseDisplay + " " + kFrameColours + kTopLeft + edge(35) + kPartBreak +
          edge(39) + kTopRight + kRow2 + kBlackBackground + kSaveCursor,
      kRestoreCursor + " " + kBlueBackground + kVertical + "    " + logo(0) +
          "  " + kWhite + "Po" + kPartBreak +
          "pular File and Statistics Report" + kYellow + "    " + kVertical +
          kBlackBackground,
      kRow3 + " " + kBlueBackground + kVertical + "    " + logo(1) + "  " +
          kWhite + "V" + kPartBreak + "ersion 2.4 - October 19, 1987    " +
          kYellow + "    " + kVertical + kBlackBackground,
      kRow4 + " " + kBlueBackground + kVertical + "    " + logo(2) + "  " +
          kWhite + "A" + kPartBreak + " Corvane BBS Utility - Graphic BLT" +
          kYellow + "   " + kVertical + kBlackBackground,
      kRow5 + " " + kBlueBackground + kBottomLeft + edge(42) + kPartBreak +
          edge(32) + kBottomRight + kReset,
      "",
  };
}

std::vector<std::string> fileListLines() {
  return {
      "",
      kBoldWhite + "Files Downloaded 4 Times",
      kBoldBlue + "   GAMES.ZIP   ",
      "",
      kBoldWhite + "Files Downloaded 2 Times",
      kBoldBlue + "   UTIL.ARC    ",
      "",
      kBoldWhite + "Files Downloaded 1 Time",
      kBoldBlue + "   NEWS.TXT       TEXT.TXT    " + kReset,
  };
}

std::vector<std::string> concat(std::vector<std::string> a,
                                const std::vector<std::string>& b,
                                const std::vector<std::string>& c) {
  a.insert(a.end(), b.begin(), b.end());
  a.insert(a.end(), c.begin(), c.end());
  return a;
}

TEST(GraphicReport, ReferenceReportCallerLog) {
  const std::vector<std::string> stats = {
      "              " + kGreen + "      Statistics from 10-01-87 to 10-15-87",
      "",
      "              " + kBoldYellow +
          " Downloads:  10 attempted, 8 successful: 80%",
      "               Uploads:    2 attempted, 2 successful: 100%",
      "",
      "   Download protocol: X(62.5%)  Z(37.5%)  ",
      "     Upload protocol: Z(100.0%)  ",
      "",
      kReverseWhite +
          "   Total unique files downloaded: 4    Download to upload ratio: "
          "4.0 to 1    " +
          kReset,
  };
  const std::string expected =
      crLfLines(concat(bannerLines(), stats, fileListLines()));
  EXPECT_EQ(render(referenceTallies(InputKind::CallerLog)), expected);
  // Version 11 logs get the same block.
  EXPECT_EQ(
      render(referenceTallies(InputKind::CallerLog, LogGeneration::Version11)),
      expected);
}

TEST(GraphicReport, ReferenceReportDownloadList) {
  const std::vector<std::string> stats = {
      kBoldRed + "   Total # of Downloads:  8",
      "",
      kReset + "   Download protocol: X(62.5%)  Z(37.5%)  ",
      "",
      "   " + kBoldYellowOnBlue + "Total unique files downloaded: 4" + kReset,
  };
  EXPECT_EQ(render(referenceTallies(InputKind::DownloadList)),
            crLfLines(concat(bannerLines(), stats, fileListLines())));
}

// Splits the banner where each piece begins: at every cursor restore and
// at the positioning of rows 3 to 5 (row 2's is inside piece 2).
TEST(GraphicReport, BannerPiecesHaveTheirLengths) {
  std::string out = render(TallyStore{});
  // Undo the stream's CR LF, to count each line feed as one byte.
  std::string bytes;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n') continue;
    bytes += out[i];
  }
  const std::string bannerEnd = kReset + "\n\n";
  const size_t end = bytes.find(bannerEnd);
  ASSERT_NE(end, std::string::npos);
  const std::string banner = bytes.substr(0, end + bannerEnd.size());
  EXPECT_EQ(banner.size(), 583u);

  std::vector<size_t> starts = {0};
  for (size_t i = 1; i < banner.size(); ++i) {
    if (banner[i] != kEsc) continue;
    const std::string sequence = banner.substr(i, 4);
    if (sequence.substr(0, 3) == kRestoreCursor || sequence == kRow3 ||
        sequence == kRow4 || sequence == kRow5) {
      starts.push_back(i);
    }
  }
  starts.push_back(banner.size());
  ASSERT_EQ(starts.size(), 11u);
  const size_t lengths[10] = {61, 61, 61, 56, 61, 57, 61, 57, 61, 47};
  for (size_t piece = 0; piece < 10; ++piece) {
    SCOPED_TRACE(piece + 1);
    EXPECT_EQ(starts[piece + 1] - starts[piece], lengths[piece]);
  }
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(std::strlen(kBannerLogo[row]), 30u);
    EXPECT_NE(banner.find(kVertical + "    " + logo(row) + "  " + kWhite),
              std::string::npos);
  }
}

// Without a successful upload nothing resets the reverse video of the
// count line: it runs through the file list to the closing reset.
TEST(GraphicReport, NoUploadsLeavesReverseVideoToTheClosingReset) {
  TallyStore store = referenceTallies(InputKind::CallerLog);
  store.transfers.uploadsAttempted = 3;
  store.transfers.uploadsSuccessful = 0;
  store.protocols[1]['Z' - 'A'] = 0;
  const std::string out = render(store);
  const std::string countLine =
      kReverseWhite +
      "   Total unique files downloaded: 4No files uploaded!\r\n";
  const size_t at = out.find(countLine);
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(out.find(" Uploads:    3 attempted, 0 successful: 0%\r\n"),
            std::string::npos);
  const std::string tail = out.substr(at + countLine.size());
  EXPECT_EQ(tail, "\r\n\r\n" + kBoldWhite + "Files Downloaded 4 Times\r\n" +
                      kBoldBlue + "   GAMES.ZIP   \r\n\r\n" + kBoldWhite +
                      "Files Downloaded 2 Times\r\n" + kBoldBlue +
                      "   UTIL.ARC    \r\n\r\n" + kBoldWhite +
                      "Files Downloaded 1 Time\r\n" + kBoldBlue +
                      "   NEWS.TXT       TEXT.TXT    " + kReset + "\r\n");
  EXPECT_EQ(out.find(kResetPrefix, at + kReverseWhite.size()),
            out.size() - kReset.size() - 2);
}

// With nothing to list, the block is followed directly by the closing.
TEST(GraphicReport, NoListedFileGoesStraightToTheClosing) {
  struct Case {
    const char* name;
    InputKind input;
    std::vector<CountedFile> files;
    int16_t minimumCount;
    std::string blockEnd;
  };
  const std::vector<Case> cases = {
      {"empty list, caller log",
       InputKind::CallerLog,
       {},
       1,
       "downloaded: 0No files uploaded!\r\n"},
      {"empty list, download list",
       InputKind::DownloadList,
       {},
       1,
       "downloaded: 0" + kReset},
      {"minimum above the largest count",
       InputKind::DownloadList,
       {{"A.ZIP", 3}, {"B.ZIP", 1}},
       4,
       "downloaded: 2" + kReset},
      {"minimum 0, nothing to list",
       InputKind::DownloadList,
       {},
       0,
       "downloaded: 0" + kReset},
  };
  forEachRow(cases, [&](const Case& c) {
    TallyStore store;
    store.input = c.input;
    addCountedFiles(store, c.files);
    const std::string out = render(store, {c.minimumCount});
    const std::string ending = c.blockEnd + kReset + "\r\n";
    ASSERT_GE(out.size(), ending.size());
    EXPECT_EQ(out.substr(out.size() - ending.size()), ending);
  });
}

// Cells of 3 blanks and the name filled out to 12 columns.
std::string cells(const std::vector<std::string>& names) {
  std::string row;
  for (const std::string& name : names) {
    row += "   " + name;
    if (name.size() < 12) row += std::string(12 - name.size(), ' ');
  }
  return row;
}

// The file list after the download-list block: headers without a colon,
// "Time" for exactly 1, rows of five 15-column cells.
TEST(GraphicReport, FileListGroupsAndRows) {
  const std::string header = "\r\n\r\n" + kBoldWhite + "Files Downloaded ";
  const std::string row = "\r\n" + kBoldBlue;
  struct Case {
    const char* name;
    std::vector<CountedFile> files;
    ReportChoice choice;
    std::string list;
  };
  const std::vector<Case> cases = {
      {"six names make two rows",
       {{"A", 2}, {"B", 2}, {"C", 2}, {"D", 2}, {"E", 2}, {"F", 2}},
       {1},
       header + "2 Times" + row + cells({"A", "B", "C", "D", "E"}) + row +
           cells({"F"})},
      {"a group of five fills one row",
       {{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}, {"G", 3}},
       {1},
       header + "3 Times" + row + cells({"G"}) + header + "1 Time" + row +
           cells({"A", "B", "C", "D", "E"})},
      {"minimum cuts the list",
       {{"LOW.ZIP", 1}, {"HIGH.ZIP", 9}, {"MID.ZIP", 2}},
       {2},
       header + "9 Times" + row + cells({"HIGH.ZIP"}) + header + "2 Times" +
           row + cells({"MID.ZIP"})},
      {"minimum 0 lists count 0 with the s",
       {{"ONE", 1}, {"NONE", 0}},
       {0},
       header + "1 Time" + row + cells({"ONE"}) + header + "0 Times" + row +
           cells({"NONE"})},
      {"negative minimum lists everything",
       {{"NONE", 0}},
       {-5},
       header + "0 Times" + row + cells({"NONE"})},
      {"a list length keeps the group at its cut",
       {{"A", 3}, {"B", 2}, {"C", 2}, {"D", 1}},
       {1, 2},
       header + "3 Times" + row + cells({"A"}) + header + "2 Times" + row +
           cells({"B", "C"})},
      {"a stricter minimum cuts before the length",
       {{"A", 3}, {"B", 2}, {"C", 2}, {"D", 1}},
       {3, 2},
       header + "3 Times" + row + cells({"A"})},
      {"a long name is written whole",
       {{"ABCDEFGHIJKL", 1}, {"ABCDEFGHIJKLMNOP", 1}, {"X", 1}},
       {1},
       header + "1 Time" + row +
           cells({"ABCDEFGHIJKL", "ABCDEFGHIJKLMNOP", "X"})},
  };
  forEachRow(cases, [&](const Case& c) {
    TallyStore store;
    store.input = InputKind::DownloadList;
    addCountedFiles(store, c.files);
    const std::string out = render(store, c.choice);
    const std::string blockEnd =
        "Total unique files downloaded: " + std::to_string(c.files.size()) +
        kReset;
    const size_t at = out.find(blockEnd);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(out.substr(at + blockEnd.size()), c.list + kReset + "\r\n");
  });
}

// With /U the uploaded files follow the list before the closing reset: a
// bold white header without a colon, rows of bold blue cells, each name
// once in the order first uploaded, or none. Without /U nothing changes.
TEST(GraphicReport, UploadedFilesBeforeTheClosingReset) {
  const std::string header = "\r\n\r\n" + kBoldWhite + "Files Uploaded";
  const std::string row = "\r\n" + kBoldBlue;
  const CalendarDate day{1988, 2, 29};
  struct Case {
    const char* name;
    InputKind input;
    std::vector<CountedFile> files;
    std::vector<Upload> uploads;
    bool uploadList;
    std::string ending;  // from the unique-file count on
  };
  const std::vector<Case> cases = {
      {"a name uploaded twice is listed once",
       InputKind::CallerLog,
       {{"GAMES.ZIP", 1}},
       {{"NEW.ZIP", day}, {"B.ARC", std::nullopt}, {"NEW.ZIP", day}},
       true,
       "downloaded: 1    Download to upload ratio: 0.3 to 1    " + kReset +
           "\r\n\r\n" + kBoldWhite + "Files Downloaded 1 Time" + row +
           cells({"GAMES.ZIP"}) + header + row + cells({"NEW.ZIP", "B.ARC"})},
      {"names of 12 bytes and more, six make two rows",
       InputKind::DownloadList,
       {},
       {{"TWELVE12.ZIP", day},
        {"THIRTEEN.ZIP1", day},
        {"C", day},
        {"D", day},
        {"E", day},
        {"F", day}},
       true,
       "downloaded: 0" + kReset + header + row +
           cells({"TWELVE12.ZIP", "THIRTEEN.ZIP1", "C", "D", "E"}) + row +
           cells({"F"})},
      {"no upload: reverse video runs on to the closing reset",
       InputKind::CallerLog,
       {},
       {},
       true,
       "downloaded: 0No files uploaded!\r\n" + header + row + cells({"none"})},
      {"without /U the uploads are not shown",
       InputKind::DownloadList,
       {},
       {{"NEW.ZIP", day}},
       false,
       "downloaded: 0" + kReset},
  };
  forEachRow(cases, [&](const Case& c) {
    TallyStore store;
    store.input = c.input;
    // One download and three uploads, but none in a log without one.
    if (!c.uploads.empty()) store.transfers = {1, 1, 3, 3};
    addCountedFiles(store, c.files);
    addUploads(store.uploads, c.uploads);
    ReportChoice choice;
    choice.uploadList = c.uploadList;
    const std::string out = render(store, choice);
    const std::string ending = c.ending + kReset + "\r\n";
    ASSERT_GE(out.size(), ending.size());
    EXPECT_EQ(out.substr(out.size() - ending.size()), ending) << out;
  });
}

// The date line shows the date texts as they stand, empty ones included.
TEST(GraphicReport, EmptyDatesLeaveTheirPlaces) {
  const std::string out = render(TallyStore{});
  EXPECT_NE(out.find("\r\n              " + kGreen +
                     "      Statistics from  to \r\n\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace zolven
