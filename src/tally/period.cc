// The month history and the period while the input is read: what the
// records' dates decide, and the months the transfers fold into.
#include "tally/period.h"

#include <cassert>
#include <cstdio>
#include <new>

namespace zolven {
namespace {

// The month key of the tracker: year * 12 + month - 1.
int32_t monthKey(const CalendarDate& date) {
  return date.year * 12 + date.month - 1;
}

TransferCounts operator-(const TransferCounts& a, const TransferCounts& b) {
  return {a.downloadsAttempted - b.downloadsAttempted,
          a.downloadsSuccessful - b.downloadsSuccessful,
          a.uploadsAttempted - b.uploadsAttempted,
          a.uploadsSuccessful - b.uploadsSuccessful};
}

bool isZero(const TransferCounts& t) {
  return (t.downloadsAttempted | t.uploadsAttempted) == 0;
}

// Folds the transfers counted since the current month began into it, and
// makes `next` the current month. What the month counted is the run's
// totals now less the totals when it began: right only because every
// counted transfer adds to `store.transfers`, and nothing else changes
// those totals while the month is current (a download list's upload lines
// count in no total, so they cannot unbalance it).
bool changeMonth(DateTracker& dating, const TransferCounts& totals,
                 int32_t next) {
  const TransferCounts counted = totals - dating.monthStart;
  if (dating.currentMonth >= 0 && !isZero(counted)) {
    try {
      TransferCounts& month = dating.monthCounts[dating.currentMonth];
      month.downloadsAttempted += counted.downloadsAttempted;
      month.downloadsSuccessful += counted.downloadsSuccessful;
      month.uploadsAttempted += counted.uploadsAttempted;
      month.uploadsSuccessful += counted.uploadsSuccessful;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  dating.monthStart = totals;
  dating.currentMonth = next;
  return true;
}

}  // namespace

void startDating(TallyStore& store, const ReportPeriod& period,
                 bool monthHistory) {
  store.period = period;
  DateTracker& dating = store.dating;
  dating = DateTracker{};
  dating.periodGiven = period.from || period.to;
  dating.wanted = dating.periodGiven || monthHistory;
  if (period.from) dating.fromDay = dayNumber(*period.from);
  if (period.to) dating.toDay = dayNumber(*period.to);
  dating.counting = !dating.periodGiven;
}

bool enterDate(TallyStore& store, const std::optional<CalendarDate>& date) {
  DateTracker& dating = store.dating;
  assert(dating.wanted);
  dating.undated = !date;
  if (date) dating.currentDate = *date;
  dating.dateText = kNoDateText;
  if (date) {
    dating.counting = liesInPeriod(dating, *date);
  } else {
    dating.counting = !dating.periodGiven;
  }
  const int32_t month = date ? monthKey(*date) : -1;
  if (month == dating.currentMonth) return true;
  return changeMonth(dating, store.transfers, month);
}

bool endDatedFile(TallyStore& store) {
  DateTracker& dating = store.dating;
  if (!dating.wanted) return true;
  if (!enterDate(store, std::nullopt)) return false;
  try {
    store.months.clear();
    store.months.reserve(dating.monthCounts.size());
    for (const auto& [key, counts] : dating.monthCounts) {
      store.months.push_back({key / 12, key % 12 + 1, counts});
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace zolven
