// The statistics of one run: every downloaded file name with its count, the
// transfer counters, protocol letters, date span, what the input is and the
// two states of a caller log's format.
//
// The file table (file_table.h) keeps each distinct name once, in an entry
// made at its first download; the entries stay in a segmented array
// (entry_storage.h) and never move. Its index is in one of three states.
// None: no name yet. Near, while the table holds up to 8,192 names: a slot
// of the near index holds a name of up to 12 bytes whole (another by its
// hash), and a download of a name it already has is counted in the slot,
// which one load decides, not in the entry. Far, from the 8,193rd name on,
// when index and entries outgrow the nearer caches: a download waits in a
// ring of 32, its name copied there, while first its index slot and then
// its entry are fetched, and is counted into the entry as it leaves the
// ring. A new name's first download goes into its entry at once. Counts
// reach the entries from the near slots when the index turns far and at
// completeCounts, and from the ring as it moves, at countWaitingDownloads
// and at completeCounts: an entry's count is complete only after
// completeCounts, which the reader calls once a file is read. The entry
// list is complete at all times. No operation keeps a pointer to the bytes
// of a name it is handed. sortEntries borrows the far index's memory for
// its keys (lendFarIndex); the table makes the index anew from the entries
// if it is asked for a name after that.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tally/entry_storage.h"
#include "tally/file_table.h"
#include "tally/period.h"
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

/// Date texts as the log wrote them, never parsed. Each is 8 bytes padded
/// with zero bytes, and the ninth byte is always the terminator.
struct DateRange {
  unsigned char firstDate[9] = {};  // first date met in the whole run
  unsigned char lastDate[9] = {};   // last date met in the whole run
};

inline constexpr int kProtocolLetters = 26;  // A to Z

/// All statistics of one run. `entries` holds every FileEntry exactly once:
/// in order of first appearance while input is read, in popularity order
/// after sortEntries. The entries themselves never move.
struct TallyStore {
  std::vector<FileEntry*> entries;  // the entry list; its size is entryCount
  TransferCounts transfers;
  uint64_t protocols[2][kProtocolLetters] = {};  // [Direction][letter - 'A']
  DateRange dates;
  ReportPeriod period;  // what /F and /T ask for; open sides when absent
  uint64_t undatedTransfers = 0;   // transfers a period could not place
  std::vector<MonthTally> months;  // calendar order, once the input is read
  DateTracker dating;  // internal: the current date of the records read
  InputKind input = InputKind::CallerLog;
  LogGeneration generation = LogGeneration::Version12;  // of a caller log
  RecordLayout recordLayout = RecordLayout::LineRecords;

  FileTable files;  // finds an entry by its name, and counts downloads
  UploadTable uploads;  // the uploaded files, for a report that lists them
};

/// Empties the file table, the entry list and the downloads waiting to be
/// counted, and zeroes the protocol table; counters, dates and format
/// states keep their values.
void clearFilesAndProtocols(TallyStore& store);

/// Returns the entry of the name (`length` bytes, no zero byte among them),
/// adding it with count 0 if new; nullptr when memory runs out. Its count
/// holds the downloads of countDownload only after completeCounts.
inline FileEntry* findOrAddFile(TallyStore& store, const unsigned char* name,
                                size_t length) {
  return store.files.findOrAdd(name, length, store.entries);
}

/// Counts a successful download of the name (`length` bytes, no zero byte
/// among them); the name is copied where needed, so its bytes may change
/// once this returns. The count reaches the entry by completeCounts at the
/// latest. False when memory runs out for an entry (this download's or an
/// earlier one's); the downloads still waiting are then dropped.
inline bool countDownload(TallyStore& store, const unsigned char* name,
                          size_t length) {
  return store.files.countDownload(name, length, store.entries);
}

/// Counts every download still waiting, so that memory running out for one
/// of them shows now, before what comes next is written; false then (the
/// rest are dropped). The entries' counts may still lag behind.
inline bool countWaitingDownloads(TallyStore& store) {
  return store.files.countWaitingDownloads(store.entries);
}

/// countWaitingDownloads, and brings every count into its entry; false
/// when memory runs out. Entries and counts are complete only after it.
inline bool completeCounts(TallyStore& store) {
  return store.files.completeCounts(store.entries);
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

/// Number of distinct file names.
inline int64_t entryCount(const TallyStore& store) {
  return static_cast<int64_t>(store.entries.size());
}

}  // namespace zolven
