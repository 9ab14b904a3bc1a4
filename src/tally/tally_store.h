// The statistics of one run: every downloaded file name with its count, the
// transfer counters, protocol letters, date span, what the input is and the
// two states of a caller log's format.
//
// The file table (file_table.h) keeps each distinct name once, in an entry
// made when its first download is counted; the entries stay in a segmented
// array (entry_storage.h) and never move, and the entry list names each
// once. The table's index is in one of three states. None: no name yet.
// Near, while the table holds up to 8,192 names: a slot of the near index
// holds a name of up to 12 bytes whole (another by its hash), and a
// download of a name it holds is counted in the slot, which one load
// decides; a new name's entry is made at once, with its first download in
// it. Far, from the 8,193rd name on, when index and entries outgrow the
// nearer caches: a download waits in a ring of 32, its name copied there,
// while first its index slot and then its entry are fetched, and is
// counted into the entry as it leaves the ring; only then is a new name's
// entry made and listed. Counts reach the entries from the near slots when
// the index turns far, at completeCounts and at sortEntries.
//
// What a caller may read depends on the calls before:
//
//             countWaitingDownloads
//   counting -----------------------> listed
//       \                               |
//        \ completeCounts               | completeCounts or sortEntries
//         `-----------> complete <------'
//
// and countDownload leads from each of them back to counting.
// counting: a large table's downloads may wait, and neither the list nor
//   the counts are complete.
// listed: no download waits: the list holds every name counted, so
//   entryCount is right; a small table's counts may lie in its slots.
// complete: entryList, every count included, is complete; after
//   sortEntries it is in popularity order. sortEntries while downloads
//   wait ends the program, in every build: their counts would be missing.
// clear makes a new table, which is complete, from any state.
//
// The entry list is in first-appearance order until sortEntries; the sort
// changes only the list, so the index still finds every name after it (the
// program counts nothing after it, tests do), and a name new then is
// listed last. No operation keeps a pointer to the bytes of a name it is
// handed.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tally/calendar.h"
#include "tally/caller_table.h"
#include "tally/entry_storage.h"
#include "tally/file_table.h"
#include "tally/memory_seam.h"
#include "tally/upload_table.h"

namespace zolven {

/// What the input is, as the command line says (/D): a caller log or a
/// download list. It also decides the report's form (reportsTotalsOnly).
enum class InputKind { CallerLog, DownloadList };

/// The board generation a caller log's lines show, as its records tell;
/// the numbers are the ones the log versions use.
enum class LogGeneration : int { Version11 = 11, Version12 = 12 };

/// Layout of caller-log records: line-ended, or fixed 64-byte blocks.
enum class RecordLayout { LineRecords, FixedRecords };

/// Row of the protocol table.
enum class Direction : int { Download = 0, Upload = 1 };

/// Date texts as the log wrote them. Each is 8 bytes padded with zero
/// bytes, and the ninth byte is always the terminator. The span is the
/// first and the last text met; a run that may read more than one file
/// also watches the texts' days (calendar_order.h): of those read as a
/// date, the earliest day's text, the first met among equal days, and the
/// latest day's, the last met among equals.
struct DateRange {
  unsigned char firstDate[9] = {};  // first date met in the whole run
  unsigned char lastDate[9] = {};   // last date met in the whole run
  bool byCalendar = false;          // the texts' days are watched
  unsigned char earliestDate[9] = {};
  unsigned char latestDate[9] = {};
  int32_t earliestDay = 0;  // dayNumber of earliestDate; 0: no date yet
  int32_t latestDay = 0;    // dayNumber of latestDate; 0: no date yet
};

inline constexpr int kProtocolLetters = 26;  // A to Z

/// Attempted and successful transfers; successful never exceeds attempted.
struct TransferCounts {
  uint64_t downloadsAttempted = 0;
  uint64_t downloadsSuccessful = 0;
  uint64_t uploadsAttempted = 0;
  uint64_t uploadsSuccessful = 0;
};

/// The transfers counted in one calendar month. A download list counts
/// its downloads as attempted and successful alike.
struct MonthTally {
  int32_t year = 0;
  int32_t month = 0;  // 1 to 12
  TransferCounts transfers;
};

/// A month's place in the month history: year * 12 + month - 1 (month 1 to
/// 12), which orders months as the calendar does.
inline int32_t monthKey(int32_t year, int32_t month) {
  return year * 12 + month - 1;
}

/// The month as ISO 8601 text, "1987-10".
std::string isoMonth(const MonthTally& month);

/// What the run asks of the records' dates, set by startDating before the
/// first input file and never changed after it: whether dates are read at
/// all, and the period's days. Without `wanted` every transfer is counted
/// and no date is read.
struct DatingAsked {
  bool wanted = false;          // a period is given, or the month history asked
  bool periodGiven = false;     // /F or /T
  int32_t fromDay = INT32_MIN;  // dayNumber of the period's ends, inclusive
  int32_t toDay = INT32_MAX;
};

/// All statistics of one run. The file table holds every FileEntry once,
/// and its entry list (entryList) names them in order; the entries
/// themselves never move.
struct TallyStore {
  TransferCounts transfers;
  uint64_t protocols[2][kProtocolLetters] = {};  // [Direction][letter - 'A']
  DateRange dates;
  ReportPeriod period;  // what /F and /T ask for; open sides when absent
  DatingAsked dating;   // what the run asks of the records' dates
  uint64_t undatedTransfers = 0;  // transfers a period could not place
  // Entries that the exclusion lists took out of the entry list: their
  // downloads stay in every total, their names leave the list and its count.
  uint64_t excludedFiles = 0;
  // By monthKey, so in calendar order; each month once and with a
  // transfer; complete once every input file's reading has ended
  // (addToMonth).
  std::map<int32_t, MonthTally> months;
  MemorySeam monthMemory;  // every taking of the months' memory passes here
  InputKind input = InputKind::CallerLog;
  LogGeneration generation = LogGeneration::Version12;  // of a caller log
  RecordLayout recordLayout = RecordLayout::LineRecords;
  // A quiet run: the reader shows no progress and names no format it meets,
  // and a warning stands on its own line with none left blank before it.
  bool quiet = false;

  FileTable files;      // the entries and their list; counts the downloads
  UploadTable uploads;  // the uploaded files, for a report that lists them
  CallerTable callers;  // the callers, for a report that shows them
};

/// Empties the file table, the entry list and the downloads waiting to be
/// counted, and zeroes the protocol table; counters, dates and format
/// states keep their values.
void clearFilesAndProtocols(TallyStore& store);

/// Counts a successful download of the name (`length` bytes, no zero byte
/// among them); the name is copied where needed, so its bytes may change
/// once this returns. The count reaches the entry by completeCounts at the
/// latest. False when memory runs out for an entry (this download's or an
/// earlier one's); the downloads still waiting are then dropped.
inline bool countDownload(TallyStore& store, const unsigned char* name,
                          size_t length) {
  return store.files.countDownload(name, length);
}

/// Counts every download still waiting, so that memory running out for one
/// of them shows now, before what comes next is written; false then (the
/// rest are dropped). The entry list is complete after it; the entries'
/// counts may still lag behind.
inline bool countWaitingDownloads(TallyStore& store) {
  return store.files.countWaitingDownloads();
}

/// True while downloads wait to be counted: what countWaitingDownloads
/// would count.
inline bool downloadsWait(const TallyStore& store) {
  return store.files.downloadsWait();
}

/// countWaitingDownloads, and brings every count into its entry and every
/// upload into its file, and the current caller's transfers into that
/// caller, which it ends (a file's reading ends with it); false when memory
/// runs out. Entries, counts, uploads and callers are complete only after
/// it. Out of line: the readers' loops call
/// it where they stop, and the two tables' calls inline there took a
/// register from a download list's loop.
bool completeCounts(TallyStore& store);

/// The entry list: every entry once, in order of first appearance until
/// sortEntries and in popularity order after it. Its entries and their
/// counts are complete only after completeCounts or sortEntries.
inline const std::vector<FileEntry*>& entryList(const TallyStore& store) {
  assert(store.files.countsComplete());
  return store.files.list();
}

/// Adds 1 to the protocol cell of `letter` when it is 'A'..'Z'. Inline:
/// the parsers call it for every successful transfer.
inline void countProtocol(TallyStore& store, Direction direction,
                          unsigned char letter) {
  if (letter >= 'A' && letter <= 'Z') {
    ++store.protocols[static_cast<int>(direction)][letter - 'A'];
  }
}

/// True when the reports give the totals of a download list, without dates,
/// uploads or ratio; false for a caller log's full statistics.
inline bool reportsTotalsOnly(const TallyStore& store) {
  return store.input == InputKind::DownloadList;
}

/// Number of distinct file names; complete once no download waits.
inline int64_t entryCount(const TallyStore& store) {
  assert(!store.files.downloadsWait());
  return static_cast<int64_t>(store.files.list().size());
}

}  // namespace zolven
