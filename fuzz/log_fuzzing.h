// The common body of the log fuzzers: arbitrary bytes through the real
// reader, a record parser held to its contract, the tallies and the reports.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "intake/caller_file_reader.h"
#include "intake/file_reading.h"
#include "intake/record.h"
#include "memory_input.h"
#include "record_reading.h"
#include "report/graphic_report.h"
#include "report/json_report.h"
#include "report/plain_report.h"
#include "report/report_stream.h"
#include "tally/period.h"
#include "tally/popularity_sort.h"
#include "tally/tally_store.h"
#include "tally_lookups.h"

namespace zolven::fuzzing {

/// Ends the fuzzer run with `what` when an invariant does not hold.
inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

/// The parser under test. A RecordParser is a plain function, so the
/// checking wrapper finds it here; the fuzzers run one input at a time on
/// one thread.
struct ParserUnderTest {
  RecordParser parse = nullptr;
  int64_t longestRecord = 0;  // no record consumes more bytes
  bool callerLog = false;  // records of a caller log: lines end at a line feed
};

inline ParserUnderTest& parserUnderTest() {
  static ParserUnderTest current;
  return current;
}

/// Beyond this many bytes a parser has no reason to look: it may look 150
/// ahead, and no record is longer than 150.
inline constexpr int64_t kCopiedBytes = 512;

inline uint64_t attemptedTransfers(const TallyStore& store) {
  return store.transfers.downloadsAttempted + store.transfers.uploadsAttempted;
}

/// Holds a parser's answer to the hand-off contract: 1..available bytes
/// consumed, no more than its format allows, no byte beyond them changed
/// (`before` is what the `available` bytes held, `after` what they hold now),
/// and at most one transfer a record.
inline void checkHandOff(const RecordResult& result, int64_t available,
                         const unsigned char* before,
                         const unsigned char* after, uint64_t attemptedBefore,
                         const TallyStore& store) {
  require(result.consumed >= 1 && result.consumed <= available,
          "consumed lies in 1..available");
  require(result.consumed <= parserUnderTest().longestRecord,
          "no record is longer than its format allows");
  const auto consumed = static_cast<size_t>(result.consumed);
  require(std::memcmp(before + consumed, after + consumed,
                      static_cast<size_t>(available) - consumed) == 0,
          "a parser writes nothing beyond the record it consumes");
  require(attemptedTransfers(store) <= attemptedBefore + 1,
          "one record is at most one transfer");
}

/// The longest caller-log record: a line of 62 bytes of text whose line
/// end was converted twice, CR CR LF.
inline constexpr int64_t kLongestCallerRecord = 65;

/// Holds a caller-log line record to its end: a line feed among its first
/// 62 bytes ends it, taking at most the one byte after it; a first line
/// feed at column 64 after CRs at 62 and 63 ends a record of 65 bytes.
/// `before` is what the record held, `lineRecords` the layout before it
/// was read.
inline void checkLineEnd(const RecordResult& result, int64_t available,
                         const unsigned char* before, bool lineRecords) {
  if (!parserUnderTest().callerLog || !lineRecords) return;
  if (available > 64 && before[62] == '\r' && before[63] == '\r' &&
      before[64] == '\n' && std::memchr(before, '\n', 64) == nullptr) {
    require(result.consumed == kLongestCallerRecord,
            "a line of CR CR LF ends at its line feed");
    return;
  }
  const void* found = std::memchr(
      before, '\n', static_cast<size_t>(std::min<int64_t>(available, 62)));
  if (found == nullptr) return;
  const int64_t at = static_cast<const unsigned char*>(found) - before;
  require(result.consumed == at + 1 || result.consumed == at + 2,
          "a line record ends at its first line feed");
}

/// What a record is handed: 1 or more bytes, within one window. The window
/// is a view over the reader's memory: both ends of the bytes handed over
/// are read, so AddressSanitizer finds one that lies outside it.
inline void checkRecordPlace(const unsigned char* record, int64_t available) {
  require(record != nullptr && available >= 1,
          "a record is handed over with 1 or more bytes");
  require(available <= kWindowBytes, "a record lies inside one window");
  const volatile unsigned char first = record[0];
  const volatile unsigned char last = record[available - 1];
  static_cast<void>(first);
  static_cast<void>(last);
}

/// Runs the real parser on a heap copy of exactly the bytes it is handed, so
/// a read or write past them is caught by AddressSanitizer, then holds it to
/// the hand-off contract. The record's own bytes go back into the window.
/// Records that have more than kCopiedBytes behind them are handed
/// kCopiedBytes, which a parser that keeps to its 150 bytes of look-ahead
/// cannot tell.
inline RecordResult checkedParse(unsigned char* record, int64_t available,
                                 int64_t recordNumber, TallyStore& store,
                                 FileReading& reading, std::FILE* console) {
  checkRecordPlace(record, available);
  if (available > kCopiedBytes) available = kCopiedBytes;
  const auto size = static_cast<size_t>(available);
  const std::unique_ptr<unsigned char[]> exact(new unsigned char[size]);
  std::memcpy(exact.get(), record, size);

  const uint64_t attemptedBefore = attemptedTransfers(store);
  const bool lineRecords = store.recordLayout == RecordLayout::LineRecords;
  // The copy goes with this call: the file table keeps its own copies of
  // the names counted in it.
  const RecordResult result = parserUnderTest().parse(
      exact.get(), available, recordNumber, store, reading, console);
  if (result.stop != RecordStop::None) return result;
  checkHandOff(result, available, record, exact.get(), attemptedBefore, store);
  checkLineEnd(result, available, record, lineRecords);
  std::memcpy(record, exact.get(), static_cast<size_t>(result.consumed));
  return result;
}

/// Runs the real parser where the record lies, in the window, as a real run
/// does: the downloads it counts may wait in the file table until the window
/// moves on. Then holds it to the hand-off contract.
inline RecordResult checkedInPlace(unsigned char* record, int64_t available,
                                   int64_t recordNumber, TallyStore& store,
                                   FileReading& reading, std::FILE* console) {
  checkRecordPlace(record, available);
  static unsigned char before[kCopiedBytes];
  const int64_t compared = available < kCopiedBytes ? available : kCopiedBytes;
  std::memcpy(before, record, static_cast<size_t>(compared));

  const uint64_t attemptedBefore = attemptedTransfers(store);
  const bool lineRecords = store.recordLayout == RecordLayout::LineRecords;
  const RecordResult result = parserUnderTest().parse(
      record, available, recordNumber, store, reading, console);
  if (result.stop != RecordStop::None) return result;
  checkHandOff(result, compared, before, record, attemptedBefore, store);
  checkLineEnd(result, compared, before, lineRecords);
  return result;
}

/// How the content of the input files is read.
struct ReadPlan {
  int64_t maxRead = 0;      // short reads; 0: as much as fits
  bool lengthKnown = true;  // false: read like a pipe
  bool twoFiles = false;    // the content split into a series of two
  size_t reportBuffer = kWindowBytes;
  int16_t minimumCount = 1;
};

/// Read sizes of short reads, 0 for as much as fits.
using ReadSizes = int64_t[8];
inline constexpr ReadSizes kShortReads = {0, 1, 2, 7, 64, 151, 152, 1000};

inline ReadPlan planFrom(unsigned char choice,
                         const ReadSizes& readSizes = kShortReads) {
  static const int16_t kMinimumCounts[] = {1, 0, 2, -32768};
  ReadPlan plan;
  plan.maxRead = readSizes[choice & 7u];
  plan.lengthKnown = (choice & 8u) == 0;
  plan.twoFiles = (choice & 16u) != 0;
  plan.reportBuffer = (choice & 32u) != 0 ? 5 : kWindowBytes;
  plan.minimumCount = kMinimumCounts[(choice >> 6) & 3u];
  return plan;
}

inline uint64_t rowSum(const TallyStore& store, Direction direction) {
  uint64_t sum = 0;
  for (const uint64_t cell : store.protocols[static_cast<int>(direction)]) {
    sum += cell;
  }
  return sum;
}

/// What must hold of the tallies whatever the input was.
inline void checkTallies(TallyStore& store, bool downloadList,
                         bool outOfMemory) {
  const TransferCounts& t = store.transfers;
  require(t.downloadsSuccessful <= t.downloadsAttempted,
          "successful downloads never exceed attempted ones");
  require(t.uploadsSuccessful <= t.uploadsAttempted,
          "successful uploads never exceed attempted ones");
  require(rowSum(store, Direction::Download) <= t.downloadsSuccessful,
          "the download protocol row adds up to at most the successes");
  require(rowSum(store, Direction::Upload) <= t.uploadsSuccessful,
          "the upload protocol row adds up to at most the successes");
  require(store.dates.firstDate[8] == 0 && store.dates.lastDate[8] == 0,
          "date texts keep their terminator");
  if (downloadList) {
    require(store.input == InputKind::DownloadList,
            "a download list stays one");
    require(t.downloadsAttempted == t.downloadsSuccessful,
            "every download-list line is a successful download");
    require(t.uploadsAttempted == 0 && rowSum(store, Direction::Upload) == 0,
            "a download list has no uploads");
    require(store.dates.lastDate[0] == 0, "a download list has no dates");
  } else {
    require(store.input == InputKind::CallerLog &&
                (store.generation == LogGeneration::Version11 ||
                 store.generation == LogGeneration::Version12),
            "a caller log is of version 11 or 12");
  }

  uint64_t countSum = 0;
  // Hashed, not ordered: a large table's names are compared only where
  // their hashes meet.
  std::unordered_set<std::string_view> names;
  for (const FileEntry* entry : entryList(store)) {
    require(entry->count >= 1, "an entry exists only for a download");
    require(entry->name.find('\0') == std::string::npos,
            "a name holds no zero byte");
    countSum += static_cast<uint64_t>(entry->count);
    names.insert(entry->name);
  }
  require(names.size() == entryList(store).size(),
          "the entry count equals the number of distinct names");
  uint64_t uploadSum = 0;
  for (const UploadedFile& file : store.uploads.list) {
    require(file.uploads >= 1, "an uploaded file exists only for an upload");
    uploadSum += file.uploads;
  }
  require(store.uploads.wanted || store.uploads.list.empty(),
          "uploaded names are kept only when wanted");
  if (!downloadList && store.uploads.wanted && !outOfMemory) {
    require(uploadSum == t.uploadsSuccessful,
            "the uploaded files add up to the successful uploads");
  }
  if (!outOfMemory) {
    require(countSum == t.downloadsSuccessful,
            "the file counts add up to the successful downloads");
  }
  const CallerTable& callers = store.callers;
  require(callers.wanted || callers.callers.list.empty(),
          "callers are kept only when wanted");
  uint64_t calls = 0;
  uint64_t callerDownloads = 0;
  size_t counted = 0;
  std::unordered_set<std::string_view> callerNames;
  for (const Caller& caller : callers.callers.list) {
    require(!caller.name.empty() && caller.name.find('\0') == std::string::npos,
            "a caller's name is not empty and holds no zero byte");
    counted += static_cast<size_t>(
        caller.calls + caller.downloads + caller.uploads != 0);
    calls += caller.calls;
    callerDownloads += caller.downloads;
    callerNames.insert(caller.name);
  }
  require(callerNames.size() == callers.callers.list.size(),
          "each caller once");
  const std::unordered_set<uint32_t> ordered(callers.order.begin(),
                                             callers.order.end());
  require(ordered.size() == callers.order.size() && ordered.size() == counted,
          "the order holds each caller with a count once");
  if (!outOfMemory) {
    require(calls == callers.calls, "the callers' calls add up to the calls");
    require(callerDownloads <= t.downloadsSuccessful,
            "callers download no more than the successful downloads");
    uint64_t speedCalls = 0;
    for (const ConnectSpeed& speed : callers.speeds.list) {
      speedCalls += speed.calls;
    }
    require(speedCalls <= calls, "the speeds' calls are calls");
  }
  const size_t before = entryList(store).size();
  for (size_t i = 0; i < before; ++i) {
    const FileEntry* const entry = entryList(store)[i];
    const FileEntry* const found = findOrAddFile(
        store, reinterpret_cast<const unsigned char*>(entry->name.data()),
        entry->name.size());
    require(found == entry, "every name is found again, at its own entry");
  }
  require(entryList(store).size() == before, "finding a name adds nothing");
}

inline void checkOrder(const TallyStore& store) {
  for (size_t i = 1; i < entryList(store).size(); ++i) {
    require(!comesBefore(*entryList(store)[i], *entryList(store)[i - 1]),
            "entries are sorted in popularity order");
    require(entryList(store)[i]->count <= entryList(store)[i - 1]->count,
            "higher counts come first");
  }
}

using ReportWriter = void (*)(ReportStream&, const TallyStore&,
                              const ReportChoice&);

/// Writes one report to memory and answers its bytes.
inline std::string writtenReport(ReportWriter write, const TallyStore& store,
                                 const ReadPlan& plan, unsigned char* buffer) {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* file = open_memstream(&text, &size);
  require(file != nullptr, "open_memstream");
  ReportStream stream = makeReportStream(file, buffer, plan.reportBuffer);
  write(stream, store, {plan.minimumCount});
  const bool written = flushReportStream(stream);
  require(std::fclose(file) == 0 && written, "a report to memory is written");
  const std::string report(text, size);
  std::free(text);
  return report;
}

/// Writes one report to memory and checks it closes with `closing`.
inline void checkReport(ReportWriter write, const TallyStore& store,
                        const ReadPlan& plan, const std::string& closing,
                        unsigned char* buffer) {
  const std::string report = writtenReport(write, store, plan, buffer);
  require(report.size() >= closing.size() &&
              report.compare(report.size() - closing.size(), closing.size(),
                             closing) == 0,
          "a report ends with its closing bytes");
  require(report.find('\0') == std::string::npos,
          "a report holds no zero byte");
  for (size_t at = report.find('\n'); at != std::string::npos;
       at = report.find('\n', at + 1)) {
    require(at > 0 && report[at - 1] == '\r', "every line feed is CR LF");
  }
}

/// Writes the JSON report to memory and checks its frame: well-formed
/// UTF-8, no control byte but its own line feeds (so names and dates are
/// escaped), one line a listed file.
inline void checkJsonReport(const TallyStore& store, const ReadPlan& plan,
                            unsigned char* buffer) {
  const std::string report =
      writtenReport(writeJsonReport, store, plan, buffer);
  size_t lines = 0;
  for (size_t at = 0; at < report.size();) {
    const auto byte = static_cast<unsigned char>(report[at]);
    require(byte == '\n' || (byte >= 0x20 && byte != 0x7F),
            "the JSON report holds no control byte unescaped");
    lines += byte == '\n' ? 1 : 0;
    // A lead byte of two or three bytes and its continuation bytes.
    const size_t length = byte < 0x80 ? 1 : byte >= 0xE0 ? 3 : 2;
    require(byte < 0x80 || (byte >= 0xC2 && byte <= 0xEF),
            "the JSON report's UTF-8 has its lead bytes");
    for (size_t k = 1; k < length; ++k) {
      require(at + k < report.size() &&
                  (static_cast<unsigned char>(report[at + k]) & 0xC0) == 0x80,
              "the JSON report's UTF-8 has its continuation bytes");
    }
    at += length;
  }
  size_t listed = 0;
  while (listed < entryList(store).size() &&
         entryList(store)[listed]->count >= plan.minimumCount) {
    ++listed;
  }
  size_t names = 0;
  for (size_t at = report.find("{\"name\": \""); at != std::string::npos;
       at = report.find("{\"name\": \"", at + 1)) {
    ++names;
  }
  const size_t uploaded = store.uploads.list.size();
  const CallerTable& callers = store.callers;
  const size_t counted = callers.order.size();
  const size_t speeds = callers.speeds.list.size();
  require(names == listed + uploaded + counted,
          "the JSON report names every listed and every uploaded file and "
          "every caller once");
  const size_t months = store.months.size();
  // The opening brace and the ten members of one line each, then the files:
  // one line for an empty list, or a line a file and two more; the closing
  // brace one. "callers": null is one line; the object five and its two
  // lists.
  const size_t callerLines = !callers.wanted
                                 ? 1
                                 : 5 + (speeds == 0 ? 1 : 2 + speeds) +
                                       (counted == 0 ? 1 : 2 + counted);
  // "board" and "excludedFiles" are a line each among the fixed members.
  require(lines == (listed == 0 ? 12 : 13 + listed) + 1 +
                       (months == 0 ? 1 : 2 + months) +
                       (uploaded == 0 ? 1 : 2 + uploaded) + callerLines,
          "the JSON report has a line for each listed file, uploaded file, "
          "month and caller");
  require(
      report.size() >= 2 && report.compare(report.size() - 2, 2, "}\n") == 0,
      "the JSON report ends with its closing brace");
}

/// What must hold of the month history: months in calendar order, each
/// with a transfer; with a period every counted transfer lies in one of
/// them, without one the undated transfers lie in none. A run that stopped
/// has no report, and its last file's month is not folded.
inline void checkMonths(const TallyStore& store, bool stopped) {
  TransferCounts sum;
  for (const auto& [key, m] : store.months) {
    require(m.month >= 1 && m.month <= 12, "a month is 1 to 12");
    require(key == monthKey(m.year, m.month),
            "each month under its own key, so in calendar order, each once");
    const TransferCounts& t = m.transfers;
    require(t.downloadsAttempted + t.uploadsAttempted > 0,
            "a month has a transfer");
    require(t.downloadsSuccessful <= t.downloadsAttempted &&
                t.uploadsSuccessful <= t.uploadsAttempted,
            "a month's successes never exceed its attempts");
    sum.downloadsAttempted += t.downloadsAttempted;
    sum.downloadsSuccessful += t.downloadsSuccessful;
    sum.uploadsAttempted += t.uploadsAttempted;
    sum.uploadsSuccessful += t.uploadsSuccessful;
  }
  if (!store.dating.wanted) {
    require(store.months.empty() && store.undatedTransfers == 0,
            "without dates no month and nothing undated");
  }
  if (stopped) return;
  const TransferCounts& total = store.transfers;
  const bool period = store.dating.periodGiven;
  const auto fits = [period](uint64_t part, uint64_t whole) {
    return period ? part == whole : part <= whole;
  };
  require(fits(sum.downloadsAttempted, total.downloadsAttempted) &&
              fits(sum.downloadsSuccessful, total.downloadsSuccessful) &&
              fits(sum.uploadsAttempted, total.uploadsAttempted) &&
              fits(sum.uploadsSuccessful, total.uploadsSuccessful),
          "the months add up to the totals with a period, to at most them "
          "without");
}

/// Whether dates are read, chosen by the content's length: not at all, for
/// the month history, or for a period that ends in a leap day.
inline void startFuzzDating(TallyStore& store, size_t contentLength) {
  ReportPeriod period;
  if (contentLength % 3 == 2) {
    period.from = CalendarDate{1987, 10, 2};
    period.to = CalendarDate{2000, 2, 29};
  }
  startDating(store, period, contentLength % 3 == 1);
}

/// What a run's reading leaves that every way of reading must agree on:
/// counters, protocol cells, dates, format states, the undated transfers,
/// the months and the entries with their counts, in first-appearance order.
inline std::string readingState(const TallyStore& store) {
  std::string state;
  const auto add = [&state](uint64_t value) {
    state += std::to_string(value);
    state += ' ';
  };
  const TransferCounts& t = store.transfers;
  add(t.downloadsAttempted);
  add(t.downloadsSuccessful);
  add(t.uploadsAttempted);
  add(t.uploadsSuccessful);
  for (const auto& row : store.protocols) {
    for (const uint64_t cell : row) add(cell);
  }
  state.append(reinterpret_cast<const char*>(store.dates.firstDate), 9);
  state.append(reinterpret_cast<const char*>(store.dates.lastDate), 9);
  add(static_cast<uint64_t>(store.generation));
  add(store.recordLayout == RecordLayout::FixedRecords);
  add(store.undatedTransfers);
  for (const auto& [key, month] : store.months) {
    add(static_cast<uint64_t>(key));
    add(month.transfers.downloadsAttempted);
    add(month.transfers.downloadsSuccessful);
    add(month.transfers.uploadsAttempted);
    add(month.transfers.uploadsSuccessful);
  }
  for (const FileEntry* entry : entryList(store)) {
    add(entry->name.size());
    state += entry->name;
    add(static_cast<uint64_t>(entry->count));
  }
  for (const UploadedFile& file : store.uploads.list) {
    add(file.name.size());
    state += file.name;
    add(file.uploads);
    add(file.first ? static_cast<uint64_t>(dayNumber(*file.first)) : 0);
  }
  const CallerTable& callers = store.callers;
  add(callers.calls);
  for (const uint64_t count : callers.byHour) add(count);
  for (const uint64_t count : callers.byWeekday) add(count);
  for (const Caller* caller : countedCallers(callers)) {
    add(caller->name.size());
    state += caller->name;
    add(caller->calls);
    add(caller->downloads);
    add(caller->uploads);
  }
  for (const ConnectSpeed& speed : callers.speeds.list) {
    add(speed.name.size());
    state += speed.name;
    add(speed.calls);
  }
  return state;
}

/// What reading the content gave: the console's text and the outcome of
/// the last file read.
struct ContentReading {
  std::string notices;
  ReadOutcome last;
};

/// Reads the content, as `plan` says, into `store`, made new for input of
/// the given kind: one or two files, each through `readFile(input, store,
/// console)`, which answers its outcome; a file that is not read whole
/// ends the reading.
template <typename ReadFile>
inline ContentReading readContent(const ReadPlan& plan,
                                  const std::string& content, InputKind kind,
                                  TallyStore& store, ReadFile readFile) {
  store.input = kind;
  clearFilesAndProtocols(store);
  startFuzzDating(store, content.size());
  // The uploaded files' names are kept for every other content length.
  store.uploads.wanted = content.size() % 2 == 0;
  // The callers for every other pair of lengths, so with and without the
  // uploaded files.
  store.callers.wanted = content.size() % 4 < 2;
  const size_t half = plan.twoFiles ? content.size() / 2 : content.size();
  std::string parts[2] = {content.substr(0, half), content.substr(half)};
  char* shown = nullptr;
  size_t shownSize = 0;
  std::FILE* const console = open_memstream(&shown, &shownSize);
  require(console != nullptr, "a console in memory");
  ContentReading reading;
  for (int k = 0; k < (plan.twoFiles ? 2 : 1); ++k) {
    MemoryInput input(std::move(parts[k]));
    input.maxRead = plan.maxRead;
    input.lengthKnown = plan.lengthKnown;
    reading.last = readFile(input, store, console);
    if (reading.last.status != ReadStatus::Read) break;
  }
  std::fclose(console);
  reading.notices.assign(shown, shownSize);
  std::free(shown);
  return reading;
}

/// Reads the content again as the program itself does (readInputInline:
/// the parser inlined in the read cycle, a caller log.s records in rows)
/// and holds it to the checked reading: the same notices, outcome and
/// state. Not after memory ran out, which need not come at the same record.
inline void checkInlineReading(const ReadPlan& plan, const std::string& content,
                               InputKind kind, const ContentReading& checked,
                               const std::string& state) {
  static unsigned char window[kWindowBytes];
  TallyStore store;
  const ContentReading reading =
      readContent(plan, content, kind, store,
                  [](MemoryInput& input, TallyStore& into, std::FILE* console) {
                    return readInputInline(input, "LOG", into, window, console);
                  });
  const ReadOutcome& last = reading.last;
  if (last.stop == RecordStop::OutOfMemory) return;
  require(last.status == checked.last.status &&
              last.stop == checked.last.stop &&
              last.recordNumber == checked.last.recordNumber,
          "the program's reading ends where the checked one does");
  require(reading.notices == checked.notices,
          "the program's reading shows the checked one's notices");
  require(readingState(store) == state,
          "the program's reading tallies what the checked one does");
}

/// The whole run over the content of the input files, read as `plan` says,
/// as input of the given kind: `parser` through `checked`, and then the
/// same content as the program itself reads it, which must agree.
inline void fuzzContent(const ReadPlan& plan, const std::string& content,
                        InputKind kind, RecordParser parser,
                        int64_t longestRecord, RecordParser checked) {
  static unsigned char window[kWindowBytes];
  ParserUnderTest& current = parserUnderTest();
  current = {parser, longestRecord, kind == InputKind::CallerLog};

  TallyStore store;
  bool outOfMemory = false;
  bool stopped = false;
  const ContentReading reading = readContent(
      plan, content, kind, store,
      [&](MemoryInput& input, TallyStore& into, std::FILE* console) {
        const ReadOutcome outcome =
            readInput(input, "LOG", into, window, console, checked);
        require(outcome.status == ReadStatus::Read ||
                    outcome.status == ReadStatus::Stopped,
                "memory input never fails to read");
        if (outcome.status == ReadStatus::Stopped) {
          require(outcome.stop != RecordStop::None, "a stop has its reason");
          require(kind == InputKind::DownloadList ||
                      outcome.stop == RecordStop::OutOfMemory,
                  "only a download list stops at a long line");
          outOfMemory = outcome.stop == RecordStop::OutOfMemory;
          stopped = true;
          return outcome;
        }
        require(input.position == static_cast<int64_t>(input.bytes.size()),
                "every byte of the input is read");
        return outcome;
      });
  if (!outOfMemory) {
    checkInlineReading(plan, content, kind, reading, readingState(store));
  }
  checkTallies(store, kind == InputKind::DownloadList, outOfMemory);
  checkMonths(store, stopped);
  sortEntries(store);
  checkOrder(store);
  checkReport(writePlainReport, store, plan, "\r\n\r\n", window);
  checkReport(writeGraphicReport, store, plan, "\x1b[0m\r\n", window);
  checkJsonReport(store, plan, window);
}

/// The whole run over one fuzz input of the small log fuzzers: its first
/// byte chooses the reading, the rest is the content of the input files.
inline void fuzzLog(const uint8_t* data, size_t size, InputKind kind,
                    RecordParser parser, int64_t longestRecord) {
  if (size == 0) return;
  const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzzContent(planFrom(data[0]), content, kind, parser, longestRecord,
              checkedParse);
}

}  // namespace zolven::fuzzing
