// The report period and the month history: the calendar dates of /F and
// /T and of dated records, and what the transfers of each month counted.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace zolven {

/// Attempted and successful transfers; successful never exceeds attempted.
struct TransferCounts {
  uint64_t downloadsAttempted = 0;
  uint64_t downloadsSuccessful = 0;
  uint64_t uploadsAttempted = 0;
  uint64_t uploadsSuccessful = 0;
};

/// A day of the Gregorian calendar that exists: year 0 to 9999, month 1 to
/// 12, day 1 to the month's last.
struct CalendarDate {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
};

/// The period of /F and /T, both days inclusive; a side not given is open.
struct ReportPeriod {
  std::optional<CalendarDate> from;
  std::optional<CalendarDate> to;
};

/// The transfers counted in one calendar month. A download list counts
/// its downloads as attempted and successful alike.
struct MonthTally {
  int32_t year = 0;
  int32_t month = 0;  // 1 to 12
  TransferCounts transfers;
};

}  // namespace zolven
