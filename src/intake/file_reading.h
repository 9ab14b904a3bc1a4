// The reading of one input file: where it stands in the records' dates from
// its first record on, and its end, which completes what the file counted.
#pragma once

#include <cstdint>
#include <optional>

#include "tally/calendar.h"
#include "tally/tally_store.h"

namespace zolven {

/// No date text: a zero byte before one that is not, which a text padded
/// with zero bytes never holds.
inline constexpr uint64_t kNoDateText = uint64_t{1} << 8;

/// Where the reading of one input file stands in the records' dates: the
/// current date, whether the transfers under it count, and the month they
/// fall in. Made by beginFileReading as the file's reading starts, so every
/// file starts undated, and ended by endFileReading once the file is read
/// whole. The parsers move it on only when the store's `dating.wanted`;
/// otherwise the current date stays none and every transfer counts.
///
/// The current month's counts are the store's totals less `monthStart`, the
/// totals when the month began: right because every transfer counted while
/// the month is current adds to `store.transfers`, and nothing else changes
/// those totals while a file is read (a download list's upload lines count
/// in no total, so they cannot unbalance it).
struct FileReading {
  bool counting = true;      // the transfers under the current date count
  bool undated = true;       // the current date is none
  CalendarDate currentDate;  // the current date, when not undated
  // The 8-byte date text (zero bytes after its end) of the date line that
  // set the current date, or kNoDateText.
  uint64_t dateText = kNoDateText;
  int32_t currentMonth = -1;  // monthKey of the date; -1: none
  // The store's totals when the current month began; of no use while the
  // current month is none, as it is when a file starts.
  TransferCounts monthStart;
};

/// The reading of a file that starts now, before its first record: undated,
/// its transfers counted unless a period is given.
FileReading beginFileReading(const TallyStore& store);

/// Ends the reading of a file read whole: every count into its entry, the
/// current month's transfers into the month history, which is then complete
/// for what was read. False when memory runs out. A file that stops early
/// ends the run and is not ended.
[[nodiscard]] bool endFileReading(FileReading& reading, TallyStore& store);

/// Makes `date` (none: undated) the current date of the records that follow,
/// adding the transfers of the month that ends to its month; false when
/// memory runs out. Afterwards `reading.counting` tells whether they count.
/// The current date's text becomes kNoDateText. Only when dates are wanted.
bool enterDate(FileReading& reading, TallyStore& store,
               const std::optional<CalendarDate>& date);

/// enterDate with no date, at once when the current date is none already.
inline bool enterUndated(FileReading& reading, TallyStore& store) {
  return reading.undated || enterDate(reading, store, std::nullopt);
}

/// True if a transfer under the current date is counted; otherwise one
/// without a date is added to `undatedTransfers`.
inline bool admitsTransfer(const FileReading& reading,
                           uint64_t& undatedTransfers) {
  if (reading.counting) return true;
  undatedTransfers += static_cast<uint64_t>(reading.undated);
  return false;
}

/// The current date; none when undated.
inline std::optional<CalendarDate> currentDateOf(const FileReading& reading) {
  if (reading.undated) return std::nullopt;
  return reading.currentDate;
}

}  // namespace zolven
