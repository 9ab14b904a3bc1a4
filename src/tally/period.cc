// The period and the month history in the store: what the run asks of the
// records' dates, and the months the counted transfers fall in.
#include "tally/period.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <vector>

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

bool addToMonth(TallyStore& store, int32_t year, int32_t month,
                const TransferCounts& counts) {
  assert(month >= 1 && month <= 12);
  // Successful transfers never exceed the attempted ones.
  if ((counts.downloadsAttempted | counts.uploadsAttempted) == 0) return true;
  std::vector<MonthTally>& months = store.months;
  const auto before = [](const MonthTally& tally, int32_t key) {
    return tally.year * 12 + tally.month < key;
  };
  const int32_t key = year * 12 + month;
  auto at = std::lower_bound(months.begin(), months.end(), key, before);
  if (at == months.end() || at->year != year || at->month != month) {
    try {
      at = months.insert(at, MonthTally{year, month, {}});
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  TransferCounts& tally = at->transfers;
  tally.downloadsAttempted += counts.downloadsAttempted;
  tally.downloadsSuccessful += counts.downloadsSuccessful;
  tally.uploadsAttempted += counts.uploadsAttempted;
  tally.uploadsSuccessful += counts.uploadsSuccessful;
  return true;
}

}  // namespace zolven
