// The reading of one input file: its current date and month, and its end.
#include "intake/file_reading.h"

#include <cassert>

#include "tally/period.h"

namespace zolven {
namespace {

// Adds the transfers counted since the current month began to it, and
// makes `next` the current month.
bool changeMonth(FileReading& reading, TallyStore& store, int32_t next) {
  const TransferCounts& totals = store.transfers;
  if (reading.currentMonth >= 0) {
    const TransferCounts& start = reading.monthStart;
    // The totals only grow while a file is read (FileReading).
    assert(totals.downloadsAttempted >= start.downloadsAttempted &&
           totals.downloadsSuccessful >= start.downloadsSuccessful &&
           totals.uploadsAttempted >= start.uploadsAttempted &&
           totals.uploadsSuccessful >= start.uploadsSuccessful);
    const TransferCounts counted{
        totals.downloadsAttempted - start.downloadsAttempted,
        totals.downloadsSuccessful - start.downloadsSuccessful,
        totals.uploadsAttempted - start.uploadsAttempted,
        totals.uploadsSuccessful - start.uploadsSuccessful};
    if (!addToMonth(store, reading.currentMonth, counted)) {
      return false;
    }
  }
  reading.monthStart = totals;
  reading.currentMonth = next;
  return true;
}

}  // namespace

FileReading beginFileReading(const TallyStore& store) {
  FileReading reading;
  reading.counting = !store.dating.periodGiven;
  return reading;
}

bool endFileReading(FileReading& reading, TallyStore& store) {
  if (!completeCounts(store)) return false;
  return !store.dating.wanted || enterDate(reading, store, std::nullopt);
}

bool enterDate(FileReading& reading, TallyStore& store,
               const std::optional<CalendarDate>& date) {
  const DatingAsked& dating = store.dating;
  assert(dating.wanted);
  reading.undated = !date;
  if (date) reading.currentDate = *date;
  reading.dateText = kNoDateText;
  reading.counting = date ? liesInPeriod(dating, *date) : !dating.periodGiven;
  const int32_t month = date ? monthKey(date->year, date->month) : -1;
  if (month == reading.currentMonth) return true;
  return changeMonth(reading, store, month);
}

}  // namespace zolven
