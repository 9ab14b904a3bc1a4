// The plain report from tallies: the reference report in both statistics
// forms, the statistics lines' edge cases, and the grouped file list.
#include "report/plain_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "report/report_format.h"
#include "test_support.h"
#include "upload_test_support.h"

namespace zolven {
namespace {

// A store holding the given files with their counts, sorted as the run
// leaves it before reporting.
class PlainReportTest : public ::testing::Test {
 protected:
  // The files go into store_ beside whatever the test put there before, so tests that loop over
  // cases assign a fresh TallyStore first. Without that, names from one case would show up in the
  // next.
  void addFiles(const std::vector<CountedFile>& files) {
    addCountedFiles(store_, files);
  }

  void setDates(const char* first, const char* last) {
    setDateTexts(store_, first, last);
  }

  // Overwrites the four counters together, so a loop may call it repeatedly without resetting the
  // store. The parameters share one type, so a swapped pair compiles silently: attempted comes
  // before successful, downloads before uploads. Protocol tallies are separate and stay as they
  // were.
  void setTransfers(uint64_t downloadsAttempted, uint64_t downloadsSuccessful,
                    uint64_t uploadsAttempted, uint64_t uploadsSuccessful) {
    store_.transfers = {downloadsAttempted, downloadsSuccessful,
                        uploadsAttempted, uploadsSuccessful};
  }

  // The tallies of the reference report.
  void setUpExample() { setUpWorkedExample(store_, InputKind::CallerLog); }

  // Runs the writer into a captured stream and returns the bytes, so expected texts must spell out
  // \r\n and trailing padding. It does not touch store_, and the form it gives depends on
  // store_.input.
  std::string report(const ReportChoice& choice = {}) const {
    return capturedReport([&](ReportStream& stream) {
      writePlainReport(stream, store_, choice);
    });
  }

  // What follows the unique-file count of a download-list report: the file
  // lists and the closing.
  std::string fileList(const ReportChoice& choice) {
    // This stays set after the call, so a later report() in the same test comes out in the
    // download-list form too. That form is chosen because nothing follows the unique-file count on
    // its line, whereas the caller-log form puts the ratio there.
    store_.input = InputKind::DownloadList;
    const std::string all = report(choice);
    // The count comes from the store and not from the choice: files that a minimum or a list
    // length cuts are still counted here. If the report wrote a longer number starting with the
    // same digits, the extra digits would stay in the result and fail the comparison.
    const std::string marker = "   Total unique files downloaded: " +
                               std::to_string(entryCount(store_));
    const size_t at = all.find(marker);
    EXPECT_NE(at, std::string::npos);
    // EXPECT_NE does not stop the test, and npos plus the marker's size would wrap round to a
    // small offset. Returning the whole report instead makes the mismatch readable.
    return at == std::string::npos ? all : all.substr(at + marker.size());
  }

  // The caller-log statistics block from the date line to the file list.
  std::string statisticsBlock() const {
    const std::string all = report();
    // The date line is indented by 20 spaces and the banner lines by 7, so the first long run of
    // spaces marks the start of the block. The caller must leave store_ in the caller-log form, as
    // the download list has no date line.
    const size_t from = all.find("              ");
    // Searching from the end finds the closing empty line and not the ones between groups. The
    // block therefore runs through the file list and stops right after the last cell's padding, or
    // after the ratio when no file is listed.
    const size_t to = all.rfind("\r\n\r\n");
    EXPECT_NE(from, std::string::npos);
    return all.substr(from, to - from);
  }

  // GoogleTest builds a new fixture for each test, so this starts empty every time, but changes
  // made within one test add up.
  TallyStore store_;
};

// The logo pieces are taken from the report's own constants while the wording beside them is
// spelled out, so a change of wording fails the tests and a change of logo does not. The text
// starts and ends with an empty line, and both report forms are expected to begin with it.
std::string bannerLines() {
  return std::string("\r\n") + "       " + kBannerLogo[0] +
         "  Popular File and Statistics Report\r\n" + "       " +
         kBannerLogo[1] + "  Version 2.4 - October 19, 1987\r\n" + "       " +
         kBannerLogo[2] + "  A Corvane BBS Utility\r\n" + "\r\n";
}

// The first \r\n ends the unique-file line, so this is appended directly to that line's text. A
// cell is three spaces and the name padded to 12, the padding being kept at the end of a row as
// well. The counts agree with the 8 successful downloads of the reference report: 4 + 2 + 1 + 1.
const char kExampleFileList[] =
    "\r\n"
    "\r\n"
    "Files Downloaded 4 Times:\r\n"
    "   GAMES.ZIP   \r\n"
    "\r\n"
    "Files Downloaded 2 Times:\r\n"
    "   UTIL.ARC    \r\n"
    "\r\n"
    "Files Downloaded 1 Time:\r\n"
    "   NEWS.TXT       TEXT.TXT    \r\n"
    "\r\n";

TEST_F(PlainReportTest, ReferenceReportOfACallerLog) {
  // The figures can be checked by hand: 8 of 10 is 80%, and the ratio divides successful downloads
  // by successful uploads, 8 / 2 = 4.0.
  setUpExample();
  EXPECT_EQ(report(),
            bannerLines() +
                "                    Statistics from 10-01-87 to 10-15-87\r\n"
                "\r\n"
                "               Downloads:  10 attempted, 8 successful: 80%\r\n"
                "               Uploads:    2 attempted, 2 successful: 100%\r\n"
                "\r\n"
                "   Download protocol: X(62.5%)  Z(37.5%)  \r\n"
                "     Upload protocol: Z(100.0%)  \r\n"
                "\r\n"
                "   Total unique files downloaded: 4    Download to upload "
                "ratio: 4.0 to 1" +
                kExampleFileList);
}

TEST_F(PlainReportTest, ReferenceReportOfADownloadList) {
  setUpExample();
  // Only the input kind changes; the dates, attempts and uploads are still in the store. The exact
  // comparison thus shows that this form leaves them out instead of merely having none to print.
  store_.input = InputKind::DownloadList;
  EXPECT_EQ(report(), bannerLines() +
                          "   Total # of Downloads:  8\r\n"
                          "\r\n"
                          "   Download protocol: X(62.5%)  Z(37.5%)  \r\n"
                          "\r\n"
                          "   Total unique files downloaded: 4" +
                          kExampleFileList);
}

TEST_F(PlainReportTest, Version11UsesTheCallerLogBlock) {
  setUpExample();
  store_.generation = LogGeneration::Version11;
  // The date line is enough to tell the forms apart, since the download-list form has none.
  EXPECT_NE(report().find("Statistics from 10-01-87 to 10-15-87"),
            std::string::npos);
}

// Zero attempts must give 0% and not a division by zero, and two empty dates leave two spaces
// between "from" and "to". The store is untouched, so this also pins the caller-log form as the
// default that other tests rely on.
TEST_F(PlainReportTest, NothingTalliedStillGivesEveryLine) {
  EXPECT_EQ(
      report(),
      bannerLines() +
          "                    Statistics from  to \r\n"
          "\r\n"
          "               Downloads:  0 attempted, 0 successful: 0%\r\n"
          "               Uploads:    0 attempted, 0 successful: 0%\r\n"
          "\r\n"
          "   Download protocol: \r\n"
          "     Upload protocol: \r\n"
          "\r\n"
          "   Total unique files downloaded: 0      No files uploaded!\r\n"
          "\r\n"
          "\r\n");
}

// Every figure of the block at the largest count a counter holds, each
// written whole: a writer with too little room for 20 digits cuts them.
TEST_F(PlainReportTest, LargestCountsInTheStatisticsBlock) {
  setTransfers(UINT64_MAX, UINT64_MAX, UINT64_MAX, UINT64_MAX);
  // The first index is the direction, 0 for downloads and 1 for uploads, and the second is the
  // letter counted from A, so 25 is Z. One letter per direction keeps the sum within 64 bits; a
  // second nonzero one would overflow it.
  store_.protocols[0][0] = UINT64_MAX;
  store_.protocols[1][25] = UINT64_MAX;
  addFiles({{"A.ZIP", 1}});
  EXPECT_EQ(statisticsBlock(),
            "                    Statistics from  to \r\n"
            "\r\n"
            "               Downloads:  18446744073709551615 attempted, "
            "18446744073709551615 successful: 100%\r\n"
            "               Uploads:    18446744073709551615 attempted, "
            "18446744073709551615 successful: 100%\r\n"
            "\r\n"
            "   Download protocol: A(100.0%)  \r\n"
            "     Upload protocol: Z(100.0%)  \r\n"
            "\r\n"
            "   Total unique files downloaded: 1    Download to upload ratio: "
            "1.0 to 1\r\n"
            "\r\n"
            "Files Downloaded 1 Time:\r\n"
            "   A.ZIP       ");
  // The same counters in the other form. The search text includes the line end, so a number cut
  // short at its last digit is not found.
  store_.input = InputKind::DownloadList;
  const std::string list = report();
  EXPECT_NE(list.find("   Total # of Downloads:  18446744073709551615\r\n"),
            std::string::npos)
      << list;
}

TEST_F(PlainReportTest, UploadsThatAllFailedGiveNoRatio) {
  // One of 8 is 12.5%, written as 13%. The ratio depends on successful uploads: three attempts
  // with no success still give the "No files uploaded!" line, which brings one more line break
  // before the first group than a ratio does.
  setTransfers(8, 1, 3, 0);
  store_.protocols[0]['Z' - 'A'] = 1;
  addFiles({{"A.ZIP", 1}});
  EXPECT_EQ(statisticsBlock(),
            "                    Statistics from  to \r\n"
            "\r\n"
            "               Downloads:  8 attempted, 1 successful: 13%\r\n"
            "               Uploads:    3 attempted, 0 successful: 0%\r\n"
            "\r\n"
            "   Download protocol: Z(100.0%)  \r\n"
            "     Upload protocol: \r\n"
            "\r\n"
            "   Total unique files downloaded: 1      No files uploaded!\r\n"
            "\r\n"
            "\r\n"
            "Files Downloaded 1 Time:\r\n"
            "   A.ZIP       ");
}

TEST_F(PlainReportTest, RatioAndPercentagesRoundHalvesUp) {
  struct Case {
    const char* name;
    // In the order of setTransfers: downloads attempted and successful, then uploads attempted and
    // successful.
    uint64_t counts[4];
    const char* downloads;
    const char* uploads;
    const char* ratio;
  };
  // The halves are 7 / 20 = 0.35, written 0.4, then 199 / 200 = 99.5%, written 100%, and 1 / 8 =
  // 12.5%, written 13%. So 100% does not mean that nothing failed. In the last row a count times
  // 100 would wrap in 64 bits, and the ratio keeps 16 significant digits, with zeros after them.
  const Case cases[] = {
      {"7 to 20",
       {7, 7, 20, 20},
       "7 attempted, 7 successful: 100%",
       "20 attempted, 20 successful: 100%",
       "ratio: 0.4 to 1"},
      {"199 of 200",
       {200, 199, 8, 1},
       "200 attempted, 199 successful: 100%",
       "8 attempted, 1 successful: 13%",
       "ratio: 199.0 to 1"},
      {"64-bit counters",
       {UINT64_MAX, UINT64_MAX, UINT64_MAX, 1},
       "18446744073709551615 attempted, 18446744073709551615 successful: 100%",
       "18446744073709551615 attempted, 1 successful: 0%",
       "ratio: 18446744073709550000.0 to 1"},
  };
  forEachRow(cases, [&](const Case& c) {
    setTransfers(c.counts[0], c.counts[1], c.counts[2], c.counts[3]);
    const std::string block = statisticsBlock();
    // The label in front and the line end behind hold the figures in place, so "8 attempted"
    // cannot match the tail of a larger number.
    EXPECT_NE(block.find(std::string(" Downloads:  ") + c.downloads + "\r\n"),
              std::string::npos)
        << block;
    EXPECT_NE(block.find(std::string(" Uploads:    ") + c.uploads + "\r\n"),
              std::string::npos)
        << block;
    // No files are added in this test, so the ratio is the last text of the block. Adding one
    // would put a group after it and break this check.
    EXPECT_EQ(block.substr(block.size() - std::strlen(c.ratio)), c.ratio);
  });
}

TEST_F(PlainReportTest, DatesAreWrittenAsTheyStand) {
  setDates("10-01-87", "");
  // The 50 characters are the whole date line: 20 spaces, 28 characters of text and the \r\n. The
  // missing last date leaves its place empty.
  EXPECT_EQ(statisticsBlock().substr(0, 50),
            "                    Statistics from 10-01-87 to \r\n");
}

struct ListCase {
  const char* name;
  std::vector<CountedFile> files;
  int16_t minimumCount;
  const char* expected;  // after the unique-file count
};

TEST_F(PlainReportTest, FileListGroupsAndCuts) {
  // Given out of order on purpose, as the report must list the highest count first. NONE.ZIP has a
  // count of 0 and so shows only when the minimum is 0 or lower.
  const std::vector<CountedFile> mixed = {
      {"ONE.ZIP", 1}, {"TWO.ZIP", 2}, {"NONE.ZIP", 0}, {"BIG.ZIP", 12}};
  // Five cells fill a row, and a new group starts a new row even if the last one is not full. A
  // 12-byte name takes no padding, and a 13-byte one moves the rest of its row one column right.
  // THIRTEEN.ZIP1 comes before TWELVE12.ZIP because tied files are listed by name.
  const ListCase cases[] = {
      {"default minimum leaves out 0", mixed, 1,
       "\r\n\r\nFiles Downloaded 12 Times:\r\n   BIG.ZIP     "
       "\r\n\r\nFiles Downloaded 2 Times:\r\n   TWO.ZIP     "
       "\r\n\r\nFiles Downloaded 1 Time:\r\n   ONE.ZIP     "
       "\r\n\r\n"},
      {"minimum 0 lists 0 Times", mixed, 0,
       "\r\n\r\nFiles Downloaded 12 Times:\r\n   BIG.ZIP     "
       "\r\n\r\nFiles Downloaded 2 Times:\r\n   TWO.ZIP     "
       "\r\n\r\nFiles Downloaded 1 Time:\r\n   ONE.ZIP     "
       "\r\n\r\nFiles Downloaded 0 Times:\r\n   NONE.ZIP    "
       "\r\n\r\n"},
      {"negative minimum lists everything", mixed, -5,
       "\r\n\r\nFiles Downloaded 12 Times:\r\n   BIG.ZIP     "
       "\r\n\r\nFiles Downloaded 2 Times:\r\n   TWO.ZIP     "
       "\r\n\r\nFiles Downloaded 1 Time:\r\n   ONE.ZIP     "
       "\r\n\r\nFiles Downloaded 0 Times:\r\n   NONE.ZIP    "
       "\r\n\r\n"},
      {"minimum cuts inside the list", mixed, 2,
       "\r\n\r\nFiles Downloaded 12 Times:\r\n   BIG.ZIP     "
       "\r\n\r\nFiles Downloaded 2 Times:\r\n   TWO.ZIP     "
       "\r\n\r\n"},
      {"minimum above the largest count", mixed, 13, "\r\n\r\n"},
      {"largest minimum", mixed, INT16_MAX, "\r\n\r\n"},
      {"no files at all", {}, 1, "\r\n\r\n"},
      {"exactly five fill one row",
       {{"A", 3}, {"B", 3}, {"C", 3}, {"D", 3}, {"E", 3}},
       1,
       "\r\n\r\nFiles Downloaded 3 Times:\r\n"
       "   A              B              C              D              E"
       "           \r\n\r\n"},
      {"a sixth starts a new row",
       {{"A", 3}, {"B", 3}, {"C", 3}, {"D", 3}, {"E", 3}, {"F", 3}},
       1,
       "\r\n\r\nFiles Downloaded 3 Times:\r\n"
       "   A              B              C              D              E"
       "           \r\n   F           \r\n\r\n"},
      {"a header starts a new row",
       {{"A", 2}, {"B", 2}, {"C", 1}},
       1,
       "\r\n\r\nFiles Downloaded 2 Times:\r\n   A              B           "
       "\r\n\r\nFiles Downloaded 1 Time:\r\n   C           \r\n\r\n"},
      {"twelve fills its cell, longer pushes on",
       {{"TWELVE12.ZIP", 1}, {"THIRTEEN.ZIP1", 1}, {"Z", 1}},
       1,
       "\r\n\r\nFiles Downloaded 1 Time:\r\n"
       "   THIRTEEN.ZIP1   TWELVE12.ZIP   Z           \r\n\r\n"},
  };
  forEachRow(cases, [&](const ListCase& c) {
    store_ = TallyStore();
    addFiles(c.files);
    EXPECT_EQ(fileList({c.minimumCount}), c.expected);
  });
}

TEST_F(PlainReportTest, LongNamesWithAnyBytesGoOutWhole) {
  // The last bytes are a high byte, a control byte and 0xFF, none of which may end or change the
  // name. At 3003 bytes it would also show up a fixed-size line buffer.
  const std::string longName = std::string(3000, 'N') + "\xB0\x01\xFF";
  // Both have count 2, so the names decide the order: N is expected before 0xE9, which holds only
  // if bytes compare as unsigned. The short name is 7 bytes and gets 5 spaces of padding.
  addFiles({{longName, 2}, {"\xE9T\xC9.TXT", 2}});
  EXPECT_EQ(fileList({1}), "\r\n\r\nFiles Downloaded 2 Times:\r\n   " +
                               longName + "   \xE9T\xC9.TXT     \r\n\r\n");
}

TEST_F(PlainReportTest, LargeCountsInHeaders) {
  // File counts are signed, so the largest is 19 digits, unlike the 20 of the unsigned transfer
  // counters.
  addFiles({{"HOT.ZIP", INT64_MAX}});
  EXPECT_EQ(fileList({1}),
            "\r\n\r\nFiles Downloaded 9223372036854775807 Times:\r\n"
            "   HOT.ZIP     \r\n\r\n");
}

// A list length keeps every file tied with the one in its place; the
// minimum count cuts further when it is stricter.
TEST_F(PlainReportTest, ListLengthEndsTheListAfterAWholeGroup) {
  struct Case {
    const char* name;
    // The minimum count first, then the list length.
    ReportChoice choice;
    const char* expected;
  };
  // Four files, without the closing empty line, which is added where the expected text is built.
  // Length 2 falls on A4.ZIP, and the tie at 4 carries the list on to C4.ZIP, so lengths 2, 3 and
  // 4 give the same text.
  const char kTop[] =
      "\r\n\r\nFiles Downloaded 9 Times:\r\n   TOP.ZIP     "
      "\r\n\r\nFiles Downloaded 4 Times:\r\n"
      "   A4.ZIP         B4.ZIP         C4.ZIP      ";
  // With {5, 3} the length alone would keep the files with 4 downloads, but the minimum of 5 stops
  // after TOP.ZIP. With {0, 3} the minimum would let NONE.ZIP in, but the length has already ended
  // the list.
  const Case cases[] = {
      {"cut inside the tie", {1, 2}, kTop},
      {"cut at the tie's end", {1, 4}, kTop},
      {"stricter minimum",
       {5, 3},
       "\r\n\r\nFiles Downloaded 9 Times:\r\n   TOP.ZIP     "},
      {"looser minimum", {0, 3}, kTop},
      {"length beyond the list", {1, 7}, nullptr},
  };
  forEachRow(cases, [&](const Case& c) {
    store_ = TallyStore();
    addFiles({{"A4.ZIP", 4},
              {"B4.ZIP", 4},
              {"TOP.ZIP", 9},
              {"ONE.ZIP", 1},
              {"C4.ZIP", 4},
              {"NONE.ZIP", 0}});
    // A null expectation stands for the report with the same minimum and no length given: 7 is
    // more than the six files, so the length must change nothing. Both calls may use one store,
    // since fileList changes just its input kind.
    const std::string expected = c.expected != nullptr
                                     ? std::string(c.expected) + "\r\n\r\n"
                                     : fileList({c.choice.minimumCount});
    EXPECT_EQ(fileList(c.choice), expected);
  });
}

// With /U the uploaded files follow the downloaded ones, each name once in
// the order first uploaded, five cells a row, before the closing empty
// line; without an upload one cell says none. Without /U nothing changes.
TEST_F(PlainReportTest, UploadedFilesFollowTheDownloadedOnes) {
  struct Case {
    const char* name;
    std::vector<CountedFile> files;
    std::vector<Upload> uploads;
    bool uploadList;
    const char* expected;  // after the unique-file count
  };
  // One date serves nearly all uploads because the list does not print dates. The repeated NEW.ZIP
  // has none, which shows that a name is matched without regard to its date.
  const CalendarDate day{1987, 10, 3};
  // Uploads keep their order of arrival, so TWELVE12.ZIP stays ahead of THIRTEEN.ZIP1 here, the
  // reverse of a download group. The word "none" is padded to 12 like a name.
  const Case cases[] = {
      {"a name uploaded twice is listed once",
       {{"GAMES.ZIP", 2}},
       {{"NEW.ZIP", day}, {"OLD.ARC", day}, {"NEW.ZIP", std::nullopt}},
       true,
       "\r\n\r\nFiles Downloaded 2 Times:\r\n   GAMES.ZIP   "
       "\r\n\r\nFiles Uploaded:\r\n   NEW.ZIP        OLD.ARC     \r\n\r\n"},
      {"no upload",
       {{"GAMES.ZIP", 2}},
       {},
       true,
       "\r\n\r\nFiles Downloaded 2 Times:\r\n   GAMES.ZIP   "
       "\r\n\r\nFiles Uploaded:\r\n   none        \r\n\r\n"},
      {"no download and no upload",
       {},
       {},
       true,
       "\r\n\r\nFiles Uploaded:\r\n   none        \r\n\r\n"},
      {"names of 12 bytes and more, six make two rows",
       {},
       {{"TWELVE12.ZIP", day},
        {"THIRTEEN.ZIP1", day},
        {"C", day},
        {"D", day},
        {"E", day},
        {"F", day}},
       true,
       "\r\n\r\nFiles Uploaded:\r\n"
       "   TWELVE12.ZIP   THIRTEEN.ZIP1   C              D              E"
       "           \r\n   F           \r\n\r\n"},
      {"without /U the uploads are not shown",
       {{"GAMES.ZIP", 2}},
       {{"NEW.ZIP", day}},
       false,
       "\r\n\r\nFiles Downloaded 2 Times:\r\n   GAMES.ZIP   \r\n\r\n"},
  };
  forEachRow(cases, [&](const Case& c) {
    // A fresh store also drops the uploads of the case before, which would otherwise appear in the
    // "no upload" cases.
    store_ = TallyStore();
    addFiles(c.files);
    addUploads(store_.uploads, c.uploads);
    // Setting the one member by name leaves the minimum count and list length at their defaults.
    ReportChoice choice;
    choice.uploadList = c.uploadList;
    EXPECT_EQ(fileList(choice), c.expected);
  });
}

}  // namespace
}  // namespace zolven
