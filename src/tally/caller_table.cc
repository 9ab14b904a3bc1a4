// The callers' table: its callers and speeds as name tables, and the
// counts of calls and transfers.
#include "tally/caller_table.h"

#include <algorithm>
#include <new>

namespace zolven {

bool enterCallerOrder(CallerTable& table, size_t place) {
  try {
    if (table.order.size() == table.order.capacity()) {
      table.callers.memory.take();
      table.order.reserve(std::max<size_t>(16, 2 * table.order.capacity()));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  table.order.push_back(static_cast<uint32_t>(place));  // room made above
  return true;
}

bool countCallerTransfer(CallerTable& table, int64_t caller, bool upload) {
  if (caller < 0) return true;
  const auto place = static_cast<size_t>(caller);
  Caller& entry = table.callers.list[place];
  if ((entry.calls | entry.downloads | entry.uploads) == 0 &&
      !enterCallerOrder(table, place)) {
    return false;
  }
  ++(upload ? entry.uploads : entry.downloads);
  return true;
}

bool countNamedTransfer(CallerTable& table, const unsigned char* name,
                        size_t length, bool upload) {
  if (length == 0) return true;
  const int64_t caller = callerOf(table, name, length);
  return caller >= 0 && countCallerTransfer(table, caller, upload);
}

int weekdayOf(const CalendarDate& date) {
  // Days from Monday of the week, by the Gregorian rule, with the year
  // taken to start in March so that a leap day is a year's last.
  static constexpr int kMonthShift[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  const int32_t year = date.month < 3 ? date.year - 1 : date.year;
  const int32_t sunday0 = (year + year / 4 - year / 100 + year / 400 +
                           kMonthShift[date.month - 1] + date.day) %
                          7;
  return static_cast<int>((sunday0 + 6) % 7);
}

std::vector<const Caller*> countedCallers(const CallerTable& table) {
  std::vector<const Caller*> callers;
  callers.reserve(table.order.size());
  for (const uint32_t place : table.order) {
    callers.push_back(&table.callers.list[place]);
  }
  return callers;
}

std::vector<const ConnectSpeed*> speedsByCalls(const CallerTable& table) {
  std::vector<const ConnectSpeed*> speeds;
  speeds.reserve(table.speeds.list.size());
  for (const ConnectSpeed& speed : table.speeds.list) speeds.push_back(&speed);
  std::stable_sort(speeds.begin(), speeds.end(),
                   [](const ConnectSpeed* a, const ConnectSpeed* b) {
                     return a->calls > b->calls;
                   });
  return speeds;
}

}  // namespace zolven
