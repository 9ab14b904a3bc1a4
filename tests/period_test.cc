// Periods and dated records: the calendar rules, the date texts that date a
// record, and which transfers a period counts, into which month.
#include "tally/period.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intake/caller_file_reader.h"
#include "intake/download_list_parser.h"
#include "memory_input.h"
#include "record_reading.h"
#include "tally/tally_store.h"
#include "test_support.h"

namespace zolven {
namespace {

// A month outside 1 to 12 has 0 days instead of being an error, so the rows for months 0 and 13
// must stay. The years try each part of the leap rule: 1900 divides by 100 but not by 400 and has
// 28 days in February, while 2000 and year 0 divide by 400 and have 29.
TEST(Calendar, MonthLengthsAndLeapYears) {
  struct Row {
    const char* name;
    int32_t year;
    int32_t month;
    int32_t days;
  };
  const Row rows[] = {
      {"January", 1987, 1, 31},  {"April", 1987, 4, 30},
      {"February", 1987, 2, 28}, {"leap year", 1988, 2, 29},
      {"century", 1900, 2, 28},  {"fourth century", 2000, 2, 29},
      {"year 0", 0, 2, 29},      {"December", 9999, 12, 31},
      {"month 0", 1987, 0, 0},   {"month 13", 1987, 13, 0},
  };
  forEachRow(rows, [](const Row& row) {
    EXPECT_EQ(daysInMonth(row.year, row.month), row.days);
  });
  // The four calls are the edges of the two ranges: 80 to 99 fall in the 1900s, 0 to 79 in the
  // 2000s.
  EXPECT_EQ(yearOfTwoDigits(80), 1980);
  EXPECT_EQ(yearOfTwoDigits(99), 1999);
  EXPECT_EQ(yearOfTwoDigits(0), 2000);
  EXPECT_EQ(yearOfTwoDigits(79), 2079);
}

// Only "MM-DD-YY" and "MM-DD-YYYY" of a day that exists date a record.
TEST(Calendar, RecordDates) {
  struct Row {
    const char* name;
    // A std::string, not a C string, because one row holds a zero byte. Built without its length
    // of 8, that text would end at seven bytes and only repeat the "short" row.
    std::string text;
    const char* expected;  // ISO, or "none"
  };
  const Row rows[] = {
      {"two-digit year", "10-01-87", "1987-10-01"},
      {"year 2000", "01-01-00", "2000-01-01"},
      {"last two-digit year", "12-31-79", "2079-12-31"},
      {"four-digit year", "09-06-1993", "1993-09-06"},
      {"leap day", "02-29-88", "1988-02-29"},
      {"no leap day", "02-29-1900", "none"},
      {"day 32", "10-32-87", "none"},
      {"day 0", "10-00-87", "none"},
      {"month 13", "13-01-87", "none"},
      {"one-digit day", "10-1-87 ", "none"},
      {"letter O", "1O-01-87", "none"},
      {"slashes", "10/01/87", "none"},
      {"blank", "10-01-8 ", "none"},
      {"short", "10-01-8", "none"},
      {"three-digit year", "10-01-987", "none"},
      {"year 0000", "01-01-0000", "none"},
      {"year 0001", "01-01-0001", "0001-01-01"},
      {"zero byte", std::string("10-01-8\0", 8), "none"},
      {"empty", "", "none"},
  };
  forEachRow(rows, [](const Row& row) {
    const std::optional<CalendarDate> date =
        readRecordDate(reinterpret_cast<const unsigned char*>(row.text.data()),
                       row.text.size());
    EXPECT_EQ(date ? isoDate(*date) : "none", row.expected);
  });
}

// The ISO text of a date is what "%04d-%02d-%02d" writes, at the edges of
// four-digit years and two-digit fields and past them.
TEST(Calendar, IsoDateWritesWhatTheFormatterWould) {
  struct Row {
    CalendarDate date;
    const char* expected;
  };
  // The fields go out as they are, with no calendar check. A minus sign takes up one place of the
  // width, so year -1 gives "-001" and month -1 gives "-1", while a field too wide for its places
  // is written in full, as 10000 is.
  const Row rows[] = {
      {{1987, 10, 5}, "1987-10-05"},   {{0, 0, 0}, "0000-00-00"},
      {{9, 1, 1}, "0009-01-01"},       {{9999, 99, 99}, "9999-99-99"},
      {{10000, 1, 1}, "10000-01-01"},  {{2024, 100, 1}, "2024-100-01"},
      {{2024, 1, 100}, "2024-01-100"}, {{-1, 1, 1}, "-001-01-01"},
      {{2024, -1, 5}, "2024--1-05"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(isoDate(row.date), row.expected);
  }
}

// The side matters only when the day is left out: "2-88" is 1988-02-01 as a start and 1988-02-29
// as an end, because 1988 is a leap year. A text with a day, such as "1987-10-5", keeps that day.
// Unlike a record's date, a period's date may have one-digit fields and may put the year first.
TEST(Calendar, PeriodDatesOfAMonthAreItsFirstAndLastDay) {
  const auto iso = [](const char* text, PeriodSide side) {
    const std::optional<CalendarDate> date = readPeriodDate(text, side);
    return date ? isoDate(*date) : std::string("none");
  };
  EXPECT_EQ(iso("2-88", PeriodSide::From), "1988-02-01");
  EXPECT_EQ(iso("2-88", PeriodSide::To), "1988-02-29");
  EXPECT_EQ(iso("1900-2", PeriodSide::To), "1900-02-28");
  EXPECT_EQ(iso("12-1999", PeriodSide::To), "1999-12-31");
  EXPECT_EQ(iso("1987-10-5", PeriodSide::To), "1987-10-05");
  EXPECT_EQ(iso("13-1999", PeriodSide::From), "none");
}

// Slashes stand for the hyphens, one or the other throughout.
TEST(Calendar, PeriodDatesWithSlashes) {
  struct Row {
    const char* text;
    const char* expected;  // ISO at the end of a period, or "none"
  };
  // Read as the end of a period, so a text without a day shows its month's last one: "10/87"
  // becomes 1987-10-31. The refused rows mix the two separators, double one, or put one at the
  // start or the end; the last two have a year 0 and a day 32.
  const Row rows[] = {
      {"12/31/26", "2026-12-31"},  {"1/2/1987", "1987-01-02"},
      {"1987/10/1", "1987-10-01"}, {"10/87", "1987-10-31"},
      {"2000/2", "2000-02-29"},    {"12/01-26", "none"},
      {"12-01/26", "none"},        {"12//26", "none"},
      {"/12/26", "none"},          {"12/26/", "none"},
      {"0000/1/1", "none"},        {"12/32/26", "none"},
  };
  for (const Row& row : rows) {
    const std::optional<CalendarDate> date =
        readPeriodDate(row.text, PeriodSide::To);
    EXPECT_EQ(date ? isoDate(*date) : "none", row.expected) << row.text;
  }
}

TEST(Calendar, DaysBefore) {
  struct Row {
    CalendarDate date;
    int32_t days;
    const char* expected;
  };
  // The steps back cross a month, a year and both kinds of century: one day before 1 March is the
  // 29th in 2000 but the 28th in 2100. The first day of year 1 is the floor. Reaching it gives a
  // date, going past it gives none.
  const Row rows[] = {
      {{2027, 1, 2}, 0, "2027-01-02"},    {{2027, 1, 2}, 2, "2026-12-31"},
      {{2028, 3, 1}, 1, "2028-02-29"},    {{2100, 3, 1}, 1, "2100-02-28"},
      {{2000, 3, 1}, 1, "2000-02-29"},    {{2027, 1, 2}, 9999, "1999-08-18"},
      {{1, 1, 2}, 1, "0001-01-01"},       {{1, 1, 1}, 1, "none"},
      {{9999, 12, 31}, 31, "9999-11-30"},
  };
  for (const Row& row : rows) {
    const std::optional<CalendarDate> date = daysBefore(row.date, row.days);
    EXPECT_EQ(date ? isoDate(*date) : "none", row.expected)
        << isoDate(row.date) << " - " << row.days;
  }
}

// The month history as "1987-10[2/1 1/1]" for each month: downloads
// attempted/successful, uploads attempted/successful.
std::string describeMonths(const TallyStore& store) {
  std::string text;
  // The months are written in the order the store holds them, without sorting here, so a month
  // filed in the wrong place shows in the text. Each one begins with a blank, which is why the
  // expected texts do too and why a store without months gives an empty text.
  for (const auto& [key, m] : store.months) {
    const TransferCounts& c = m.transfers;
    // Year and month come from the tally itself, not from its key, so a month stored under the
    // right key but with wrong fields is noticed.
    text += " " + std::to_string(m.year) + "-" + std::to_string(m.month) + "[" +
            std::to_string(c.downloadsAttempted) + "/" +
            std::to_string(c.downloadsSuccessful) + " " +
            std::to_string(c.uploadsAttempted) + "/" +
            std::to_string(c.uploadsSuccessful) + "]";
  }
  return text;
}

// Counts added to a month in any order make one tally a month, in calendar
// order; counts without a transfer make no month.
TEST(MonthHistory, EachMonthOnceInCalendarOrder) {
  struct Add {
    int32_t year;
    int32_t month;
    TransferCounts counts;
  };
  struct Row {
    const char* name;
    std::vector<Add> adds;
    const char* expected;
  };
  // The four counts are downloads attempted and successful, then uploads attempted and successful.
  // An aborted download counts as attempted only, so a download, an upload and an aborted download
  // in one month add up to 2/1 1/1.
  const TransferCounts download{1, 1, 0, 0};
  const TransferCounts upload{0, 0, 1, 1};
  const TransferCounts aborted{1, 0, 0, 0};
  const Row rows[] = {
      {"none", {}, ""},
      {"one", {{1987, 10, download}}, " 1987-10[1/1 0/0]"},
      {"a month again adds up",
       {{1987, 10, download}, {1987, 10, upload}, {1987, 10, aborted}},
       " 1987-10[2/1 1/1]"},
      {"an earlier month goes first, a later one last, one between between",
       {{1987, 11, download},
        {1987, 9, upload},
        {1988, 1, aborted},
        {1987, 12, download}},
       " 1987-9[0/0 1/1] 1987-11[1/1 0/0] 1987-12[1/1 0/0] 1988-1[1/0 0/0]"},
      {"December before the next January, the same month of another year "
       "apart",
       {{1988, 1, download}, {1987, 12, download}, {1988, 12, upload}},
       " 1987-12[1/1 0/0] 1988-1[1/1 0/0] 1988-12[0/0 1/1]"},
      {"no transfer, no month",
       {{1987, 10, TransferCounts{}}, {1987, 11, download}},
       " 1987-11[1/1 0/0]"},
  };
  forEachRow(rows, [](const Row& row) {
    TallyStore store;
    for (const Add& add : row.adds) {
      // A failed assertion leaves only this lambda, so the row ends without comparing its months
      // and the next row starts with a store of its own.
      ASSERT_TRUE(addToMonth(store, monthKey(add.year, add.month), add.counts));
    }
    EXPECT_EQ(describeMonths(store), row.expected);
  });
}

// Memory running out for a new month: that add fails and the months stay
// as they were; a month already there takes no memory and still adds up.
TEST(MonthHistory, ANewMonthWhenMemoryRunsOut) {
  const TransferCounts download{1, 1, 0, 0};
  TallyStore store;
  ASSERT_TRUE(addToMonth(store, monthKey(1987, 10), download));
  // Armed only after October 1987 is in the store. The second October add must leave the failure
  // pending, which proves that it took no memory; the November add then uses it up. The September
  // add at the end shows that one failure does not spoil the store for later months.
  store.monthMemory.failTaking(1);
  EXPECT_TRUE(addToMonth(store, monthKey(1987, 10), download));
  EXPECT_TRUE(store.monthMemory.failurePending());
  EXPECT_FALSE(addToMonth(store, monthKey(1987, 11), download));
  EXPECT_FALSE(store.monthMemory.failurePending());
  EXPECT_EQ(describeMonths(store), " 1987-10[2/2 0/0]");
  EXPECT_TRUE(addToMonth(store, monthKey(1987, 9), download));
  EXPECT_EQ(describeMonths(store), " 1987-9[1/1 0/0] 1987-10[2/2 0/0]");
}

// The tally of a log read whole: the counters, the undated transfers, the
// months, and the date texts of the report.
std::string describeDated(const TallyStore& store) {
  const TransferCounts& t = store.transfers;
  // The undated count covers only transfers that a period leaves out for want of a date. Without a
  // period such transfers are in the totals and the count stays 0, as the month history rows
  // expect.
  std::string text = "dl " + std::to_string(t.downloadsAttempted) + "/" +
                     std::to_string(t.downloadsSuccessful) + " ul " +
                     std::to_string(t.uploadsAttempted) + "/" +
                     std::to_string(t.uploadsSuccessful) + " undated " +
                     std::to_string(store.undatedTransfers) +
                     describeMonths(store);
  // Both date texts are read as C strings, so they must end in a zero byte. They follow reading
  // order, not the calendar: a log that goes from November back to October gives
  // 11-02-87..10-20-87. When no date was kept, only the two dots remain.
  text += std::string(" ") +
          reinterpret_cast<const char*>(store.dates.firstDate) + ".." +
          reinterpret_cast<const char*>(store.dates.lastDate);
  return text;
}

// Lines of 62 bytes and CR LF, as the board writes them.
std::string boardLines(const std::vector<std::string>& lines) {
  std::string bytes;
  // Taken by value because resize changes it. Resize also cuts, so a line of more than 62
  // characters would lose its end. The 37 characters of kDownload get 25 blanks and, with CR LF,
  // make 64 bytes.
  for (std::string line : lines) {
    line.resize(62, ' ');
    bytes += line + "\r\n";
  }
  return bytes;
}

struct DatedRead {
  const char* name;
  std::vector<std::string> files;  // the series, read in order
  ReportPeriod period;
  // A period fills the months even when this is false: the October rows without the history still
  // expect 1987-10. Only with neither of the two are there no months at all.
  bool monthHistory;
  const char* expected;
};

// Reads the series into one store, so totals and months run on from file to file, while the date
// in force starts afresh with each. The kind and the parser must belong together, as the two
// callers pair them.
void readDated(const DatedRead& row, InputKind kind, RecordParser parser) {
  TallyStore store;
  store.input = kind;
  clearFilesAndProtocols(store);
  startDating(store, row.period, row.monthHistory);
  // One window serves the whole series, so the bytes of the file before are still in it when the
  // next one is read.
  unsigned char window[kWindowBytes];
  for (const std::string& file : row.files) {
    MemoryInput input(file);
    // The assertion sits in a lambda and leaves only that on failure; the later files are still
    // read and the tally is still compared.
    capturedConsole([&](std::FILE* console) {
      ASSERT_EQ(readInput(input, "LOG", store, window, console, parser).status,
                ReadStatus::Read);
    });
  }
  EXPECT_EQ(describeDated(store), row.expected);
}

const std::string kDownload = "      (D) GAMES.ZIP Completed using Z";
const std::string kAborted = "      (D) UTIL.ARC Aborted";
const std::string kUpload = "      (U) NEW.ZIP Completed using X";

// Each table row is read twice: as it is, and behind a pad of many records
// of no kind, so that its records are measured both in the reader's loop and
// near the end of the data.
TEST(DatedCallerLog, WhichTransfersAPeriodCountsAndTheirMonths) {
  const ReportPeriod none;
  // Both ends belong to the period. In the October row the transfers after 10-01-87 (00:00) count,
  // those after 09-30-87 (23:59) and 11-01-87 (00:00) do not, and neither of those two dates
  // reaches the report's date texts. The download before the first logon is the one undated
  // transfer.
  const ReportPeriod october{CalendarDate{1987, 10, 1},
                             CalendarDate{1987, 10, 31}};
  const ReportPeriod fromNovember{CalendarDate{1987, 11, 1}, std::nullopt};
  const DatedRead rows[] = {
      {"no dates wanted: counted as ever, no month",
       {boardLines({kDownload, "10-01-87 (18:02) A", kUpload})},
       none,
       false,
       "dl 1/1 ul 1/1 undated 0 10-01-87..10-01-87"},
      {"the month history: undated transfers in the totals, in no month",
       {boardLines({kDownload, "10-01-87 (18:02) A", kUpload, kAborted,
                    "11-01-87 (00:00) B", kDownload})},
       none,
       true,
       "dl 3/2 ul 1/1 undated 0 1987-10[1/0 1/1] 1987-11[1/1 0/0] "
       "10-01-87..11-01-87"},
      {"a period: the undated and the outside ones not counted",
       {boardLines({kDownload, "09-30-87 (23:59) A", kDownload,
                    "10-01-87 (00:00) B", kDownload, kAborted,
                    "11-01-87 (00:00) C", kUpload})},
       october,
       false,
       "dl 2/1 ul 0/0 undated 1 1987-10[2/1 0/0] 10-01-87..10-01-87"},
      {"a date that does not read makes the records after it undated",
       {boardLines({"11-02-87 (10:00) A", kDownload, "11-31-87 (10:00) B",
                    kDownload, kUpload, "11-3-87 (10:00) C", kDownload,
                    "12-01-87 (10:00) D", kUpload})},
       fromNovember,
       false,
       "dl 1/1 ul 1/1 undated 3 1987-11[1/1 0/0] 1987-12[0/0 1/1] "
       "11-02-87..12-01-87"},
      {"time lines date the records too",
       {boardLines(
           {"18:42  11-05-87 A", kDownload, "18:50  11-06-8", kUpload})},
       fromNovember,
       false,
       "dl 1/1 ul 0/0 undated 1 1987-11[1/1 0/0] 11-05-87..11-05-87"},
      {"menu selections are no transfers",
       {boardLines({"      (D) Menu Sel: F", kDownload})},
       october,
       false,
       "dl 0/0 ul 0/0 undated 1 .."},
      {"each file starts undated; a month met again adds up",
       {boardLines({"10-05-87 (10:00) A", kDownload}),
        boardLines({kDownload, "10-20-87 (10:00) B", kDownload})},
       october,
       true,
       "dl 2/2 ul 0/0 undated 1 1987-10[2/2 0/0] 10-05-87..10-20-87"},
      {"the date of the last file's end dates nothing in the next",
       {boardLines({"10-05-87 (10:00) A", kDownload}),
        boardLines({kUpload, "10-05-87 (10:00) B", kDownload})},
       october,
       false,
       "dl 2/2 ul 0/0 undated 1 1987-10[2/2 0/0] 10-05-87..10-05-87"},
      {"months met out of order within a file: each once, in calendar order",
       {boardLines({"11-02-87 (10:00) A", kDownload, "10-05-87 (10:00) B",
                    kDownload, kUpload, "12-01-87 (10:00) C", kDownload,
                    "10-20-87 (10:00) D", kAborted})},
       none,
       true,
       "dl 4/3 ul 1/1 undated 0 1987-10[2/1 1/1] 1987-11[1/1 0/0] "
       "1987-12[1/1 0/0] 11-02-87..10-20-87"},
      {"months in calendar order whatever the order of the files",
       {boardLines({"01-05-88 (10:00) A", kDownload}),
        boardLines({"12-20-87 (10:00) B", kDownload, kUpload}),
        boardLines({"01-06-88 (10:00) C", kAborted})},
       none,
       true,
       "dl 3/2 ul 1/1 undated 0 1987-12[1/1 1/1] 1988-1[2/1 0/0] "
       "01-05-88..01-06-88"},
  };
  // Four lines of 64 bytes put 256 bytes after each file's last real record. They carry neither a
  // date nor a transfer, so the expected texts hold for both passes.
  const std::string pad =
      boardLines(std::vector<std::string>(4, "  no kind of record"));
  for (const bool padded : {false, true}) {
    SCOPED_TRACE(padded ? "padded" : "as it is");
    forEachRow(rows, [&](const DatedRead& row) {
      DatedRead read = row;
      if (padded) {
        for (std::string& file : read.files) file += pad;
      }
      readDated(read, InputKind::CallerLog, parseCallerRecord);
    });
  }
}

TEST(DatedDownloadList, SummaryLinesByTheirThirdFieldAndListLinesUndated) {
  // Of the eight downloads in the list, three are dated in September, one is on 1 October and four
  // have no readable date: the two bare names, the 9-6-1993 line and the line that ends after its
  // second field. So the period counts 3, calls 4 undated and drops 1. Unlike in a caller log, a
  // line's date does not carry over to the next line.
  const ReportPeriod september{CalendarDate{1993, 9, 1},
                               CalendarDate{1993, 9, 30}};
  const std::string list =
      "GAMES.ZIP,X\r\n"
      "(D),RAY COOK,09-06-1993,12:32,SHOWFR11.ZIP,Z,1,1877\r\n"
      "(D),ANN LEE,09-30-93,23:59,GAMES.ZIP,X,0,External\n"
      "(U),RAY COOK,09-07-1993,12:40,NEW.ZIP,Z,0,1500\r\n"
      "(D),BOB BYE,10-01-1993,00:00,LATE.ZIP,Z,0,1600\r\n"
      "(D),CY SEE,9-6-1993,12:00,BADFORM.ZIP,Z\r\n"
      "(D),DEE DEE,09-08-1993\r\n"
      "(D),ED\r\n"
      "UTIL.ARC\r\n";
  const DatedRead rows[] = {
      {"no dates wanted", {list}, {}, false, "dl 8/8 ul 0/0 undated 0 .."},
      {"the month history",
       {list},
       {},
       true,
       "dl 8/8 ul 0/0 undated 0 1993-9[3/3 0/0] 1993-10[1/1 0/0] .."},
      {"a period",
       {list},
       september,
       false,
       "dl 3/3 ul 0/0 undated 4 1993-9[3/3 0/0] .."},
  };
  const std::string padded = [&list] {
    std::string bytes = list;
    // Upload lines leave a download list's tally alone: they are not counted, and their 1980 date
    // makes no month. That lets 560 bytes of them follow the list without changing an expected
    // text.
    for (int i = 0; i < 20; ++i) bytes += "(U),PAD,01-01-1980,00:00,X\r\n";
    return bytes;
  }();
  for (const std::string* bytes : {&list, &padded}) {
    forEachRow(rows, [&](const DatedRead& row) {
      DatedRead read = row;
      read.files = {*bytes};
      readDated(read, InputKind::DownloadList, parseDownloadRecord);
    });
  }
}

}  // namespace
}  // namespace zolven
