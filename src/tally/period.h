// The month history and the period while the input is read: the
// operations on the store's date tracker that the readers call.
#pragma once

#include <optional>
#include <string>

#include "tally/calendar.h"
#include "tally/tally_store.h"

namespace zolven {

/// Sets the period and whether dates are read: with a period, or for a
/// report that shows the month history. Before the first input file.
void startDating(TallyStore& store, const ReportPeriod& period,
                 bool monthHistory);

/// Makes `date` (none: undated) the current date of the records that
/// follow, folding the counts of the month that ends; false when memory
/// runs out. Afterwards `store.dating.counting` tells whether they count.
/// The current date's text becomes kNoDateText.
bool enterDate(TallyStore& store, const std::optional<CalendarDate>& date);

/// True if the day lies inside the period (both ends included; any day
/// without a period).
inline bool liesInPeriod(const DateTracker& dating, const CalendarDate& date) {
  const int32_t day = dayNumber(date);
  return day >= dating.fromDay && day <= dating.toDay;
}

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
