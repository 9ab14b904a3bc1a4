// Memory running out while a caller log is read, made to happen at each
// taking of the file table's memory in turn: the reading stops with the
// record where it ran out, and no notice of that record or a later one is
// written, since a notice comes only once the downloads before it are
// counted.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "intake/caller_file_reader.h"
#include "tally/tally_store.h"
#include "test_support.h"

namespace zolven {
namespace {

// A caller log's line as the board writes it: 62 bytes and CR LF.
std::string boardLine(const std::string& text) {
  std::string line = text;
  line.resize(62, ' ');
  return line + "\r\n";
}

// A table that outgrows the near index, then downloads of new names, whose
// bytes the entries keep apart, between lines too long, each a notice.
std::string largeLogWithNotices() {
  std::string log = boardLine("10-01-87 (11:38) LINDA PRICE (AURORA, IL)");
  for (int i = 0; i < 9000; ++i) {
    log +=
        boardLine("      (D) N" + std::to_string(i) + ".ZIP Completed using Z");
  }
  for (int j = 0; j < 120; ++j) {
    log += boardLine("      (D) LONGER.NEW.NAME." + std::to_string(100 + j) +
                     " Completed using Z");
    if (j % 6 == 5) log += std::string(70, 'x') + "\r\n";
  }
  return log;
}

// The record numbers of the notices in the console's text.
std::vector<int64_t> noticeRecords(const std::string& console) {
  static const std::regex notice("\\(line ([0-9]+)\\)");
  std::vector<int64_t> records;
  for (std::sregex_iterator it(console.begin(), console.end(), notice), end;
       it != end; ++it) {
    records.push_back(std::stoll((*it)[1].str()));
  }
  return records;
}

TEST(ReadingMemory, NoNoticeFollowsTheRecordWhereMemoryRanOut) {
  TempDir dir;
  const std::string path = dir.file("CALLER");
  {
    std::ofstream file(path, std::ios::binary);
    file << largeLogWithNotices();
  }
  static unsigned char window[kWindowBytes];
  for (uint64_t nth = 1;; ++nth) {
    SCOPED_TRACE("taking " + std::to_string(nth));
    TallyStore store;
    store.files.memory().failTaking(nth);
    ReadOutcome outcome;
    const std::string console = capturedConsole([&](std::FILE* notices) {
      outcome = readInputFile(path, store, window, notices);
    });
    const std::vector<int64_t> records = noticeRecords(console);
    if (store.files.memory().failurePending()) {
      // Past the last taking: the whole log is read.
      EXPECT_EQ(outcome.status, ReadStatus::Read);
      EXPECT_EQ(records.size(), 20u);
      break;
    }
    ASSERT_EQ(outcome.status, ReadStatus::Stopped);
    ASSERT_EQ(outcome.stop, RecordStop::OutOfMemory);
    for (const int64_t record : records) {
      EXPECT_LT(record, outcome.recordNumber)
          << "a notice written after memory ran out";
    }
  }
}

}  // namespace
}  // namespace zolven
