// The read cycle: fill the window behind the carried bytes, hand over every
// record that has more than 150 bytes behind it, carry the rest, and at the
// end of the file hand over what is left.
#include "intake/caller_file_reader.h"

#include <cassert>
#include <cinttypes>
#include <cstring>

#include "intake/caller_log_rules.h"
#include "intake/download_list_parser.h"

namespace zolven {
namespace {

// The percentage row. Entries are multiples of 5 shown once a cycle ends at
// or past the next threshold; the row's 100% comes from the end of reading.
struct Progress {
  int64_t fileLength;     // taken once, at open; the base of every entry
  int64_t nextThreshold;  // position at which the next entry is due

  void afterCycle(int64_t position, std::FILE* console) {
    // A length of 0 or less (empty when opened, or unknown) shows nothing.
    if (fileLength <= 0) return;
    // At or past the length taken at open (a log still being written) the
    // row waits for its 100%: no entry reaches 100 before it.
    if (position < nextThreshold || position >= fileLength) return;
    const int64_t percent = position * 20 / fileLength * 5;
    std::fprintf(console, "%" PRId64 "%% ", percent);
    nextThreshold =
        percent >= 95 ? fileLength + 1 : (percent + 5) * fileLength / 100;
  }
};

template <typename Parse>
ReadOutcome readWith(InputSource& source, const std::string& name,
                     TallyStore& store, unsigned char* window,
                     std::FILE* console, Parse parse) {
  const int64_t fileLength = source.length();
  const bool lengthKnown = fileLength >= 0;
  Progress progress{fileLength, fileLength / 20};

  // The first dated record of this file sets the first date again.
  std::memset(store.dates.firstDate, 0, sizeof store.dates.firstDate);
  std::fprintf(console, "\n%s: Percentage of file processed -------------->\n",
               name.c_str());

  int64_t carried = 0;
  int64_t recordNumber = 0;
  int64_t position = 0;  // bytes read so far, the carried ones included
  ReadOutcome outcome;

  // Hands over the records that start before `limit`, each with the bytes
  // up to `dataEnd` available; answers where the next record starts, or -1
  // when a record stopped the run. The downloads of these records are all
  // counted before the progress row moves on, so that memory running out
  // for one of them ends the run before the row shows more.
  // The loop's state is kept in locals, which the calls it makes cannot
  // change, so that it stays in registers from one record to the next.
  auto handOver = [&](int64_t limit, int64_t dataEnd) -> int64_t {
    unsigned char* const records = window;
    TallyStore& tallies = store;
    std::FILE* const notices = console;
    int64_t number = recordNumber;
    int64_t at = 0;
    while (at < limit) {
      const RecordResult result =
          parse(records + at, dataEnd - at, number, tallies, notices);
      if (result.stop != RecordStop::None) {
        // Memory running out for an earlier record's download comes first.
        const RecordStop stop =
            completeCounts(store) ? result.stop : RecordStop::OutOfMemory;
        outcome = {ReadStatus::Stopped, stop, number};
        return -1;
      }
      // A record of 0 bytes would never end the loop.
      assert(result.consumed >= 1 && result.consumed <= dataEnd - at);
      at += result.consumed;
      ++number;
    }
    recordNumber = number;
    if (!countWaitingDownloads(store)) {
      outcome = {ReadStatus::Stopped, RecordStop::OutOfMemory, recordNumber};
      return -1;
    }
    return at;
  };

  bool filled = false;  // the last read gave all the bytes asked for
  for (;;) {
    // End test: the position has reached the file's current length, or that
    // length cannot be taken. A source of unknown length runs to a read of 0.
    // After a read that filled the window the length is not taken: the next
    // read answers the same question, with 0 at the end, and saves a query
    // of the file's length for every window of a long file.
    if (lengthKnown && !filled) {
      const int64_t current = source.length();
      if (current < 0 || position == current) break;
    }
    const int64_t wanted = kWindowBytes - carried;
    const int64_t got = source.read(window + carried, wanted);
    if (got < 0) return {ReadStatus::ReadFailed, RecordStop::None, 0};
    if (got == 0) break;  // a pipe's end, or a file that shrank
    filled = got == wanted;
    position += got;
    const int64_t dataEnd = carried + got;

    // Records are handed over only while more than 150 bytes follow them.
    const int64_t parsed = handOver(dataEnd - kLookahead, dataEnd);
    if (parsed < 0) return outcome;
    carried = dataEnd - parsed;
    std::memmove(window, window + parsed, static_cast<size_t>(carried));
    progress.afterCycle(position, console);
  }

  if (handOver(carried, carried) < 0) return outcome;
  // Every count into its entry, once a file is read.
  if (!completeCounts(store)) {
    return {ReadStatus::Stopped, RecordStop::OutOfMemory, recordNumber};
  }
  std::fputs("100%\n", console);
  return outcome;
}

// The caller-log parser, inlined in the hot loop together with its body.
struct CallerRecords {
  [[gnu::always_inline]] RecordResult operator()(unsigned char* record,
                                                 int64_t available,
                                                 int64_t recordNumber,
                                                 TallyStore& store,
                                                 std::FILE* console) const {
    return parseCallerRecordInline(record, available, recordNumber, store,
                                   console);
  }
};

// The download-list parser, inlined in the hot loop likewise.
struct ListRecords {
  [[gnu::always_inline]] RecordResult operator()(unsigned char* record,
                                                 int64_t available, int64_t,
                                                 TallyStore& store,
                                                 std::FILE*) const {
    return parseDownloadRecordInline(record, available, store);
  }
};

}  // namespace

ReadOutcome readInput(InputSource& source, const std::string& name,
                      TallyStore& store, unsigned char* window,
                      std::FILE* console, RecordParser parser) {
  return readWith(source, name, store, window, console, parser);
}

ReadOutcome readCallerFile(const std::string& name, TallyStore& store,
                           unsigned char* window, std::FILE* console) {
  const std::unique_ptr<InputSource> source =
      name == kStandardInputName ? openStandardInput() : openInputFile(name);
  if (!source) return {ReadStatus::CannotOpen, RecordStop::None, 0};
  // Function objects, not pointers, so the hot loop calls the parser
  // directly: both parsers' records are parsed in the loop itself.
  if (store.input == InputKind::DownloadList) {
    return readWith(*source, name, store, window, console, ListRecords{});
  }
  return readWith(*source, name, store, window, console, CallerRecords{});
}

}  // namespace zolven
