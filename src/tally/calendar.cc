// The calendar: the days that exist, the dates of dated records and of
// /F and /T, dates counted from today, and their ISO texts.
#include "tally/calendar.h"

#include <cassert>
#include <cstdio>
#include <vector>

namespace zolven {
namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The number of the digits at [at, at + count).
int32_t digitsAt(const unsigned char* text, size_t at, size_t count) {
  int32_t value = 0;
  for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// A group of 1 to 4 digits of a period date.
struct Group {
  int32_t value;
  size_t digits;
};

// The groups of `text`, separated by single hyphens or by single slashes
// (one of the two throughout): up to three, each of one to four digits;
// false for any other text.
bool splitGroups(const std::string& text, std::vector<Group>& groups) {
  const size_t first = text.find_first_of("-/");
  const char separator = first == std::string::npos ? '-' : text[first];
  size_t at = 0;
  for (;;) {
    size_t end = at;
    int32_t value = 0;
    while (end < text.size() &&
           isDigit(static_cast<unsigned char>(text[end]))) {
      value = value * 10 + (text[end] - '0');
      if (++end - at > 4) return false;
    }
    if (end == at || groups.size() == 3) return false;
    groups.push_back({value, end - at});
    if (end == text.size()) return true;
    if (text[end] != separator) return false;
    at = end + 1;
  }
}

bool isDayOrMonth(const Group& group) { return group.digits <= 2; }
bool isLongYear(const Group& group) { return group.digits == 4; }
bool isYear(const Group& group) {
  return group.digits == 2 || group.digits == 4;
}
int32_t yearOf(const Group& group) {
  return group.digits == 2 ? yearOfTwoDigits(group.value) : group.value;
}

// The text in lower case, ASCII letters only, whatever the locale.
std::string lowerCase(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The first or the last day of a month, by the side of the period.
std::optional<CalendarDate> monthEnd(int32_t year, int32_t month,
                                     PeriodSide side) {
  if (month == 0) {
    month = 12;
    --year;
  }
  return calendarDate(year, month,
                      side == PeriodSide::From ? 1 : daysInMonth(year, month));
}

// The number of "-N", N of 1 to 4 digits; -1 for any other text.
int32_t daysAgo(const std::string& text) {
  if (text.size() < 2 || text.size() > 5 || text[0] != '-') return -1;
  int32_t days = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    if (!isDigit(static_cast<unsigned char>(text[i]))) return -1;
    days = days * 10 + (text[i] - '0');
  }
  return days;
}

}  // namespace

int32_t daysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30,
                                        31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::optional<CalendarDate> calendarDate(int32_t year, int32_t month,
                                         int32_t day) {
  if (year < 1 || year > 9999 || day < 1 || day > daysInMonth(year, month)) {
    return std::nullopt;
  }
  return CalendarDate{year, month, day};
}

std::optional<CalendarDate> daysBefore(const CalendarDate& date, int32_t days) {
  assert(days >= 0 && days <= 9999);
  CalendarDate day = date;
  for (int32_t k = 0; k < days; ++k) {
    if (--day.day == 0) {
      if (--day.month == 0) {
        day.month = 12;
        --day.year;
      }
      day.day = daysInMonth(day.year, day.month);
    }
  }
  return calendarDate(day.year, day.month, day.day);
}

int32_t yearOfTwoDigits(int32_t twoDigits) {
  assert(twoDigits >= 0 && twoDigits <= 99);
  return twoDigits >= 80 ? 1900 + twoDigits : 2000 + twoDigits;
}

std::optional<CalendarDate> readRecordDate(const unsigned char* text,
                                           size_t length) {
  if (length != 8 && length != 10) return std::nullopt;
  for (size_t i = 0; i < length; ++i) {
    const bool hyphen = i == 2 || i == 5;
    if (hyphen ? text[i] != '-' : !isDigit(text[i])) return std::nullopt;
  }
  const int32_t year = length == 8 ? yearOfTwoDigits(digitsAt(text, 6, 2))
                                   : digitsAt(text, 6, 4);
  return calendarDate(year, digitsAt(text, 0, 2), digitsAt(text, 3, 2));
}

std::optional<CalendarDate> readPeriodDate(const std::string& text,
                                           PeriodSide side) {
  std::vector<Group> groups;
  if (!splitGroups(text, groups) || groups.size() < 2) return std::nullopt;
  const Group& first = groups[0];
  const Group& second = groups[1];
  if (groups.size() == 3) {
    const Group& third = groups[2];
    if (isLongYear(first) && isDayOrMonth(second) && isDayOrMonth(third)) {
      return calendarDate(first.value, second.value, third.value);
    }
    if (isDayOrMonth(first) && isDayOrMonth(second) && isYear(third)) {
      return calendarDate(yearOf(third), first.value, second.value);
    }
    return std::nullopt;
  }
  int32_t year;
  int32_t month;
  if (isLongYear(first) && isDayOrMonth(second)) {
    year = first.value;
    month = second.value;
  } else if (isDayOrMonth(first) && isYear(second)) {
    year = yearOf(second);
    month = first.value;
  } else {
    return std::nullopt;
  }
  const int32_t day = side == PeriodSide::From ? 1 : daysInMonth(year, month);
  return calendarDate(year, month, day);
}

RelativeDate readRelativeDate(const std::string& text, PeriodSide side,
                              const std::optional<CalendarDate>& today) {
  const std::string word = lowerCase(text);
  const int32_t days = daysAgo(word);
  const bool relative = days >= 0 || word == "today" || word == "yesterday" ||
                        word == "month" || word == "lastmonth" ||
                        word == "year" || word == "lastyear";
  if (!relative || !today) return {relative, std::nullopt};
  const CalendarDate& t = *today;
  std::optional<CalendarDate> date;
  if (days >= 0) {
    date = daysBefore(t, days);
  } else if (word == "today") {
    date = t;
  } else if (word == "yesterday") {
    date = daysBefore(t, 1);
  } else if (word == "month") {
    date = monthEnd(t.year, t.month, side);
  } else if (word == "lastmonth") {
    date = monthEnd(t.year, t.month - 1, side);
  } else {
    const int32_t year = word == "year" ? t.year : t.year - 1;
    date = calendarDate(year, side == PeriodSide::From ? 1 : 12,
                        side == PeriodSide::From ? 1 : 31);
  }
  return {true, date};
}

bool periodEndsBeforeItBegins(const ReportPeriod& period) {
  return period.from && period.to &&
         dayNumber(*period.to) < dayNumber(*period.from);
}

std::string isoDate(const CalendarDate& date) {
  // Every date of a log has a year of four digits and a month and day of
  // two: those are written without the formatter, which a list of a
  // million uploaded files would call as often.
  if (date.year >= 0 && date.year <= 9999 && date.month >= 0 &&
      date.month <= 99 && date.day >= 0 && date.day <= 99) {
    const auto digit = [](int32_t value) {
      return static_cast<char>('0' + value % 10);
    };
    const char text[10] = {digit(date.year / 1000),
                           digit(date.year / 100),
                           digit(date.year / 10),
                           digit(date.year),
                           '-',
                           digit(date.month / 10),
                           digit(date.month),
                           '-',
                           digit(date.day / 10),
                           digit(date.day)};
    return std::string(text, sizeof text);
  }
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d",
                static_cast<int>(date.year), static_cast<int>(date.month),
                static_cast<int>(date.day));
  return text;
}

}  // namespace zolven
