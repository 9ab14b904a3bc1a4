// The period and the month history in the store: what the run asks of the
// records' dates, and the months the counted transfers fall in.
#pragma once

#include "tally/calendar.h"
#include "tally/tally_store.h"

namespace zolven {

/// Sets the period and whether dates are read: with a period, or for a
/// report that shows the month history. Before the first input file.
void startDating(TallyStore& store, const ReportPeriod& period,
                 bool monthHistory);

/// True if the day lies inside the period (both ends included; any day
/// without a period).
inline bool liesInPeriod(const DatingAsked& dating, const CalendarDate& date) {
  const int32_t day = dayNumber(date);
  return day >= dating.fromDay && day <= dating.toDay;
}

/// Adds `counts`, transfers counted in the month of monthKey `key`, to
/// that month's tally, which is made when it is new, its memory taken
/// through the store's monthMemory; counts without a transfer change
/// nothing. False when memory runs out; the months are then as they were.
bool addToMonth(TallyStore& store, int32_t key, const TransferCounts& counts);

}  // namespace zolven
