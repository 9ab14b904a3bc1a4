// Which uploads keep their names: a caller log's successful upload lines
// and a download list's "(U)," summary lines, inside the period when there
// is one, read both by the reader's own loop and record by record. Keeping
// them changes no total.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "intake/caller_file_reader.h"
#include "intake/download_list_parser.h"
#include "memory_input.h"
#include "record_reading.h"
#include "tally/period.h"
#include "tally/tally_store.h"
#include "test_support.h"

namespace zolven {
namespace {

using namespace std::string_literals;

// A caller-log line as the board writes it: 62 bytes and CR LF.
std::string line(const std::string& text) {
  std::string padded = text;
  if (padded.size() < 62) padded.resize(62, ' ');
  return padded + "\r\n";
}

std::string upload(const std::string& text) {
  return line("      (U) " + text);
}

// How dates are read: not at all, for the month history, or for a period.
enum class Dating { None, Months, Period };

struct Reading {
  const char* name;
  InputKind input;
  std::string content;
  Dating dating;
  const char* expected;  // name=uploads@first date ("-": undated), in order
};

// The uploaded files as "NAME=2@1987-10-01 B.ZIP=1@-".
std::string uploadsOf(const TallyStore& store) {
  std::string text;
  for (const UploadedFile& file : store.uploads.list) {
    text += text.empty() ? "" : " ";
    text += escapedBytes(file.name) + "=" + std::to_string(file.uploads) + "@" +
            (file.first ? isoDate(*file.first) : "-");
  }
  return text;
}

// The period of every case that has one: October 2nd to 31st, 1987.
ReportPeriod october2nd() {
  ReportPeriod period;
  period.from = CalendarDate{1987, 10, 2};
  period.to = CalendarDate{1987, 10, 31};
  return period;
}

// Reads `row` with the names wanted or not, the reader's way (`inline_`) or
// record by record; answers the uploaded files and, after " | ", the tally.
std::string read(const Reading& row, bool wanted, bool inline_) {
  TallyStore store;
  store.input = row.input;
  store.uploads.wanted = wanted;
  startDating(store,
              row.dating == Dating::Period ? october2nd() : ReportPeriod{},
              row.dating == Dating::Months);
  MemoryInput input(row.content);
  std::vector<unsigned char> window(kWindowBytes);
  ReadOutcome outcome;
  capturedConsole([&](std::FILE* console) {
    const RecordParser parser = row.input == InputKind::DownloadList
                                    ? parseDownloadRecord
                                    : parseCallerRecord;
    outcome =
        inline_
            ? readInputInline(input, "LOG", store, window.data(), console)
            : readInput(input, "LOG", store, window.data(), console, parser);
  });
  EXPECT_EQ(outcome.status, ReadStatus::Read);
  return uploadsOf(store) + " | " + describeTally(store) + " undated " +
         std::to_string(store.undatedTransfers);
}

void check(const std::vector<Reading>& rows) {
  forEachRow(rows, [](const Reading& row) {
    const std::string without = read(row, false, true);
    const std::string tally = without.substr(without.find(" | "));
    EXPECT_EQ(without.substr(0, without.find(" | ")), "")
        << "names kept without being wanted";
    for (const bool inline_ : {true, false}) {
      EXPECT_EQ(read(row, true, inline_), row.expected + tally)
          << (inline_ ? "the reader's loop" : "record by record");
    }
  });
}

// A log of two days and a mid-window stretch after them, so that the
// reader's loop takes its records in rows too.
std::string twoDays(const std::string& first, const std::string& second) {
  std::string filler;
  for (int i = 0; i < 300; ++i) filler += line("      Logoff");
  return line("10-01-87 (08:01) A CALLER") + first +
         line("10-03-87 (09:15) B CALLER") + second + filler;
}

TEST(UploadedNames, CallerLog) {
  const std::string days =
      twoDays(upload("NEW.ZIP Completed using Z") + upload("BAD.ZIP Aborted"),
              line("      [U] NEW.ZIP Completed using X") +
                  upload("OTHER.ARC Completed using Z") +
                  line("      (D) NEW.ZIP Completed using Z"));
  check({
      {"failed uploads left out, a name uploaded twice", InputKind::CallerLog,
       days, Dating::Months, "NEW.ZIP=2@1987-10-01 OTHER.ARC=1@1987-10-03"},
      {"without dates every name is undated", InputKind::CallerLog, days,
       Dating::None, "NEW.ZIP=2@- OTHER.ARC=1@-"},
      {"a period keeps the uploads inside it", InputKind::CallerLog, days,
       Dating::Period, "NEW.ZIP=1@1987-10-03 OTHER.ARC=1@1987-10-03"},
      {"the name read as a download's", InputKind::CallerLog,
       twoDays(upload("A-VERY-LONG-UPLOADED-FILE-NAME.ZIP Completed using Z") +
                   upload("TWO.ZIP  Completed using Z") +
                   upload("TWO.ZIP  Aborted") + upload("Menu Sel: Upload") +
                   line("      (u) LOWER.ZIP Completed using Z") +
                   line("      (U] MIXED.ZIP Completed using Z"),
               "      (U) ENDS.ZIP"),
       Dating::None,
       "A-VERY-LONG-UPLOADED-FILE-NAME.ZIP=1@- TWO.ZIP=1@- "
       "ENDS.ZIP=1@-"},
      {"before the first date line: undated", InputKind::CallerLog,
       upload("EARLY.ZIP") + twoDays("", upload("LATE.ZIP")), Dating::Months,
       "EARLY.ZIP=1@- LATE.ZIP=1@1987-10-03"},
      {"before the first date line, with a period: left out",
       InputKind::CallerLog,
       upload("EARLY.ZIP") + twoDays("", upload("LATE.ZIP")), Dating::Period,
       "LATE.ZIP=1@1987-10-03"},
      {"the last line without a line end", InputKind::CallerLog,
       line("10-03-87 (09:15) B CALLER") + "      (U) LAST.ZIP Completed",
       Dating::Months, "LAST.ZIP=1@1987-10-03"},
      {"the empty name", InputKind::CallerLog,
       line("10-03-87 (09:15) B CALLER") + upload(" Completed using Z"),
       Dating::Months, "=1@1987-10-03"},
  });
}

TEST(UploadedNames, DownloadList) {
  const std::string list =
      "(U),RAY COOK,10-01-1987,12:40,NEW.ZIP,Z,0,1500\r\n"
      "(D),RAY COOK,10-03-1987,12:32,GAMES.ZIP,Z,1,1877\r\n"
      "(U),ANN LEE,10-05-87,23:59,NEW.ZIP,X,0,1500\r\n"
      "(U),ANN LEE,10-06-87,23:59,SECOND.ZIP\n"
      "(U),CY SEE,10-6-1987,12:00,BADDATE.ZIP,Z,0,1600\r\n"
      "(U),DEE DEE,11-01-1987,12:00,LATE.ZIP,Z,0,1600\r\n"
      "(U),FEW FIELDS,10-07-1987\r\n"
      "UPLOADS.ZIP,Z\r\n"
      "(U),EVE,10-08-1987,12:00,ZERO\0NAME,Z,0,1600\r\n"s;
  check({
      {"the fifth field, every line, with its own date",
       InputKind::DownloadList, list, Dating::Months,
       "NEW.ZIP=2@1987-10-01 SECOND.ZIP=1@1987-10-06 BADDATE.ZIP=1@- "
       "LATE.ZIP=1@1987-11-01 =1@1987-10-07 ZERO=1@1987-10-08"},
      {"without dates every name is undated", InputKind::DownloadList, list,
       Dating::None,
       "NEW.ZIP=2@- SECOND.ZIP=1@- BADDATE.ZIP=1@- LATE.ZIP=1@- =1@- ZERO=1@-"},
      {"a period keeps the lines dated inside it, never an undated one",
       InputKind::DownloadList, list, Dating::Period,
       "NEW.ZIP=1@1987-10-05 SECOND.ZIP=1@1987-10-06 =1@1987-10-07 "
       "ZERO=1@1987-10-08"},
  });
}

}  // namespace
}  // namespace zolven
