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

namespace zolven {
namespace {

// Everything a record can change: counters, protocol cells, dates, the two
// format states and the file entries.
std::string describeAll(TallyStore& store) {
  EXPECT_TRUE(settleDownloads(store));
  const TransferCounts& t = store.transfers;
  std::string text = std::to_string(t.downloadsAttempted) + "/" +
                     std::to_string(t.downloadsSuccessful) + " " +
                     std::to_string(t.uploadsAttempted) + "/" +
                     std::to_string(t.uploadsSuccessful) + " format " +
                     std::to_string(static_cast<int>(store.logFormat)) +
                     " layout " +
                     std::to_string(static_cast<int>(store.recordLayout));
  text += " dates " +
          std::string(reinterpret_cast<const char*>(store.dates.firstDate),
                      sizeof store.dates.firstDate) +
          "|" +
          std::string(reinterpret_cast<const char*>(store.dates.lastDate),
                      sizeof store.dates.lastDate);
  for (int row = 0; row < 2; ++row) {
    for (int letter = 0; letter < kProtocolLetters; ++letter) {
      if (store.protocols[row][letter] == 0) continue;
      text += " " + std::to_string(row) + static_cast<char>('A' + letter) +
              "=" + std::to_string(store.protocols[row][letter]);
    }
  }
  for (const FileEntry* entry : store.entries) {
    text += " " + entry->name + "=" + std::to_string(entry->count);
  }
  return text;
}

std::string consoleText(std::FILE* console) {
  std::fflush(console);
  std::rewind(console);
  std::string text;
  for (int c = std::fgetc(console); c != EOF; c = std::fgetc(console)) {
    text += static_cast<char>(c);
  }
  return text;
}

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
  std::FILE* const inlineConsole = std::tmpfile();
  std::FILE* const generalConsole = std::tmpfile();
  ASSERT_NE(inlineConsole, nullptr);
  ASSERT_NE(generalConsole, nullptr);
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
      if (version11) store->logFormat = LogFormat::Version11;
      if (fixed) store->recordLayout = RecordLayout::FixedRecords;
      if (dated) std::memcpy(store->dates.firstDate, "11-11-11", 8);
    }
    const auto available = static_cast<int64_t>(size);
    const RecordResult a = parseCallerRecordInline(inline_.data(), available, 7,
                                                   inlineStore, inlineConsole);
    const RecordResult b = caller_log_internal::parseAnyRecord(
        general.data(), available, 7, generalStore, generalConsole);

    SCOPED_TRACE("round " + std::to_string(round) + ": " +
                 testing::PrintToString(bytes.substr(0, 70)));
    EXPECT_EQ(a.consumed, b.consumed);
    EXPECT_EQ(a.stop, b.stop);
    EXPECT_EQ(inline_, general);
    EXPECT_EQ(describeAll(inlineStore), describeAll(generalStore));
    // The notices so far: as many bytes from both (what they say is
    // compared at the end).
    EXPECT_EQ(std::ftell(inlineConsole), std::ftell(generalConsole));
    if (testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(consoleText(inlineConsole), consoleText(generalConsole));
  std::fclose(inlineConsole);
  std::fclose(generalConsole);
}

}  // namespace
}  // namespace zolven
