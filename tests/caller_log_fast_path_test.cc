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

#include "intake/caller_log_rules.h"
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
          PIECE("A-VERY-LONG-FILE-NAME.ZIP")};
#undef PIECE
}

// Records with more than 150 bytes behind them, as the reader hands them
// over: lines of every kind cut anywhere, padded to column 62 or not, in
// either layout and log format. Lengths, written bytes, layouts and notices
// show where the two measuring steps part.
TEST(CallerLogFastPath, AgreesWithThePathForEveryRecord) {
  const std::vector<std::string> parts = pieces();
  const char* const starts[] = {
      "",          "      (D) ",       "      [U] ",
      "01-02-88 ", "12:34  01-02-88 ", "      (U) X.ZIP "};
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
        bytes += random() % 2 == 0 ? "\r\n" : "\n\r";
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
    for (TallyStore* store : {&inlineStore, &generalStore}) {
      if (version11) store->generation = LogGeneration::Version11;
      if (fixed) store->recordLayout = RecordLayout::FixedRecords;
      if (dated) std::memcpy(store->dates.firstDate, "11-11-11", 8);
    }
    const auto available = static_cast<int64_t>(size);
    RecordResult a;
    RecordResult b;
    const std::string inlineNotices = capturedConsole([&](std::FILE* console) {
      a = parseCallerRecordInline<false>(inline_.data(), available, 7,
                                         inlineStore, console);
    });
    const std::string generalNotices = capturedConsole([&](std::FILE* console) {
      b = caller_log_internal::parseAnyRecord(general.data(), available, 7,
                                              generalStore, console);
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

}  // namespace
}  // namespace zolven
