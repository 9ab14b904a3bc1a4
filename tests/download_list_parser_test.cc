// Download-list lines and transfer summary lines: where a record ends, which
// name and protocol letter it hands on, overlong lines, lines cut off by the
// end of the data, and whole lists read through the window.
#include "intake/download_list_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "intake/caller_file_reader.h"
#include "memory_input.h"
#include "record_reading.h"
#include "test_support.h"

namespace zolven {
namespace {

const std::string kNothing = "dl 0/0 ul 0/0";

std::string n(size_t length) { return std::string(length, 'N'); }

// Further lines behind a record in the middle of a file: more than 150.
const std::string kTail = [] {
  std::string tail;
  for (int i = 0; i < 20; ++i) tail += "NEXT.ZIP,X\r\n";
  return tail;
}();

struct Row {
  std::string name;
  std::string bytes;
  int64_t consumed;  // 0: the line is too long and stops the run
  std::string tally;
};

// The records of a download list and what each of them hands on.
std::vector<Row> recordRows() {
  const std::string tooLong = kNothing;
  return {
      {"comma letter CR LF", "A.ZIP,Z\r\n", 9, "dl 1/1 ul 0/0 Z:1 A.ZIP=1"},
      {"rest after letter", "A.ZIP,ZX9\r\n", 11, "dl 1/1 ul 0/0 Z:1 A.ZIP=1"},
      {"no comma", "A.ZIP\n", 6, "dl 1/1 ul 0/0 A.ZIP=1"},
      {"CR kept in name", "A.ZIP\r\n", 7, "dl 1/1 ul 0/0 A.ZIP\\r=1"},
      {"empty line", "\n", 1, "dl 1/1 ul 0/0 =1"},
      {"CR alone", "\r\n", 2, "dl 1/1 ul 0/0 \\r=1"},
      {"empty name with letter", ",Z\n", 3, "dl 1/1 ul 0/0 Z:1 =1"},
      {"lower-case letter", "A.ZIP,z\n", 8, "dl 1/1 ul 0/0 A.ZIP=1"},
      {"space before letter", "A.ZIP, Z\n", 9, "dl 1/1 ul 0/0 A.ZIP=1"},
      {"further commas", "A.ZIP,Z,X\n", 10, "dl 1/1 ul 0/0 Z:1 A.ZIP=1"},
      {"comma then LF takes the next line", "A.ZIP,\nB.ZIP,Z\n", 15,
       "dl 1/1 ul 0/0 A.ZIP=1"},
      {"62-byte name", n(62) + "\n", 63, "dl 1/1 ul 0/0 " + n(62) + "=1"},
      {"63-byte name", n(63) + "\n", 0, tooLong},
      {"60-byte name with letter", n(60) + ",Z\n", 63,
       "dl 1/1 ul 0/0 Z:1 " + n(60) + "=1"},
      {"61-byte name with letter", n(61) + ",Z\n", 0, tooLong},
      {"59-byte name, letter, CR LF", n(59) + ",Z\r\n", 63,
       "dl 1/1 ul 0/0 Z:1 " + n(59) + "=1"},
      {"60-byte name, letter, CR LF", n(60) + ",Z\r\n", 0, tooLong},
      {"100 bytes without comma or LF", n(100), 0, tooLong},
      {"comma then LF, next line too long", "A.ZIP,\n" + n(56) + "\n", 0,
       tooLong},
      // Lines whose line feed lies in their first 32 bytes are measured in
      // masks of those: the searches that end there, or reach past them.
      {"line feed as the 32nd byte", n(31) + "\n", 32,
       "dl 1/1 ul 0/0 " + n(31) + "=1"},
      {"line feed as the 33rd byte", n(32) + "\n", 33,
       "dl 1/1 ul 0/0 " + n(32) + "=1"},
      {"comma then LF, the next LF the 33rd byte", "A.ZIP,\n" + n(25) + "\n",
       33, "dl 1/1 ul 0/0 A.ZIP=1"},
      {"comma then LF, the next LF past 32 bytes", "A.ZIP,\n" + n(40) + "\n",
       48, "dl 1/1 ul 0/0 A.ZIP=1"},
      {"comma then LF, the next LF in 32 bytes", "A.ZIP,\n" + n(20) + "\n", 28,
       "dl 1/1 ul 0/0 A.ZIP=1"},
      {"zero byte ends the name", std::string("A\0B,Z\n", 6), 6,
       "dl 1/1 ul 0/0 Z:1 A=1"},
      {"zero byte, no comma", std::string("A\0B\n", 4), 4, "dl 1/1 ul 0/0 A=1"},
      {"any byte values", "\x80\xff\t\x1a\n", 5,
       "dl 1/1 ul 0/0 \\x80\\xff\\x09\\x1a=1"},
  };
}

// A transfer summary line of the later boards, `bytes` long with its CR LF,
// made so by the length of the caller's name (at least 1 byte).
std::string summaryLine(const char* flag, size_t bytes) {
  const std::string rest = ",09-06-1993,12:32,SHOWFR11.ZIP,Z,1,External\r\n";
  return std::string(flag) + "," + n(bytes - 4 - rest.size()) + rest;
}

// Transfer summary lines ("(D)," or "(U)," first) and lines that only look
// like them. A summary line counts the download of its fifth field, never
// one of a file named "(D)" or "(U)" with the caller's initial as its
// protocol, and may be longer than 63 bytes.
std::vector<Row> summaryRows() {
  const std::string tooLong = kNothing;
  const std::string download =
      "(D),RAY COOK,09-06-1993,12:32,SHOWFR11.ZIP,Z,1,1877\r\n";
  const std::string upload =
      "(U),RAY COOK,09-06-1993,12:40,NEWGAME.ZIP,Z,0,1650\r\n";
  const std::string blanks =
      "(D),RAY COOK,09-06-1993,12:32,SHOWFR11.ZIP,Z, 0 , 1877\r\n";
  const std::string external =
      "(D),ALEXANDRA MONTGOMERY-SMYTHE,12-24-1995,23:59,WIN95.ZIP,Y,12,"
      "External\r\n";
  const std::string fourFields = "(D),RAY COOK,09-06-1993,12:32\r\n";
  const std::string fiveFields =
      "(D),RAY COOK,09-06-1993,12:32,SHOWFR11.ZIP\r\n";
  const auto size = [](const std::string& bytes) {
    return static_cast<int64_t>(bytes.size());
  };
  const std::string shown = "dl 1/1 ul 0/0 Z:1 SHOWFR11.ZIP=1";
  return {
      {"download", download, size(download), shown},
      {"upload counts nothing", upload, size(upload), kNothing},
      {"blanks around the error count", blanks, size(blanks), shown},
      {"External speed, over 63 bytes", external, size(external),
       "dl 1/1 ul 0/0 Y:1 WIN95.ZIP=1"},
      {"150 bytes", summaryLine("(D)", 150), 150, shown},
      {"151 bytes", summaryLine("(D)", 151), 0, tooLong},
      {"upload of 150 bytes", summaryLine("(U)", 150), 150, kNothing},
      {"upload of 151 bytes", summaryLine("(U)", 151), 0, tooLong},
      {"fewer than five fields", fourFields, size(fourFields),
       "dl 1/1 ul 0/0 =1"},
      {"flag alone", "(D),\r\n", 6, "dl 1/1 ul 0/0 =1"},
      {"five fields, the line end not in the name", fiveFields,
       size(fiveFields), "dl 1/1 ul 0/0 SHOWFR11.ZIP=1"},
      {"line feed alone", "(D),R,D,T,F.ZIP,Z,1,9\n", 22,
       "dl 1/1 ul 0/0 Z:1 F.ZIP=1"},
      {"empty name field", "(D),R,D,T,,Z,1,9\r\n", 18, "dl 1/1 ul 0/0 Z:1 =1"},
      {"empty protocol field", "(D),R,D,T,F.ZIP,,1,9\r\n", 22,
       "dl 1/1 ul 0/0 F.ZIP=1"},
      {"lower-case protocol", "(D),R,D,T,F.ZIP,z,1,9\r\n", 23,
       "dl 1/1 ul 0/0 F.ZIP=1"},
      {"zero byte ends the name", std::string("(D),R,D,T,F\0X.ZIP,Z\r\n", 21),
       21, "dl 1/1 ul 0/0 Z:1 F=1"},
      // The comma-then-line-feed rule of list lines does not carry over.
      {"ends at its first line feed", "(D),R,D,T,F.ZIP,\nB.ZIP,Z\n", 17,
       "dl 1/1 ul 0/0 F.ZIP=1"},
      {"(D) without the comma", "(D) SHOWFR11.ZIP,Z\r\n", 20,
       "dl 1/1 ul 0/0 Z:1 (D) SHOWFR11.ZIP=1"},
      {"(D) alone", "(D)\r\n", 5, "dl 1/1 ul 0/0 (D)\\r=1"},
      {"(D) without the comma, 64 bytes", "(D) " + n(59) + "\n", 0, tooLong},
      {"other flag", "(X),RAY,D,T,F.ZIP,Z\r\n", 21, "dl 1/1 ul 0/0 R:1 (X)=1"},
      {"lower-case flag", "(d),RAY,D,T,F.ZIP,Z\r\n", 21,
       "dl 1/1 ul 0/0 R:1 (d)=1"},
      {"bracket flag", "[D],RAY,D,T,F.ZIP,Z\r\n", 21,
       "dl 1/1 ul 0/0 R:1 [D]=1"},
  };
}

std::vector<Row> allRows() {
  std::vector<Row> rows = recordRows();
  for (Row& row : summaryRows()) {
    row.name = "summary: " + row.name;
    rows.push_back(std::move(row));
  }
  return rows;
}

// Parses `bytes` as the whole of the valid data, in a heap buffer of
// exactly that size so that the sanitizer sees any byte touched beyond it.
RecordResult parseExact(const std::string& bytes, TallyStore& store,
                        std::string* after = nullptr) {
  const auto buffer = std::make_unique<unsigned char[]>(bytes.size());
  std::memcpy(buffer.get(), bytes.data(), bytes.size());
  FileReading reading = beginFileReading(store);
  const RecordResult result =
      parseDownloadRecord(buffer.get(), static_cast<int64_t>(bytes.size()), 0,
                          store, reading, stderr);
  EXPECT_TRUE(completeCounts(store));
  if (after) after->assign(reinterpret_cast<char*>(buffer.get()), bytes.size());
  return result;
}

void expectRow(const Row& row, const RecordResult& result,
               const TallyStore& store) {
  if (row.consumed == 0) {
    EXPECT_EQ(result.stop, RecordStop::LineTooLong);
    EXPECT_EQ(result.consumed, 0);
  } else {
    EXPECT_EQ(result.stop, RecordStop::None);
    EXPECT_EQ(result.consumed, row.consumed);
  }
  EXPECT_EQ(describeTally(store), row.tally);
}

TEST(DownloadRecord, RecordsInTheMiddleOfAFile) {
  forEachRow(allRows(), [&](const Row& row) {
    TallyStore store;
    const std::string data = row.bytes + kTail;
    std::string after;
    const RecordResult result = parseExact(data, store, &after);
    expectRow(row, result, store);
    // The parser never writes past its own record.
    EXPECT_EQ(after.substr(row.bytes.size()), kTail);
  });
}

// The same records as the last bytes of a file: the end of the data right
// behind the line feed changes nothing.
TEST(DownloadRecord, RecordsAtTheEndOfTheData) {
  forEachRow(allRows(), [&](const Row& row) {
    TallyStore store;
    expectRow(row, parseExact(row.bytes, store), store);
  });
}

TEST(DownloadRecord, LeavesTheOtherTalliesAlone) {
  TallyStore store;
  store.transfers = {7, 5, 3, 2};
  store.protocols[1][0] = 4;
  std::memcpy(store.dates.firstDate, "10-01-87", 8);
  std::memcpy(store.dates.lastDate, "10-15-87", 8);
  store.input = InputKind::DownloadList;
  store.recordLayout = RecordLayout::FixedRecords;
  parseExact("A.ZIP,Z\r\n" + kTail, store);
  EXPECT_EQ(describeTally(store),
            "dl 8/6 ul 3/2 Z:1 uA:4 A.ZIP=1 first[10-01-87] last[10-15-87] "
            "fixed list");
  EXPECT_STREQ(reinterpret_cast<char*>(store.dates.firstDate), "10-01-87");
  EXPECT_STREQ(reinterpret_cast<char*>(store.dates.lastDate), "10-15-87");
  EXPECT_EQ(store.input, InputKind::DownloadList);
  EXPECT_EQ(store.recordLayout, RecordLayout::FixedRecords);
}

// A last line without its line feed: every prefix of a good record is a
// record of its own that ends at the end of the data.
TEST(DownloadRecord, EveryPrefixEndsAtTheEndOfTheData) {
  struct Case {
    std::string bytes;
    size_t nameLength;
    size_t letterAt;  // where a counted letter stands; npos: none
  };
  const Case cases[] = {
      {"GAMES.ZIP,X\r\n", 9, 10},
      {"UTIL.ARC\r\n", 9, std::string::npos},       // the CR is in the name
      {"A.ZIP,\nB.ZIP,Z\n", 5, std::string::npos},  // the letter is the LF
      {n(62) + "\n", 62, std::string::npos},
      {n(60) + ",Z\n", 60, 61},
      {std::string("A\0B,Z\n", 6), 1, 4},
  };
  for (const Case& c : cases) {
    for (size_t length = 1; length <= c.bytes.size(); ++length) {
      const std::string prefix = c.bytes.substr(0, length);
      SCOPED_TRACE(escapedBytes(prefix));
      TallyStore store;
      const RecordResult result = parseExact(prefix, store);
      EXPECT_EQ(result.stop, RecordStop::None);
      EXPECT_EQ(result.consumed, static_cast<int64_t>(length));
      std::string expected = "dl 1/1 ul 0/0";
      if (length > c.letterAt) {
        expected += std::string(" ") + c.bytes[c.letterAt] + ":1";
      }
      const size_t nameLength = std::min(length, c.nameLength);
      expected += " " + escapedBytes(prefix.substr(0, nameLength)) + "=1";
      EXPECT_EQ(describeTally(store), expected);
    }
  }
}

// A summary line cut short by the end of the data: the first three bytes
// are a list line's name, then the fields count up to where the data ends.
TEST(DownloadRecord, EveryPrefixOfASummaryLine) {
  const std::string line = "(D),R,D,T,F.ZIP,Z,1,9\r\n";
  const size_t nameAt = 10;  // after the fourth comma
  for (size_t length = 1; length <= line.size(); ++length) {
    const std::string prefix = line.substr(0, length);
    SCOPED_TRACE(escapedBytes(prefix));
    std::string expected = "dl 1/1 ul 0/0";
    if (length > 16) expected += " Z:1";
    if (length < 4) {
      expected += " " + escapedBytes(prefix) + "=1";
    } else if (length <= nameAt) {
      expected += " =1";
    } else {
      expected += " " +
                  prefix.substr(nameAt, std::min<size_t>(length - nameAt, 5)) +
                  "=1";
    }
    TallyStore store;
    RecordResult result = parseExact(prefix, store);
    EXPECT_EQ(result.stop, RecordStop::None);
    EXPECT_EQ(result.consumed, static_cast<int64_t>(length));
    EXPECT_EQ(describeTally(store), expected);

    std::string upload = prefix;
    if (length >= 2) upload[1] = 'U';
    store = TallyStore();
    result = parseExact(upload, store);
    EXPECT_EQ(result.consumed, static_cast<int64_t>(length));
    EXPECT_EQ(
        describeTally(store),
        length < 4 ? "dl 1/1 ul 0/0 " + escapedBytes(upload) + "=1" : kNothing);
  }
}

// The last 150 bytes of a file without a line feed are a whole summary line;
// in the middle of a file the same bytes are too long.
TEST(DownloadRecord, SummaryLineEndedByTheEndOfTheData) {
  const std::string line = "(D)," + n(146);
  TallyStore store;
  EXPECT_EQ(parseExact(line, store).consumed, 150);
  EXPECT_EQ(describeTally(store), "dl 1/1 ul 0/0 =1");
  store = TallyStore();
  EXPECT_EQ(parseExact(line + "\n", store).stop, RecordStop::LineTooLong);
  store = TallyStore();
  EXPECT_EQ(parseExact(line + kTail, store).stop, RecordStop::LineTooLong);
  // A carriage return right before the end of the data is the line end's.
  store = TallyStore();
  EXPECT_EQ(parseExact("(D),R,D,T,F.ZIP\r", store).consumed, 16);
  EXPECT_EQ(describeTally(store), "dl 1/1 ul 0/0 F.ZIP=1");
}

// Some lists end with the byte 26 as an end-of-file mark; only that byte
// alone after the last line feed is passed over, anything more is a line.
TEST(DownloadRecord, EndOfFileMark) {
  const Row rows[] = {
      {"mark alone at the end", "\x1a", 1, kNothing},
      {"two marks", "\x1a\x1a", 2, "dl 1/1 ul 0/0 \\x1a\\x1a=1"},
      {"mark with its line feed", "\x1a\n", 2, "dl 1/1 ul 0/0 \\x1a=1"},
  };
  forEachRow(rows, [&](const Row& row) {
    TallyStore store;
    expectRow(row, parseExact(row.bytes, store), store);
  });
  // In the middle of a file the byte starts a name like any other.
  TallyStore store;
  const std::string markThenName = std::string("\x1a") + "A.ZIP\n" + kTail;
  EXPECT_EQ(parseExact(markThenName, store).consumed, 7);
  EXPECT_EQ(describeTally(store), "dl 1/1 ul 0/0 \\x1aA.ZIP=1");
}

// Whole lists through the read cycle, as a "/D" run reads them.
class DownloadList : public ::testing::Test {
 protected:
  ReadOutcome read(const std::string& bytes) {
    MemoryInput input(bytes);
    ReadOutcome outcome;
    shown = capturedConsole([&](std::FILE* console) {
      outcome = readInput(input, "DOWNLOAD.TXT", store, window, console,
                          parseDownloadRecord);
    });
    return outcome;
  }

  TallyStore store;
  std::string shown;  // what went to the console
  unsigned char window[kWindowBytes];
};

TEST_F(DownloadList, CountsEveryLineOfTheList) {
  std::string list;
  for (int i = 0; i < 10; ++i) list += "FILLER.ZIP,G\r\n";  // past 150 bytes
  list +=
      "GAMES.ZIP,X\r\nGAMES.ZIP\r\nGAMES.ZIP,Z,more\r\ngames.zip,X\r\n"
      "NEWS.TXT,Z\x1a";  // last line without a line feed
  const ReadOutcome outcome = read(list);
  EXPECT_EQ(outcome.status, ReadStatus::Read);
  EXPECT_EQ(describeTally(store),
            "dl 15/15 ul 0/0 G:10 X:2 Z:2 FILLER.ZIP=10 GAMES.ZIP=2 "
            "GAMES.ZIP\\r=1 games.zip=1 NEWS.TXT=1");
}

TEST_F(DownloadList, PassesOverTheEndOfFileMark) {
  read("GAMES.ZIP,X\r\nUTIL.ARC,Z\r\n\x1a");
  EXPECT_EQ(describeTally(store),
            "dl 2/2 ul 0/0 X:1 Z:1 GAMES.ZIP=1 UTIL.ARC=1");
  store = TallyStore();
  EXPECT_EQ(read("\x1a").status, ReadStatus::Read);
  EXPECT_EQ(describeTally(store), kNothing);
}

// The sixth line is one byte too long: reading stops at it, with the line
// numbered from 0, and the five lines before it are all that is tallied.
TEST_F(DownloadList, StopsAtTheFirstLineTooLong) {
  std::string list;
  for (int i = 0; i < 5; ++i) list += "GAMES.ZIP,X\r\n";
  list += n(60) + ",Z\r\nUTIL.ARC,Z\r\n";
  list += std::string(200, '\n');  // so the line is met in a read cycle
  const ReadOutcome outcome = read(list);
  EXPECT_EQ(outcome.status, ReadStatus::Stopped);
  EXPECT_EQ(outcome.stop, RecordStop::LineTooLong);
  EXPECT_EQ(outcome.recordNumber, 5);
  EXPECT_EQ(describeTally(store), "dl 5/5 ul 0/0 X:5 GAMES.ZIP=5");
  // The message is run control's; the parser prints nothing itself.
  EXPECT_EQ(shown,
            "\nDOWNLOAD.TXT: Percentage of file processed -------------->\n");
}

// A transfer summary through the read cycle: lines over 63 bytes, an
// upload that adds nothing, and the last lines handed over at the end of
// the file, the very last without its line end.
TEST_F(DownloadList, ReadsATransferSummary) {
  std::string list;
  for (int i = 0; i < 4; ++i) {
    list +=
        "(D),ALEXANDRA MONTGOMERY-SMYTHE,12-24-1995,23:59,WIN95.ZIP,Y, 1 ,"
        "External\r\n";
  }
  list += "(U),RAY COOK,09-06-1993,12:40,NEWGAME.ZIP,Z,0,1650\r\n";
  list += "(D),RAY COOK,09-06-1993,12:32,SHOWFR11.ZIP,Z,1,1877\r\n";
  list += "(D),RAY COOK,09-06-1993,12:33,WIN95.ZIP,X,0,External";
  ASSERT_GT(list.size(), 300u);
  EXPECT_EQ(read(list).status, ReadStatus::Read);
  EXPECT_EQ(describeTally(store),
            "dl 6/6 ul 0/0 X:1 Y:4 Z:1 WIN95.ZIP=5 SHOWFR11.ZIP=1");
}

// The fourth line is one byte over the summary limit: reading stops there.
TEST_F(DownloadList, StopsAtASummaryLineTooLong) {
  std::string list;
  for (int i = 0; i < 3; ++i) list += summaryLine("(D)", 150);
  list += summaryLine("(D)", 151) + summaryLine("(D)", 150);
  const ReadOutcome outcome = read(list);
  EXPECT_EQ(outcome.status, ReadStatus::Stopped);
  EXPECT_EQ(outcome.stop, RecordStop::LineTooLong);
  EXPECT_EQ(outcome.recordNumber, 3);
  EXPECT_EQ(describeTally(store), "dl 3/3 ul 0/0 Z:3 SHOWFR11.ZIP=3");
}

// A table too big for the cache is asked for names ahead of the counting:
// every download of a window is counted before the window moves on, and
// before reading stops at a line too long.
TEST_F(DownloadList, ManyNamesAreAllCountedWhereverReadingEnds) {
  constexpr int kNames = 40000;
  const auto name = [](int i) {
    return "F" + std::to_string(100000 + i) + ".ZIP";
  };
  std::string list;
  for (int i = 0; i < kNames; ++i) list += name(i) + ",Z\r\n";
  for (int i = kNames - 1; i >= 0; --i) list += name(i) + ",X\n";
  list += n(70) + "\r\n" + std::string(200, '\n');
  const ReadOutcome outcome = read(list);
  EXPECT_EQ(outcome.stop, RecordStop::LineTooLong);
  EXPECT_EQ(outcome.recordNumber, 2 * kNames);
  EXPECT_EQ(store.transfers.downloadsSuccessful, 2u * kNames);
  EXPECT_EQ(store.protocols[0]['Z' - 'A'], uint64_t{kNames});
  EXPECT_EQ(store.protocols[0]['X' - 'A'], uint64_t{kNames});
  ASSERT_EQ(entryCount(store), kNames);
  int wrong = 0;
  for (int i = 0; i < kNames; ++i) {
    const FileEntry& entry = *entryList(store)[static_cast<size_t>(i)];
    if (entry.name != name(i) || entry.count != 2) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

// Lines of many lengths, so that records straddle every kind of window and
// carry boundary, and the last ones come from the end-of-file hand-over.
TEST_F(DownloadList, LongListAcrossManyWindows) {
  std::string list;
  uint64_t lettersX = 0;
  std::vector<int64_t> counts(37, 0);
  for (int i = 0; i < 9000; ++i) {
    const int name = i % 37;
    list += "F" + std::to_string(name) + ".ZIP";
    if (i % 3 == 0) {
      list += ",X" + std::string(static_cast<size_t>(i % 41), 'r');
      ++lettersX;
    }
    list += "\n";
    ++counts[static_cast<size_t>(name)];
  }
  ASSERT_GT(list.size(), 8 * static_cast<size_t>(kWindowBytes));
  EXPECT_EQ(read(list).status, ReadStatus::Read);
  EXPECT_EQ(store.transfers.downloadsAttempted, 9000u);
  EXPECT_EQ(store.transfers.downloadsSuccessful, 9000u);
  EXPECT_EQ(store.protocols[0]['X' - 'A'], lettersX);
  ASSERT_EQ(entryList(store).size(), counts.size());
  for (const FileEntry* entry : entryList(store)) {
    const int name = std::stoi(entry->name.substr(1));
    EXPECT_EQ(entry->count, counts[static_cast<size_t>(name)]) << entry->name;
  }
}

}  // namespace
}  // namespace zolven
