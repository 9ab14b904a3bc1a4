// The read cycle through the window: what each parser call is handed, the
// percentage row, and how reading ends (end of file, pipes, errors, stops).
#include "intake/caller_file_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "intake/download_list_parser.h"
#include "memory_input.h"
#include "record_reading.h"
#include "tally/period.h"
#include "test_support.h"

namespace zolven {
namespace {

// What the test parser saw of each call.
struct Call {
  int64_t available;
  int64_t recordNumber;
  bool fileHasMore;  // the source still had unread bytes
};

std::vector<Call> calls;
MemoryInput* current = nullptr;
int64_t stopAtRecord = -1;

// Consumes one line, through its line feed or to the end of the data, and
// counts it as a download attempt: to the reader every line is a record
// of a caller log.
RecordResult lineParser(unsigned char* record, int64_t available,
                        int64_t recordNumber, TallyStore& store, FileReading&,
                        std::FILE*) {
  calls.push_back(
      {available, recordNumber,
       current->position < static_cast<int64_t>(current->bytes.size())});
  if (recordNumber == stopAtRecord) return {0, RecordStop::LineTooLong};
  const void* lineFeed =
      std::memchr(record, '\n', static_cast<size_t>(available));
  const int64_t consumed =
      lineFeed ? static_cast<const unsigned char*>(lineFeed) - record + 1
               : available;
  ++store.transfers.downloadsAttempted;
  return {consumed, RecordStop::None};
}

class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    stopAtRecord = -1;
  }

  // Reads `input` and answers what went to the console.
  std::string read(MemoryInput& input, ReadOutcome* outcome = nullptr) {
    current = &input;
    ReadOutcome result;
    const std::string shown = capturedConsole([&](std::FILE* console) {
      result = readInput(input, "LOG", store, window, console, lineParser);
    });
    if (outcome) *outcome = result;
    return shown;
  }

  TallyStore store;
  unsigned char window[kWindowBytes];
};

constexpr char kHeader[] =
    "\nLOG: Percentage of file processed -------------->\n";

std::string lines(size_t total, size_t lineLength) {
  std::string bytes;
  while (bytes.size() < total) {
    bytes.append(lineLength - 1, 'x');
    bytes.push_back('\n');
  }
  bytes.resize(total);
  return bytes;
}

TEST_F(ReaderTest, ProgressRowsOfKnownSizes) {
  struct Case {
    size_t size;
    const char* row;
  };
  const Case cases[] = {
      {0, "100%\n"},
      {1000, "100%\n"},
      {40000, "40% 80% 100%\n"},
      {16385, "95% 100%\n"},
      {100000, "15% 30% 45% 65% 80% 95% 100%\n"},
      // Twenty windows and 10 bytes: each window ends a little short of
      // another twentieth, so every step from 0% on shows, 95% included (a
      // reader whose row stopped at 90% passed every test before this row).
      {327690,
       "0% 5% 10% 15% 20% 25% 30% 35% 40% 45% 50% 55% 60% 65% 70% 75% 80% 85% "
       "90% 95% 100%\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    MemoryInput input(lines(c.size, 16));
    const std::string shown = read(input);
    ASSERT_EQ(shown.rfind(kHeader, 0), 0u);
    EXPECT_EQ(shown.substr(std::strlen(kHeader)), c.row);
  }
}

TEST_F(ReaderTest, HandsOverRecordsWithMoreThan150BytesWhileDataRemains) {
  MemoryInput input(lines(100000, 16));
  read(input);
  ASSERT_EQ(calls.size(), 100000u / 16);
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].recordNumber, static_cast<int64_t>(i));
    if (calls[i].fileHasMore) {
      EXPECT_GT(calls[i].available, 150);
    }
  }
  EXPECT_EQ(calls.back().available, 16);
}

TEST_F(ReaderTest, SmallFileIsHandedOverAtTheEndWithShrinkingAvailable) {
  MemoryInput input("ab\ncd\nef");
  EXPECT_EQ(read(input), std::string(kHeader) + "100%\n");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].available, 8);
  EXPECT_EQ(calls[1].available, 5);
  EXPECT_EQ(calls[2].available, 2);
}

TEST_F(ReaderTest, RecordNumbersRestartForEveryFile) {
  MemoryInput first("a\nb\n");
  read(first);
  MemoryInput second("c\n");
  read(second);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].recordNumber, 0);
}

// The span of a series runs from the first date of the run: a later file
// keeps both dates.
TEST_F(ReaderTest, KeepsTheDatesOfEarlierFiles) {
  std::memcpy(store.dates.firstDate, "10-01-87", 8);
  std::memcpy(store.dates.lastDate, "10-15-87", 8);
  MemoryInput input("");
  read(input);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(store.dates.firstDate)),
            "10-01-87");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(store.dates.lastDate)),
            "10-15-87");
}

TEST_F(ReaderTest, UnknownLengthReadsToTheEndWithoutEntries) {
  MemoryInput input(lines(100000, 16));
  input.lengthKnown = false;
  input.maxRead = 999;  // a pipe hands over what it has
  EXPECT_EQ(read(input), std::string(kHeader) + "100%\n");
  EXPECT_EQ(calls.size(), 100000u / 16);
  for (const Call& call : calls) {
    if (call.fileHasMore) {
      EXPECT_GT(call.available, 150);
    }
  }
}

// Lines of 1 to 199 bytes, so that windows and blocks end anywhere in them.
std::string mixedLines(size_t total) {
  std::string bytes;
  for (size_t k = 0; bytes.size() < total; ++k) {
    bytes.append(k * 37 % 199, 'x');
    bytes.push_back('\n');
  }
  bytes.resize(total);
  return bytes;
}

// A file that another program appends the same lines to at each of its
// first reads.
class GrowingAppends : public MemoryInput {
 public:
  GrowingAppends(std::string content, int appends)
      : MemoryInput(std::move(content)), appends_(appends) {}
  int64_t read(unsigned char* buffer, int64_t capacity) override {
    const int64_t got = MemoryInput::read(buffer, capacity);
    if (appends_-- > 0) bytes += mixedLines(70001);
    return got;
  }

 private:
  int appends_;
};

// A file read in blocks hands each record the bytes that a pipe read a
// window at a time, every read as long as asked, hands it; and so does a
// file that grows while it is read.
TEST_F(ReaderTest, BlocksHandOverWhatWindowsDo) {
  struct Case {
    const char* name;
    size_t size;
    int appends;
  };
  const Case cases[] = {
      {"within the first block", 40000, 0},
      {"one block exactly", static_cast<size_t>(kReadBlockBytes), 0},
      {"a byte past a block", static_cast<size_t>(kReadBlockBytes) + 1, 0},
      {"a byte short of a window's room past a block",
       static_cast<size_t>(kReadBlockBytes + kWindowBytes) - 1, 0},
      {"many blocks", static_cast<size_t>(5 * kReadBlockBytes + 12345), 0},
      {"grown while read", 300000, 3},
  };
  forEachRow(cases, [&](const Case& c) {
    const std::string content = mixedLines(c.size);
    std::string whole = content;
    for (int k = 0; k < c.appends; ++k) whole += mixedLines(70001);

    calls.clear();
    MemoryInput pipe(whole);
    pipe.lengthKnown = false;
    read(pipe);
    const std::vector<Call> windows = calls;

    calls.clear();
    GrowingAppends file(content, c.appends);
    ReadOutcome outcome;
    read(file, &outcome);
    EXPECT_EQ(outcome.status, ReadStatus::Read);
    ASSERT_EQ(calls.size(), windows.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      ASSERT_EQ(calls[i].available, windows[i].available) << "record " << i;
    }
  });
}

TEST_F(ReaderTest, ShortReadsLoseNothing) {
  MemoryInput input(lines(50000, 50));
  input.maxRead = 7;
  ReadOutcome outcome;
  read(input, &outcome);
  EXPECT_EQ(outcome.status, ReadStatus::Read);
  EXPECT_EQ(calls.size(), 1000u);
}

TEST_F(ReaderTest, ReadErrorIsReported) {
  // Past the first blocks read: the error comes once the reading reaches it.
  MemoryInput input(lines(4 * kReadBlockBytes, 50));
  input.failAt = 2 * kReadBlockBytes;
  ReadOutcome outcome;
  const std::string shown = read(input, &outcome);
  EXPECT_EQ(outcome.status, ReadStatus::ReadFailed);
  EXPECT_EQ(shown.find("100%"), std::string::npos);
}

TEST_F(ReaderTest, StoppingRecordEndsTheReadingAtOnce) {
  MemoryInput input(lines(50000, 50));
  stopAtRecord = 5;
  ReadOutcome outcome;
  const std::string shown = read(input, &outcome);
  EXPECT_EQ(outcome.status, ReadStatus::Stopped);
  EXPECT_EQ(outcome.stop, RecordStop::LineTooLong);
  EXPECT_EQ(outcome.recordNumber, 5);
  EXPECT_EQ(calls.size(), 6u);
  EXPECT_EQ(shown, kHeader);  // the row is left unfinished
}

// A file another program appends to while it is read.
class GrowingInput : public MemoryInput {
 public:
  using MemoryInput::MemoryInput;
  int64_t read(unsigned char* buffer, int64_t capacity) override {
    const int64_t got = MemoryInput::read(buffer, capacity);
    if (appends-- > 0) bytes += lines(10000, 20);
    return got;
  }
  int appends = 3;
};

TEST_F(ReaderTest, BytesAppendedWhileReadingAreRead) {
  GrowingInput input(lines(20000, 20));
  const std::string shown = read(input);
  EXPECT_EQ(calls.size(), 50000u / 20);
  // Past the length taken at open the row waits for its 100%: a log that
  // keeps growing never shows an entry past 100 ("150%", "200%").
  EXPECT_EQ(shown, std::string(kHeader) + "80% 100%\n");
}

// A file that was empty when opened and has grown by the first end test.
class LateInput : public MemoryInput {
 public:
  using MemoryInput::MemoryInput;
  int64_t length() override {
    const int64_t now = MemoryInput::length();
    if (!grown) {
      grown = true;
      bytes = lines(40000, 20);
    }
    return now;
  }
  bool grown = false;
};

TEST_F(ReaderTest, EmptyWhenOpenedThenGrownNeverDividesByZero) {
  LateInput input("");
  EXPECT_EQ(read(input), std::string(kHeader) + "100%\n");
  EXPECT_EQ(calls.size(), 2000u);
}

// A file whose length always reads as 0, whatever it holds (/proc, /sys).
class ZeroLengthInput : public MemoryInput {
 public:
  using MemoryInput::MemoryInput;
  int64_t length() override { return 0; }
};

TEST_F(ReaderTest, LengthOfZeroIsReadToAReadOfZeroBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t records;
  };
  const Case cases[] = {
      {"content beyond the window", lines(40000, 20), 2000},
      {"one short line", "abc\n", 1},
      {"empty", "", 0},
  };
  forEachRow(cases, [&](const Case& c) {
    calls.clear();
    ZeroLengthInput input(c.bytes);
    input.maxRead = 999;  // as such files hand over a page or less a read
    ReadOutcome outcome;
    EXPECT_EQ(read(input, &outcome), std::string(kHeader) + "100%\n");
    EXPECT_EQ(outcome.status, ReadStatus::Read);
    EXPECT_EQ(calls.size(), c.records);
    EXPECT_EQ(input.position, static_cast<int64_t>(c.bytes.size()));
  });
}

// A file that shrinks while it is read ends at the first read of 0 bytes.
class ShrinkingInput : public MemoryInput {
 public:
  using MemoryInput::MemoryInput;
  int64_t read(unsigned char* buffer, int64_t capacity) override {
    const int64_t got = MemoryInput::read(buffer, capacity);
    bytes.resize(static_cast<size_t>(position) / 2);
    return got;
  }
};

TEST_F(ReaderTest, ShrinkingFileEnds) {
  ShrinkingInput input(lines(100000, 20));
  ReadOutcome outcome;
  const std::string shown = read(input, &outcome);
  EXPECT_EQ(outcome.status, ReadStatus::Read);
  EXPECT_EQ(shown.substr(shown.size() - 5), "100%\n");
}

// A caller-log transfer line padded to 62 bytes, as version 12.0 writes it.
std::string callerDownload(const std::string& name) {
  std::string line = "      (D) " + name + " Completed using Z";
  line.resize(62, ' ');
  return line + "\r\n";
}

std::string listDownload(const std::string& name) { return name + ",Z\r\n"; }

// Two files read into one tally, with more names than the near index takes
// (so downloads wait to be counted), each file ending in downloads within
// its last 150 bytes: those are read from a copy of the record, or from the
// window that the next file then fills again. Every download still counts
// under its own name, once.
TEST(ReaderTallies, DownloadsAtTheEndOfEachFileKeepTheirNames) {
  struct Row {
    const char* name;
    RecordParser parser;
    std::string (*line)(const std::string&);
  };
  const Row rows[] = {{"caller log", parseCallerRecord, callerDownload},
                      {"download list", parseDownloadRecord, listDownload}};
  forEachRow(rows, [](const Row& row) {
    TallyStore store;
    std::vector<unsigned char> window(kWindowBytes);
    std::map<std::string, int64_t> expected;
    for (int file = 0; file < 2; ++file) {
      std::string bytes;
      for (int i = 0; i < 9000; ++i) {
        const std::string name =
            "F" + std::to_string(file) + "-" + std::to_string(i);
        bytes += row.line(name);
        ++expected[name];
      }
      const std::string tail = "TAIL" + std::to_string(file) + ".ZIP";
      for (const std::string& name : {tail, std::string("F0-7"), tail}) {
        bytes += row.line(name);
        ++expected[name];
      }
      MemoryInput input(bytes);
      ReadOutcome outcome;
      capturedConsole([&](std::FILE* console) {
        outcome =
            readInput(input, "LOG", store, window.data(), console, row.parser);
      });
      ASSERT_EQ(outcome.status, ReadStatus::Read);
    }
    // Names counted under another name, or under their own more than once.
    std::vector<std::string> wrong;
    for (const FileEntry* entry : entryList(store)) {
      const auto found = expected.find(entry->name);
      if (found == expected.end() || found->second != entry->count) {
        wrong.push_back(escapedBytes(entry->name) + "=" +
                        std::to_string(entry->count));
      }
      if (found != expected.end()) found->second = -1;  // seen
    }
    EXPECT_EQ(wrong, std::vector<std::string>{});
    EXPECT_EQ(entryCount(store), static_cast<int64_t>(expected.size()));
  });
}

}  // namespace
}  // namespace zolven

namespace zolven {
namespace {

// A caller log none of whose records is a time line, date line, download
// line or upload line says so after its progress row; one record of any of
// those kinds, counted or not, is enough to say nothing.
TEST(ReaderNotices, NoCallerLogRecord) {
  const std::string notice = "\nZOLVEN: no caller-log record in LOG\n";
  const ReportPeriod none;
  const ReportPeriod october{CalendarDate{1987, 10, 1},
                             CalendarDate{1987, 10, 31}};
  const struct {
    const char* name;
    std::string bytes;
    const ReportPeriod& period;
    bool downloadList;
    bool told;
  } rows[] = {
      {"a bulletin", "Popular files of last week\r\n\r\n   GAMES.ZIP\r\n", none,
       false, true},
      {"an empty file", "", none, false, false},
      {"one blank", " ", none, false, true},
      {"a menu choice only", "      (D) Menu Selection 3\r\n", none, false,
       true},
      {"a divider and a logoff", std::string(62, '*') + "\r\n   Logoff\r\n",
       none, false, true},
      {"a date line", "10-02-87 (18:02) A CALLER\r\n", none, false, false},
      {"a time line without a date", "18:02\r\n", none, false, false},
      {"a date line without a date text", std::string("\0\0-\r\n", 5), none,
       false, false},
      {"a download line", "      (D) A.ZIP Aborted\r\n", none, false, false},
      {"an upload line", "      [U] A.ZIP Completed using Z\r\n", none, false,
       false},
      {"a date line outside the period", "11-02-87 (18:02) A\r\n", october,
       false, false},
      {"a date line inside the period", "10-02-87 (18:02) A\r\n", october,
       false, false},
      {"an undated download with a period", "      (D) A.ZIP Aborted\r\n",
       october, false, false},
      {"a bulletin with a period", "   GAMES.ZIP\r\n", october, false, true},
      {"a transfer in fixed records",
       std::string(192, 'x') + "      (D) A.ZIP Completed using Z" +
           std::string(31, ' '),
       none, false, false},
      {"a download list", "Popular files\r\n", none, true, false},
  };
  forEachRow(rows, [&](const auto& row) {
    TallyStore store;
    if (row.downloadList) store.input = InputKind::DownloadList;
    startDating(store, row.period, false);
    std::vector<unsigned char> window(kWindowBytes);
    MemoryInput input(row.bytes);
    const std::string shown = capturedConsole([&](std::FILE* console) {
      readInputInline(input, "LOG", store, window.data(), console);
    });
    const bool told =
        shown.size() >= notice.size() &&
        shown.compare(shown.size() - notice.size(), notice.size(), notice) == 0;
    EXPECT_EQ(told, row.told) << shown;
    EXPECT_NE(shown.find("100%\n"), std::string::npos);
    // The last date text held aside while the file is read is back.
    EXPECT_FALSE(store.dates.lastDate[0] == 0 && store.dates.lastDate[1] == 1);
  });
}

}  // namespace
}  // namespace zolven
