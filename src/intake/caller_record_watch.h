// Whether a caller-log file held any record of the log's own kinds, told at
// its end from what the tallies and the file's reading know then, so that
// the records' loop does nothing for it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "intake/file_reading.h"
#include "tally/tally_store.h"

namespace zolven {

/// Held over the reading of one input file. For a caller log it notes the
/// transfers counted before the file, and keeps the last date text aside
/// while the file is read, with a text in its place that no date line
/// writes: a date line of the file writes over it (without dates), or sets
/// the reading's date text (with them). The last date text is as it was
/// when the watch goes, unless a date line wrote one.
class CallerRecordWatch {
 public:
  explicit CallerRecordWatch(TallyStore& store);
  ~CallerRecordWatch();
  CallerRecordWatch(const CallerRecordWatch&) = delete;
  CallerRecordWatch& operator=(const CallerRecordWatch&) = delete;

  /// True when the file, read whole and not empty (`bytesRead`), is a caller
  /// log none of whose records was a time line, date line, download line or
  /// upload line. Before the file's reading ends, which clears its date.
  bool foundNone(const FileReading& reading, int64_t bytesRead) const;

 private:
  TallyStore& store_;
  bool callerLog_;
  uint64_t transfers_;         // attempted and undated before the file
  unsigned char lastDate_[8];  // the last date text before the file
};

/// The notice of a caller-log file without a record of the log's kinds:
/// a line feed that ends the progress row (none in a quiet run, which has
/// no row), then "ZOLVEN: no caller-log record in NAME".
void writeNoCallerRecordNotice(std::FILE* console, const std::string& name,
                               bool quiet);

}  // namespace zolven
