// The calendar: the days of the Gregorian calendar that exist (years 1 to
// 9999), the dates of dated records and of /F and /T, and their ISO texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zolven {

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

}  // namespace zolven
