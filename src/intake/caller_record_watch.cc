// The watch over a caller-log file's records: transfers counted, and the
// last date text held aside under a text that no date line writes.
#include "intake/caller_record_watch.h"

#include <cstring>

#include "platform/program_name.h"

namespace zolven {
namespace {

// A zero byte before one that is not: a date text, padded with zero bytes,
// never holds it.
const unsigned char kUnwritten[8] = {0, 1, 0, 0, 0, 0, 0, 0};

uint64_t transfersOf(const TallyStore& store) {
  return store.transfers.downloadsAttempted + store.transfers.uploadsAttempted +
         store.undatedTransfers;
}

}  // namespace

CallerRecordWatch::CallerRecordWatch(TallyStore& store)
    : store_(store),
      callerLog_(store.input == InputKind::CallerLog),
      transfers_(transfersOf(store)) {
  std::memcpy(lastDate_, store.dates.lastDate, sizeof lastDate_);
  if (callerLog_) {
    std::memcpy(store.dates.lastDate, kUnwritten, sizeof kUnwritten);
  }
}

CallerRecordWatch::~CallerRecordWatch() {
  if (std::memcmp(store_.dates.lastDate, kUnwritten, sizeof kUnwritten) == 0) {
    std::memcpy(store_.dates.lastDate, lastDate_, sizeof lastDate_);
  }
}

bool CallerRecordWatch::foundNone(const FileReading& reading,
                                  int64_t bytesRead) const {
  // A download or upload line is counted, or counted as undated; one that
  // a period leaves out lies under a date line.
  const bool dateLine =
      reading.dateText != kNoDateText ||
      std::memcmp(store_.dates.lastDate, kUnwritten, sizeof kUnwritten) != 0;
  return callerLog_ && bytesRead > 0 && !dateLine &&
         transfersOf(store_) == transfers_;
}

void writeNoCallerRecordNotice(std::FILE* console, const std::string& name,
                               bool quiet) {
  std::fprintf(console, "%s%s: no caller-log record in %s\n", quiet ? "" : "\n",
               kProgramName, name.c_str());
}

}  // namespace zolven
