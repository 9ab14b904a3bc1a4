// The shared report pieces: the protocol line's wrapping and the logo's
// geometry.
#include "report/report_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "test_support.h"

namespace zolven {
namespace {

// Code page 437 double-line box bytes and the characters they show.
const std::map<unsigned char, std::string> kBoxCharacters = {
    {0xCD, "═"}, {0xBA, "║"}, {0xC9, "╔"}, {0xBB, "╗"}, {0xC8, "╚"},
    {0xBC, "╝"}, {0xCC, "╠"}, {0xB9, "╣"}, {0xCB, "╦"}, {0xCA, "╩"},
};

// A store whose first `letters` letters each have one successful transfer
// in `direction`.
TallyStore storeWithLetters(Direction direction, int letters) {
  // Index i stands for the letter 'A' + i, so callers pass at most 26. The total set below equals
  // the number of letters, which gives each letter the same share: 1/7 shows as 14.3%, 1/14 as
  // 7.1% and 1/26 as 3.8%.
  TallyStore store;
  for (int i = 0; i < letters; ++i) {
    store.protocols[static_cast<int>(direction)][i] = 1;
  }
  const uint64_t total = static_cast<uint64_t>(letters);
  if (direction == Direction::Download) {
    store.transfers.downloadsSuccessful = total;
  } else {
    store.transfers.uploadsSuccessful = total;
  }
  return store;
}

// The text is gathered with CrLf line ends, which is why the expected strings spell out "\r\n".
std::string protocolLine(const TallyStore& store, Direction direction) {
  return capturedReport([&](ReportStream& s) {
    GatheredText text(s, LineEnds::CrLf);
    writeProtocolLine(text, store, direction);
  });
}

// Both labels are 22 characters wide, so this indent puts continued letters under the first one.
const char kContinuation[] = "\r\n                      ";

// Seven letters are the fewest that need a second line. Fourteen are 6 + 7 + 1, the fewest that
// show a continued line breaking after seven. The two spaces after a cell stay in front of the
// line break.
TEST(ProtocolLine, WrapsSixThenSeven) {
  struct Case {
    const char* name;
    int letters;
    const char* expected;
  };
  const Case cases[] = {
      {"seven letters", 7,
       "   Download protocol: A(14.3%)  B(14.3%)  C(14.3%)  D(14.3%)  "
       "E(14.3%)  F(14.3%)  \r\n                      G(14.3%)  \r\n"},
      {"fourteen letters", 14,
       "   Download protocol: A(7.1%)  B(7.1%)  C(7.1%)  D(7.1%)  E(7.1%)  "
       "F(7.1%)  \r\n                      G(7.1%)  H(7.1%)  I(7.1%)  J(7.1%)  "
       "K(7.1%)  L(7.1%)  M(7.1%)  \r\n                      N(7.1%)  \r\n"},
  };
  forEachRow(cases, [](const Case& c) {
    EXPECT_EQ(protocolLine(storeWithLetters(Direction::Download, c.letters),
                           Direction::Download),
              c.expected);
  });
}

TEST(ProtocolLine, AllTwentySixLettersGoSixSevenSevenSix) {
  std::string expected = "     Upload protocol: ";
  // Letters written when a line is full: 6, then 6 + 7 = 13, then 13 + 7 = 20. The last six
  // letters leave their line unfilled, so only the closing CR LF follows them.
  const int lineEnds[] = {6, 13, 20};
  for (int i = 0; i < 26; ++i) {
    expected += static_cast<char>('A' + i);
    expected += "(3.8%)  ";
    for (int end : lineEnds) {
      if (i + 1 == end) expected += kContinuation;
    }
  }
  expected += "\r\n";
  EXPECT_EQ(
      protocolLine(storeWithLetters(Direction::Upload, 26), Direction::Upload),
      expected);
}

TEST(ProtocolLine, SkipsEmptyCellsAndReadsOnlyItsOwnRow) {
  TallyStore store;
  // The shares are 5/8 = 62.5% and 3/8 = 37.5%. The upload row's 9 must neither add a cell for A
  // nor change these figures.
  store.transfers.downloadsSuccessful = 8;
  store.protocols[0]['X' - 'A'] = 5;
  store.protocols[0]['Z' - 'A'] = 3;
  store.protocols[1]['A' - 'A'] = 9;  // upload row: not for the download line
  EXPECT_EQ(protocolLine(store, Direction::Download),
            "   Download protocol: X(62.5%)  Z(37.5%)  \r\n");
}

TEST(ProtocolLine, EmptyRowIsTheLabelAlone) {
  TallyStore store;
  // The successful uploads are counted but no letter has any, so the label and its line end are
  // still written.
  store.transfers.uploadsSuccessful = 4;
  EXPECT_EQ(protocolLine(store, Direction::Upload),
            "     Upload protocol: \r\n");
}

TEST(ProtocolLine, CellWithoutSuccessfulTransfersShowsZero) {
  TallyStore store;
  // Two transfers against a total of zero: the share must come out as 0.0% and not as the result
  // of a division by zero.
  store.protocols[1]['Z' - 'A'] = 2;
  EXPECT_EQ(protocolLine(store, Direction::Upload),
            "     Upload protocol: Z(0.0%)  \r\n");
}

// A log date's field: its bytes up to the first zero, all eight of them
// when the log filled them, or none when it gave no date.
TEST(LogDate, ItsBytesOrNone) {
  struct Case {
    const char* name;
    // The rows fill at most eight bytes and the language zeroes the rest, so even the whole date
    // has a zero at index 8.
    unsigned char date[9];
    const char* shown;  // nullptr: none
  };
  const Case cases[] = {
      {"no date", {}, nullptr},
      {"a whole date", {'1', '0', '-', '0', '1', '-', '8', '7'}, "10-01-87"},
      {"cut short", {'1', '-', '2'}, "1-2"},
      {"bytes after a zero are not the date's", {'1', 0, '2', '3'}, "1"},
      {"any bytes", {0x1b, 0xcd, '"'}, "\x1b\xcd\""},
  };
  forEachRow(cases, [](const Case& c) {
    // This value matches no row, so a call that runs neither callback fails the test.
    std::string shown = "(none)";
    writeLogDate(
        c.date,
        [&shown](const unsigned char* bytes, size_t length) {
          shown = std::string(reinterpret_cast<const char*>(bytes), length);
        },
        [&shown] { shown = "null"; });
    EXPECT_EQ(shown, c.shown == nullptr ? "null" : c.shown);
  });
}

TEST(BannerLogo, KeepsItsGeometry) {
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const std::string text = kBannerLogo[row];
    // A row of the wrong length stops the test here, before its columns are checked.
    ASSERT_EQ(text.size(), static_cast<size_t>(kBannerLogoWidth));
    for (size_t column = 0; column < text.size(); ++column) {
      const unsigned char byte = static_cast<unsigned char>(text[column]);
      EXPECT_TRUE(byte == ' ' || kBoxCharacters.count(byte)) << column;
      // Columns 4, 9, 14, 19 and 24 are the gaps after the first five letters, each four columns
      // wide. The last letter is five wide and has a stroke in column 29, so the rule ends before
      // column 25.
      if (column % 5 == 4 && column < 25) {
        EXPECT_EQ(byte, ' ') << column;
      }
    }
  }
}

TEST(BannerLogo, ReadsZolven) {
  const char* const expected[3] = {
      "═══╗ ╔══╗ ║    ║  ║ ╔═══ ╔╗  ║",
      "╔══╝ ║  ║ ║    ╚╗╔╝ ╠══  ║╚╗ ║",
      "╚═══ ╚══╝ ╚═══  ╚╝  ╚═══ ║ ╚═╝",
  };
  for (int row = 0; row < 3; ++row) {
    std::string shown;
    for (const char* p = kBannerLogo[row]; *p != '\0'; ++p) {
      const unsigned char byte = static_cast<unsigned char>(*p);
      // A byte outside the table makes at() throw, which fails the test instead of dropping the
      // character from the comparison.
      shown += byte == ' ' ? std::string(" ") : kBoxCharacters.at(byte);
    }
    EXPECT_EQ(shown, expected[row]);
  }
}

}  // namespace
}  // namespace zolven
