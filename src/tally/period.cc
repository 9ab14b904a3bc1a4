// The period and the month history in the store: what the run asks of the
// records' dates, and the months the counted transfers fall in.
#include "tally/period.h"

#include <cassert>
#include <new>

namespace zolven {

void startDating(TallyStore& store, const ReportPeriod& period,
                 bool monthHistory) {
  store.period = period;
  DatingAsked& dating = store.dating;
  dating = DatingAsked{};
  dating.periodGiven = period.from || period.to;
  dating.wanted = dating.periodGiven || monthHistory;
  if (period.from) dating.fromDay = dayNumber(*period.from);
  if (period.to) dating.toDay = dayNumber(*period.to);
}

bool addToMonth(TallyStore& store, int32_t key, const TransferCounts& counts) {
  assert(key >= 0);
  // Successful transfers never exceed the attempted ones.
  if ((counts.downloadsAttempted | counts.uploadsAttempted) == 0) return true;
  auto month = store.months.lower_bound(key);
  if (month == store.months.end() || month->first != key) {
    try {
      store.monthMemory.take();
      month = store.months.emplace_hint(month, key,
                                        MonthTally{key / 12, key % 12 + 1, {}});
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  TransferCounts& tally = month->second.transfers;
  tally.downloadsAttempted += counts.downloadsAttempted;
  tally.downloadsSuccessful += counts.downloadsSuccessful;
  tally.uploadsAttempted += counts.uploadsAttempted;
  tally.uploadsSuccessful += counts.uploadsSuccessful;
  return true;
}

}  // namespace zolven
