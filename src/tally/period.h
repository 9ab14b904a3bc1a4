// The report period and the month history: the calendar dates of /F and
// /T and of dated records, and what the transfers of each month counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zolven {

/// Attempted and successful transfers; successful never exceeds attempted.
struct TransferCounts {
  uint64_t downloadsAttempted = 0;
  uint64_t downloadsSuccessful = 0;
  uint64_t uploadsAttempted = 0;
  uint64_t uploadsSuccessful = 0;
};

/// A day of the Gregorian calendar that exists: year 1 to 9999, month 1 to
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

/// The days of a month of a year; 0 for a month outside 1 to 12. Leap
/// years by the Gregorian rule.
int32_t daysInMonth(int32_t year, int32_t month);

/// The day of that year, month and day when it exists in the calendar
/// (year 1 to 9999).
std::optional<CalendarDate> calendarDate(int32_t year, int32_t month,
                                         int32_t day);

/// The day `days` days before `date` (0 to 9,999); nothing before year 1.
std::optional<CalendarDate> daysBefore(const CalendarDate& date, int32_t days);

/// The year of a two-digit year: 80 to 99 are 1980 to 1999, 00 to 79 are
/// 2000 to 2079.
int32_t yearOfTwoDigits(int32_t twoDigits);

/// The date of a record's date text: "MM-DD-YY" (8 bytes) or "MM-DD-YYYY"
/// (10 bytes), digits and hyphens at their places, a day that exists.
std::optional<CalendarDate> readRecordDate(const unsigned char* text,
                                           size_t length);

/// Which end of a period a date of /F or /T gives: a month alone stands
/// for its first day at the start and for its last at the end.
enum class PeriodSide { From, To };

/// The date of /F or /T: "M-D-YY", "M-D-YYYY", "YYYY-M-D", or a month
/// "M-YY", "M-YYYY", "YYYY-M" (month and day one or two digits), the
/// groups all separated by '-' or all by '/'; nothing for any other text or
/// a day that does not exist.
std::optional<CalendarDate> readPeriodDate(const std::string& text,
                                           PeriodSide side);

/// A /F or /T text read as a date counted from today: whether it is one of
/// those forms at all, and the day it gives (none when today is not known
/// or the day falls outside the calendar).
struct RelativeDate {
  bool relative = false;
  std::optional<CalendarDate> date;
};

/// "today", "yesterday", "-N" (N of 1 to 4 digits: N days before today),
/// "month", "lastmonth", "year" and "lastyear" in any case; a month or a
/// year stands for its first day at the start and for its last at the end.
RelativeDate readRelativeDate(const std::string& text, PeriodSide side,
                              const std::optional<CalendarDate>& today);

/// The date's place in time: a later day has a greater number.
inline int32_t dayNumber(const CalendarDate& date) {
  return date.year * 10000 + date.month * 100 + date.day;
}

/// True if both ends are given and the end lies before the start.
bool periodEndsBeforeItBegins(const ReportPeriod& period);

/// The date as ISO 8601 text, "1987-10-01".
std::string isoDate(const CalendarDate& date);

/// The month as ISO 8601 text, "1987-10".
std::string isoMonth(const MonthTally& month);

/// No date text: a zero byte before one that is not, which a text padded
/// with zero bytes never holds.
inline constexpr uint64_t kNoDateText = uint64_t{1} << 8;

/// What the records' dates decide while the input is read: whether the
/// transfers of the current date are counted, and the current month, whose
/// counts are folded into its month only when the current month changes.
/// Dates are read at all only when `wanted`; without it every transfer is
/// counted and nothing here changes. Every input file starts undated.
struct DateTracker {
  bool wanted = false;          // a period is given, or the month history asked
  bool periodGiven = false;     // /F or /T
  int32_t fromDay = INT32_MIN;  // dayNumber of the period's ends, inclusive
  int32_t toDay = INT32_MAX;
  bool counting = true;      // the transfers under the current date count
  bool undated = true;       // the current date is none
  CalendarDate currentDate;  // the current date, when not undated
  // The 8-byte date text (zero bytes after its end) of the date line that
  // set the current date, or kNoDateText.
  uint64_t dateText = kNoDateText;
  int32_t currentMonth = -1;  // year * 12 + month - 1 of the date; -1: none
  TransferCounts monthStart;  // the totals when the current month began
  std::map<int32_t, TransferCounts> monthCounts;  // by year * 12 + month - 1
};

struct TallyStore;

/// Sets the period and whether dates are read: with a period, or for a
/// report that shows the month history. Before the first input file.
void startDating(TallyStore& store, const ReportPeriod& period,
                 bool monthHistory);

/// Makes `date` (none: undated) the current date of the records that
/// follow, folding the counts of the month that ends; false when memory
/// runs out. Afterwards `store.dating.counting` tells whether they count.
/// The current date's text becomes kNoDateText.
bool enterDate(TallyStore& store, const std::optional<CalendarDate>& date);

/// enterDate with no date, at once when the current date is none already.
inline bool enterUndated(TallyStore& store, const DateTracker& dating) {
  return dating.undated || enterDate(store, std::nullopt);
}

/// Ends an input file: the next one starts undated, and the month history
/// and the undated count include everything read; false when memory runs
/// out.
bool endDatedFile(TallyStore& store);

/// True if a transfer under the current date is counted; otherwise one
/// without a date is added to `undatedTransfers`.
inline bool admitsTransfer(const DateTracker& dating,
                           uint64_t& undatedTransfers) {
  if (dating.counting) return true;
  undatedTransfers += static_cast<uint64_t>(dating.undated);
  return false;
}

}  // namespace zolven
