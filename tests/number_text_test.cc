// The number texts: half-up rounding after the exact decimal expansion, and
// the single-precision percentage.
#include "report/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "test_support.h"

namespace zolven {
namespace {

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
  forEachRow(cases, [](const FixedCase& c) {
    EXPECT_EQ(formatFixed(c.value, c.decimals), c.expected);
  });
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
  forEachRow(cases, [](const PercentCase& c) {
    EXPECT_EQ(formatFixed(percentOf(c.count, c.base), c.decimals), c.expected);
  });
  EXPECT_EQ(percentOf(1, 3), static_cast<float>(100.0 / 3.0));
}

}  // namespace
}  // namespace zolven
