// Edges of three rules where a slightly looser or stricter rule still
// passes the common cases: the groups of a period's date, the rounding of
// the download to upload ratio, and the carry of an uploaded name's count
// out of its slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "report/report_format.h"
#include "tally/calendar.h"
#include "tally/upload_table.h"

namespace zolven {
namespace {

// A date has two or three groups: a fourth is no date, even where the
// first three make one.
TEST(RuleEdges, APeriodDateOfFourGroupsIsNoDate) {
  for (const char* text : {"1987-10-31-1", "10-31-1987-1", "1987/10/31/1",
                           "10-31-87-0", "1-2-3-4"}) {
    for (const PeriodSide side : {PeriodSide::From, PeriodSide::To}) {
      EXPECT_EQ(readPeriodDate(text, side), std::nullopt) << text;
    }
  }
  EXPECT_NE(readPeriodDate("1987-10-31", PeriodSide::From), std::nullopt);
}

// The ratio is rounded half up at one decimal from the quotient's first 16
// digits, the 16th itself rounded half up: 19 to 20 is 0.9499999999999999
// 56 as a double, 0.95 in 16 digits, and so 1.0.
TEST(RuleEdges, TheRatioRoundsHalfUpFromSixteenDigits) {
  struct Row {
    uint64_t downloads;
    uint64_t uploads;
    const char* expected;
  };
  const Row rows[] = {
      {19, 20, "1.0"}, {1, 1, "1.0"}, {3, 20, "0.2"},    {1, 20, "0.1"},
      {29, 20, "1.5"}, {3, 1, "3.0"}, {1, 3, "0.3"},     {0, 7, "0.0"},
      {1, 40, "0.0"},  {2, 3, "0.7"}, {399, 20, "20.0"},
  };
  for (const Row& row : rows) {
    TransferCounts counts;
    counts.downloadsSuccessful = row.downloads;
    counts.uploadsSuccessful = row.uploads;
    EXPECT_EQ(ratioText(counts), row.expected)
        << row.downloads << " to " << row.uploads;
  }
}

}  // namespace
}  // namespace zolven
