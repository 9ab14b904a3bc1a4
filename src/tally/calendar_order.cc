// The calendar's order of a series: the span's texts by their days, and the
// uploaded files sorted once, stably, by their earliest dated upload.
#include "tally/calendar_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tally/calendar.h"

namespace zolven {
namespace {

bool isDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

// The day of a date text of the form "M-D-YY" (month and day of one or two
// digits, "-" or "/" between the groups, the same both times), as /F reads
// it; none for any other text.
std::optional<CalendarDate> readSpanDate(const unsigned char* text) {
  size_t length = 0;
  while (length < 8 && text[length] != 0) ++length;
  size_t at = 0;
  unsigned char separator = 0;
  for (int group = 0; group < 3; ++group) {
    const size_t start = at;
    while (at < length && isDigit(text[at])) ++at;
    const size_t digits = at - start;
    if (group < 2 ? digits < 1 || digits > 2 : digits != 2) return std::nullopt;
    if (group == 2) break;
    if (at == length || (text[at] != '-' && text[at] != '/')) {
      return std::nullopt;
    }
    if (separator != 0 && text[at] != separator) return std::nullopt;
    separator = text[at++];
  }
  if (at != length) return std::nullopt;
  return readPeriodDate(
      std::string(reinterpret_cast<const char*>(text), length),
      PeriodSide::From);
}

}  // namespace

void watchCalendarOrder(TallyStore& store) {
  store.dates.byCalendar = true;
  store.uploads.byCalendar = true;
}

void watchSpanDate(DateRange& dates, const unsigned char* text) {
  const std::optional<CalendarDate> date = readSpanDate(text);
  if (!date) return;
  const int32_t day = dayNumber(*date);
  if (dates.earliestDay == 0 || day < dates.earliestDay) {
    std::memcpy(dates.earliestDate, text, 8);
    dates.earliestDay = day;
  }
  if (day >= dates.latestDay) {
    std::memcpy(dates.latestDate, text, 8);
    dates.latestDay = day;
  }
}

bool followCalendarOrder(TallyStore& store) {
  DateRange& dates = store.dates;
  if (dates.earliestDay != 0) {
    std::memcpy(dates.firstDate, dates.earliestDate, 8);
    std::memcpy(dates.lastDate, dates.latestDate, 8);
  }

  UploadTable& uploads = store.uploads;
  NameList<UploadedFile>& files = uploads.list;
  for (UploadedFile& file : files) file.first = file.earliest;
  const auto dayOf = [&files](uint32_t at) {
    return files[at].first ? dayNumber(*files[at].first) : 0;
  };
  try {
    // The files' new places, found once and stably; the files are then
    // moved there, and the index names each at its new place.
    std::vector<uint32_t> order(files.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      return dayOf(a) < dayOf(b);
    });
    std::vector<uint32_t> placeOf(files.size());
    for (uint32_t place = 0; place < order.size(); ++place) {
      placeOf[order[place]] = place;
    }
    for (size_t at = 0; at < uploads.index.entries.size(); ++at) {
      uint32_t& entry = uploads.index.entries[at];
      if (entry != 0) entry = placeOf[entry - 1] + 1;
    }
    // Each cycle of the moves in turn, without a second list of files.
    for (uint32_t at = 0; at < placeOf.size(); ++at) {
      while (placeOf[at] != at) {
        const uint32_t to = placeOf[at];
        std::swap(files[at], files[to]);
        std::swap(placeOf[at], placeOf[to]);
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace zolven
