// The two ways of measuring a caller-log record, the reader's inline one and
// the out-of-line one that handles every record: both hand the same text to
// the one set of record rules, so the same bytes give the same answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "intake/caller_file_reader.h"
#include "intake/caller_log_rules.h"
#include "memory_input.h"
#include "record_reading.h"
#include "tally/period.h"
#include "tally/tally_store.h"
#include "test_support.h"

namespace zolven {
namespace {

// The parts of the log's lines, and the bytes that end or break them.
std::vector<std::string> pieces() {
  const auto bytes = [](const char* text, size_t length) {
    return std::string(text, length);
  };
#define PIECE(text) bytes(text, sizeof text - 1)
  return {PIECE("(D)"),
          PIECE("[D]"),
          PIECE("(U)"),
          PIECE("[U]"),
          PIECE("(D]"),
          PIECE("(d)"),
          PIECE("Menu Sel"),
          PIECE("Menu Se"),
          PIECE("Completed using Z"),
          PIECE("Completed using "),
          PIECE("Completed using"),
          PIECE("Completed using\0Z"),
          PIECE("Completed usinZ"),
          PIECE("Aborted"),
          PIECE("Aborte"),
          PIECE(" "),
          PIECE("      "),
          PIECE("\r\n"),
          PIECE("\n"),
          PIECE("\n\r"),
          PIECE("\r\r\n"),
          PIECE("\r"),
          PIECE("\x1a"),
          PIECE("\x80"),
          PIECE("\0"),
          PIECE("\x7f"),
          PIECE("\xff"),
          PIECE("\t"),
          PIECE("01-02-88"),
          PIECE("12:34"),
          PIECE("12:34  01-02-88"),
          PIECE("-"),
          PIECE(":"),
          PIECE("FOO.ZIP"),
          PIECE("A-VERY-LONG-FILE-NAME.ZIP"),
          PIECE(" (12:34) "),
          PIECE("(3) "),
          PIECE(" ("),
          PIECE("(14400E)"),
          PIECE(")")};
#undef PIECE
}

// Records with more than 150 bytes behind them, as the reader hands them
// over: lines of every kind cut anywhere, padded to column 62 or not, in
// either layout and log format. Lengths, written bytes, layouts and notices
// show where the two measuring steps part.
TEST(CallerLogFastPath, AgreesWithThePathForEveryRecord) {
  const std::vector<std::string> parts = pieces();
  const char* const starts[] = {"",
                                "      (D) ",
                                "      [U] ",
                                "01-02-88 ",
                                "12:34  01-02-88 ",
                                "      (U) X.ZIP ",
                                "01-02-88 (12:34) "};
  std::mt19937_64 random(20261223);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes = starts[random() % std::size(starts)];
    const size_t size = 151 + random() % 200;
    while (bytes.size() < size) {
      switch (random() % 4) {
        case 0:
          bytes += static_cast<char>('A' + random() % 26);
          break;
        case 1:
          bytes += static_cast<char>(random() % 256);
          break;
        default:
          bytes += parts[random() % parts.size()];
      }
      if (random() % 8 == 0 && bytes.size() < 62) {
        bytes.resize(62, ' ');
        const char* const ends[] = {"\r\n", "\n\r", "\r\r\n"};
        bytes += ends[random() % std::size(ends)];
      }
    }
    bytes.resize(size);
    if (random() % 4 == 0) bytes[random() % 70] = '\n';

    std::vector<unsigned char> inline_(bytes.begin(), bytes.end());
    std::vector<unsigned char> general(bytes.begin(), bytes.end());
    TallyStore inlineStore;
    TallyStore generalStore;
    const bool version11 = random() % 3 == 0;
    const bool fixed = random() % 8 == 0;
    const bool dated = random() % 2 == 0;
    const bool callers = random() % 2 == 0;
    for (TallyStore* store : {&inlineStore, &generalStore}) {
      store->callers.wanted = callers;
      if (version11) store->generation = LogGeneration::Version11;
      if (fixed) store->recordLayout = RecordLayout::FixedRecords;
      if (dated) std::memcpy(store->dates.firstDate, "11-11-11", 8);
    }
    const auto available = static_cast<int64_t>(size);
    RecordResult a;
    RecordResult b;
    FileReading inlineReading = beginFileReading(inlineStore);
    FileReading generalReading = beginFileReading(generalStore);
    const std::string inlineNotices = capturedConsole([&](std::FILE* console) {
      a = parseCallerRecordInline<false>(inline_.data(), available, 7,
                                         inlineStore, inlineReading, console);
    });
    const std::string generalNotices = capturedConsole([&](std::FILE* console) {
      b = caller_log_internal::parseAnyRecord(
          general.data(), available, 7, generalStore, generalReading, console);
    });

    SCOPED_TRACE("round " + std::to_string(round) + ": " +
                 testing::PrintToString(bytes.substr(0, 70)));
    EXPECT_EQ(a.consumed, b.consumed);
    EXPECT_EQ(a.stop, b.stop);
    EXPECT_EQ(inline_, general);
    EXPECT_TRUE(completeCounts(inlineStore));
    EXPECT_TRUE(completeCounts(generalStore));
    EXPECT_EQ(describeTally(inlineStore), describeTally(generalStore));
    EXPECT_EQ(inlineNotices, generalNotices);
    if (testing::Test::HasFailure()) break;
  }
}

// A whole log of many windows: calls of every kind of line, runs of transfer
// lines long enough to be read record by record, time lines that switch the
// log's generation in the middle of a run, overlong lines and blocks of 64
// bytes without a line end, in runs between them.
std::string mixedLog(std::mt19937_64& random, size_t size) {
  const std::vector<std::string> parts = pieces();
  const char* const names[] = {
      "A.ZIP",  "FOO.ARC", "PICTURE1.GIF", "X", "A-VERY-LONG-FILE-NAME.ZIP",
      "DOC.TXT"};
  const char* const results[] = {"Completed using Z", "Completed using X",
                                 "Aborted", "Failed", "Completed using "};
  const char* const markers[] = {"(D)", "[D]", "(U)", "[U]"};
  // Lines as the board writes them, padded to 62 bytes and CR LF, most of
  // them; LF CR; trimmed, or copied with the CRs stripped.
  const auto padded = [&random](std::string line) {
    if (random() % 4 != 0 && line.size() < 62) line.resize(62, ' ');
    const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\r\n",  "\r\n",
                                "\r\n", "\n\r", "\n",   "\r\r\n"};
    return line + ends[random() % std::size(ends)];
  };
  const auto transfer = [&]() {
    std::string line = std::string("      ") + markers[random() % 4] + " ";
    if (random() % 8 == 0) return padded(line + "Menu Sel: Download");
    line += names[random() % std::size(names)];
    line += random() % 4 == 0 ? "  " : " ";
    return padded(line + results[random() % std::size(results)]);
  };
  std::string log;
  while (log.size() < size) {
    switch (random() % 16) {
      case 0:
        log += padded("0" + std::to_string(1 + random() % 9) + "-1" +
                      std::to_string(random() % 10) + "-88 (08:01) A CALLER");
        break;
      case 8: {
        // A logon line, with or without a node group and a speed.
        const char* const callers[] = {"RAY COOK", "X", "(12) ANN LEE",
                                       "A VERY LONG NAME OF A CALLER", "(1)"};
        const char* const speeds[] = {" (14400E) (G) CITY", " (Local)", "",
                                      " (2400"};
        log += padded("0" + std::to_string(1 + random() % 9) + "-1" +
                      std::to_string(random() % 10) + "-88 (" +
                      std::to_string(10 + random() % 90) + ":05) " +
                      callers[random() % std::size(callers)] +
                      speeds[random() % std::size(speeds)]);
        break;
      }
      case 1:
        log += padded("08:01  0" + std::to_string(1 + random() % 9) +
                      "-02-89 A CALLER");
        break;
      case 2:
        for (int i = static_cast<int>(random() % 80); i > 0; --i) {
          log += transfer();
        }
        break;
      case 3:
        log += std::string(64 + random() % 40, 'L') + "\r\n";
        break;
      case 4:
        for (int i = static_cast<int>(random() % 6); i > 0; --i) {
          std::string block = "      (D) BLOCK.ZIP Completed using Y";
          block.resize(64, ' ');
          log += block;
        }
        break;
      case 5:
        for (int i = static_cast<int>(random() % 6); i > 0; --i) {
          log += parts[random() % parts.size()];
        }
        log += "\r\n";
        break;
      case 6:
      case 7:
        log += padded("      Logoff - Minutes Used: 21");
        break;
      default:
        log += transfer();
    }
  }
  return log;
}

// The reader's own parser, which takes a caller log's records in rows,
// against the record-by-record parser through the same read cycle: the same
// tallies, notices, months and outcome, with and without dates, whatever
// the reads return.
TEST(CallerLogFastPath, RowsAgreeWithRecordByRecord) {
  std::mt19937_64 random(20261225);
  for (int round = 0; round < 60; ++round) {
    const std::string log = mixedLog(random, 20000 + random() % 60000);
    const int64_t maxRead = random() % 2 == 0 ? 0 : 1 + random() % 20000;
    const int dating = static_cast<int>(random() % 3);
    ReportPeriod period;
    if (dating == 2) period.from = CalendarDate{1988, 1, 5};
    std::string shown[2];
    std::string tally[2];
    ReadOutcome outcome[2];
    const bool callers = random() % 2 == 0;
    for (int way = 0; way < 2; ++way) {
      TallyStore store;
      startDating(store, period, dating == 1);
      store.callers.wanted = callers;
      MemoryInput input(log);
      input.maxRead = maxRead;
      std::vector<unsigned char> window(kWindowBytes);
      shown[way] = capturedConsole([&](std::FILE* console) {
        outcome[way] = way == 0 ? readInputInline(input, "LOG", store,
                                                  window.data(), console)
                                : readInput(input, "LOG", store, window.data(),
                                            console, parseCallerRecord);
      });
      tally[way] = describeTally(store) + " undated " +
                   std::to_string(store.undatedTransfers) + " months " +
                   std::to_string(store.months.size());
      for (const auto& [key, month] : store.months) {
        tally[way] += " " + std::to_string(month.year) + "-" +
                      std::to_string(month.month) + ":" +
                      std::to_string(month.transfers.downloadsSuccessful) +
                      "/" + std::to_string(month.transfers.uploadsAttempted);
      }
    }
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(outcome[0].status, outcome[1].status);
    EXPECT_EQ(outcome[0].recordNumber, outcome[1].recordNumber);
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(tally[0], tally[1]);
    if (testing::Test::HasFailure()) break;
  }
}

// Memory running out at each taking of the file table's memory in turn, in
// a log whose calls are long runs of transfer lines, so that rows are full
// and the failing download may stand anywhere in one: the rows stop at the
// record where the record-by-record parser stops, with the same tallies.
TEST(CallerLogFastPath, RowsStopWhereRecordByRecordStopsWhenMemoryRunsOut) {
  std::string log;
  for (int call = 0; call < 6; ++call) {
    std::string date =
        "10-0" + std::to_string(1 + call) + "-87 (11:38) A CALLER";
    date.resize(62, ' ');
    log += date + "\r\n";
    for (int i = 0; i < 700; ++i) {
      std::string line = "      (D) N" + std::to_string(call * 700 + i) +
                         ".ZIP Completed using Z";
      // Padded lines and short ones, and every so often a line of no kind.
      if (i % 3 != 0) line.resize(62, ' ');
      if (i % 50 == 49) line = "      Viewed Bulletin 4";
      log += line + "\r\n";
    }
  }
  for (uint64_t nth = 1;; ++nth) {
    SCOPED_TRACE("taking " + std::to_string(nth));
    std::string tally[2];
    ReadOutcome outcome[2];
    bool pending[2] = {};
    for (int way = 0; way < 2; ++way) {
      TallyStore store;
      store.files.memory().failTaking(nth);
      MemoryInput input(log);
      std::vector<unsigned char> window(kWindowBytes);
      capturedConsole([&](std::FILE* console) {
        outcome[way] = way == 0 ? readInputInline(input, "LOG", store,
                                                  window.data(), console)
                                : readInput(input, "LOG", store, window.data(),
                                            console, parseCallerRecord);
      });
      pending[way] = store.files.memory().failurePending();
      tally[way] = describeTally(store);
    }
    EXPECT_EQ(pending[0], pending[1]);
    EXPECT_EQ(outcome[0].status, outcome[1].status);
    EXPECT_EQ(outcome[0].stop, outcome[1].stop);
    EXPECT_EQ(outcome[0].recordNumber, outcome[1].recordNumber);
    EXPECT_EQ(tally[0], tally[1]);
    if (pending[0] || testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace zolven
