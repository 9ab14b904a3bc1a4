// The shared report pieces: half-up number text, the single-precision
// percentage, the protocol line's wrapping, and the logo's geometry.
#include "report/report_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <string>

namespace zolven {
namespace {

// Code page 437 double-line box bytes and the characters they show.
const std::map<unsigned char, std::string> kBoxCharacters = {
    {0xCD, "═"}, {0xBA, "║"}, {0xC9, "╔"}, {0xBB, "╗"}, {0xC8, "╚"},
    {0xBC, "╝"}, {0xCC, "╠"}, {0xB9, "╣"}, {0xCB, "╦"}, {0xCA, "╩"},
};

// Everything a writer puts into a report stream, CR LF included.
std::string captured(const std::function<void(ReportStream&)>& write) {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* file = open_memstream(&text, &size);
  unsigned char buffer[16384];
  ReportStream stream = makeReportStream(file, buffer, sizeof buffer);
  write(stream);
  EXPECT_TRUE(closeReportStream(stream));
  std::string bytes(text, size);
  std::free(text);
  return bytes;
}

struct FixedCase {
  const char* name;
  double value;
  int decimals;
  const char* expected;
};

TEST(FormatFixed, RoundsHalvesUpAfterSixteenDigits) {
  const FixedCase cases[] = {
      {"zero", 0.0, 0, "0"},
      {"zero one decimal", 0.0, 1, "0.0"},
      {"whole", 80.0, 0, "80"},
      {"tie at units", 12.5, 0, "13"},
      {"tie carries into a new digit", 99.5, 0, "100"},
      {"half below one", 0.5, 0, "1"},
      {"just below half below one", 0.49, 0, "0"},
      {"tie at tenths", 6.25, 1, "6.3"},
      {"exact quarter", 0.25, 1, "0.3"},
      {"tenths carry into units", 99.96, 1, "100.0"},
      {"below one keeps a zero", 0.04, 1, "0.0"},
      {"rounds up to one", 0.96, 1, "1.0"},
      {"tiny", 1e-300, 1, "0.0"},
      // Doubles a little below a half: the 16-digit step lifts them to it.
      {"7/20 held low", 7.0 / 20.0, 1, "0.4"},
      {"0.15 held low", 0.15, 1, "0.2"},
      {"one step below 0.25", std::nextafter(0.25, 0.0), 1, "0.3"},
      {"one step below 12.5", std::nextafter(12.5, 0.0), 0, "13"},
      // ...but not when the 17th digit is below 5.
      {"two steps below 0.25",
       0.2499999999999999444888487687421729788184165954589843750, 1, "0.2"},
      // Doubles a little above a half stay above it.
      {"0.45 held high", 0.45, 1, "0.5"},
      {"0.05 held high", 0.05, 1, "0.1"},
      // Large values: only 16 significant digits survive.
      {"2^64", 18446744073709551616.0, 0, "18446744073709550000"},
      {"2^64 one decimal", 18446744073709551616.0, 1, "18446744073709550000.0"},
      {"17th digit rounds up", 123456789012345678.0, 0, "123456789012345700"},
      {"ten to the 22nd", 1e22, 1, "10000000000000000000000.0"},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatFixed(c.value, c.decimals), c.expected);
  }
}

TEST(FormatFixed, LargestDoubleKeepsSixteenDigits) {
  EXPECT_EQ(formatFixed(std::numeric_limits<double>::max(), 0),
            "17976931348623160" + std::string(292, '0'));
}

TEST(FormatFixed, CarriesThroughSixteenNines) {
  // 0.99999999999999999 is 1 as a double; 0.9999999999999999 keeps its
  // sixteen nines and rounds at the printed place.
  EXPECT_EQ(formatFixed(0.9999999999999999, 1), "1.0");
  EXPECT_EQ(formatFixed(9.999999999999998, 0), "10");
  EXPECT_EQ(formatFixed(0.0999999999999999, 1), "0.1");
}

struct PercentCase {
  const char* name;
  uint64_t count;
  uint64_t base;
  int decimals;
  const char* expected;
};

TEST(PercentOf, SinglePrecisionValueIsWhatGetsPrinted) {
  const PercentCase cases[] = {
      {"base zero", 5, 0, 0, "0"},
      {"nothing of nothing", 0, 0, 1, "0.0"},
      {"one of eight", 1, 8, 0, "13"},
      {"199 of 200", 199, 200, 0, "100"},
      {"all", 2, 2, 1, "100.0"},
      {"five of eight", 5, 8, 1, "62.5"},
      {"one third", 1, 3, 1, "33.3"},
      {"two thirds", 2, 3, 0, "67"},
      // 0.35 in double becomes 0.3499999940... in single: it rounds down.
      {"7 of 2000", 7, 2000, 1, "0.3"},
      {"9 of 2000", 9, 2000, 1, "0.4"},
      {"large counts", 1ull << 62, 1ull << 63, 0, "50"},
      {"largest counter", UINT64_MAX, UINT64_MAX, 1, "100.0"},
  };
  for (const PercentCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatFixed(percentOf(c.count, c.base), c.decimals), c.expected);
  }
  EXPECT_EQ(percentOf(1, 3), static_cast<float>(100.0 / 3.0));
}

// A store whose first `letters` letters each have one successful transfer
// in `direction`.
TallyStore storeWithLetters(Direction direction, int letters) {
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

std::string protocolLine(const TallyStore& store, Direction direction) {
  return captured(
      [&](ReportStream& s) { writeProtocolLine(s, store, direction); });
}

const char kContinuation[] = "\r\n                      ";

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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(protocolLine(storeWithLetters(Direction::Download, c.letters),
                           Direction::Download),
              c.expected);
  }
}

TEST(ProtocolLine, AllTwentySixLettersGoSixSevenSevenSix) {
  std::string expected = "     Upload protocol: ";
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
  store.transfers.downloadsSuccessful = 8;
  store.protocols[0]['X' - 'A'] = 5;
  store.protocols[0]['Z' - 'A'] = 3;
  store.protocols[1]['A' - 'A'] = 9;  // upload row: not for the download line
  EXPECT_EQ(protocolLine(store, Direction::Download),
            "   Download protocol: X(62.5%)  Z(37.5%)  \r\n");
}

TEST(ProtocolLine, EmptyRowIsTheLabelAlone) {
  TallyStore store;
  store.transfers.uploadsSuccessful = 4;
  EXPECT_EQ(protocolLine(store, Direction::Upload),
            "     Upload protocol: \r\n");
}

TEST(ProtocolLine, CellWithoutSuccessfulTransfersShowsZero) {
  TallyStore store;
  store.protocols[1]['Z' - 'A'] = 2;
  EXPECT_EQ(protocolLine(store, Direction::Upload),
            "     Upload protocol: Z(0.0%)  \r\n");
}

TEST(BannerLogo, KeepsItsGeometry) {
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const std::string text = kBannerLogo[row];
    ASSERT_EQ(text.size(), static_cast<size_t>(kBannerLogoWidth));
    for (size_t column = 0; column < text.size(); ++column) {
      const unsigned char byte = static_cast<unsigned char>(text[column]);
      EXPECT_TRUE(byte == ' ' || kBoxCharacters.count(byte)) << column;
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
      shown += byte == ' ' ? std::string(" ") : kBoxCharacters.at(byte);
    }
    EXPECT_EQ(shown, expected[row]);
  }
}

}  // namespace
}  // namespace zolven
