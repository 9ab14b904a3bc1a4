// The JSON report: the statistics of the plain report as counts, then the
// listed files in the same order and the uploaded files, every text in UTF-8
// from code page 437.
#include "report/json_report.h"

#include <optional>
#include <string>

#include "report/code_page_437.h"
#include "report/file_list.h"
#include "report/gathered_text.h"
#include "report/json_text.h"
#include "report/report_format.h"

namespace zolven {
namespace {

// The document, one field a line and one listed file a line. A field the
// report of this kind of input does not state is null.
const char kOpen[] = "{\n";
const char kInputLead[] = "  \"input\": \"";
const char kInputEnd[] = "\",\n";
const char kBoardLead[] = "  \"board\": ";
const char* const kInputKind[2] = {"caller log", "download list"};
const char kDatesLead[] = "  \"dates\": ";
const char kFirstDateLead[] = "{\"first\": ";
const char kLastDateLead[] = ", \"last\": ";
const char kDatesEnd[] = "},\n";
const char kNull[] = "null";
const char kNoDates[] = "  \"dates\": null,\n";
const char kDownloadsLead[] = "  \"downloads\": ";
const char kUploadsLead[] = "  \"uploads\": ";
const char kAttemptedLead[] = "{\"attempted\": ";
const char kSuccessfulLead[] = ", \"successful\": ";
const char kTotalLead[] = "{\"total\": ";
const char kNoUploads[] = "  \"uploads\": null,\n";
const char kProtocolsLead[] = ", \"protocols\": {";
const char kProtocolCountLead[] = "\": ";
const char kProtocolsEnd[] = "}},\n";
const char kDistinctFilesLead[] = "  \"distinctFiles\": ";
const char kExcludedFilesLead[] = ",\n  \"excludedFiles\": ";
const char kMinimumCountLead[] = ",\n  \"minimumCount\": ";
const char kListLengthLead[] = "  \"listLength\": ";
const char kFieldEnd[] = ",\n";
const char kNoPeriod[] = "  \"period\": null,\n";
const char kPeriodFromLead[] = "  \"period\": {\"from\": ";
const char kPeriodToLead[] = ", \"to\": ";
const char kPeriodUndatedLead[] = ", \"undated\": ";
const char kPeriodEnd[] = "},\n";
const char kMonthsOpen[] = "  \"months\": [";
const char kMonthLead[] = "\n    {\"month\": \"";
const char kMonthAfter[] = "\", ";
const char kMonthDownloadsLead[] = "\"downloads\": ";
const char kMonthUploadsLead[] = "}, \"uploads\": ";
const char kMonthTransfersEnd[] = "}}";
const char kMonthTotalEnd[] = "}, \"uploads\": null}";
const char kMonthSeparator[] = ",";
const char kMonthsEndAfterMonths[] = "\n  ],\n";
const char kMonthsEndEmpty[] = "],\n";
const char kFilesOpen[] = "  \"files\": [";
const char kFileLead[] = "\n    {\"name\": ";
const char kFileCountLead[] = ", \"count\": ";
const char kFileEnd[] = "}";
const char kFileSeparator[] = ",";
const char kFilesEndAfterFiles[] = "\n  ],\n";
const char kFilesEndEmpty[] = "],\n";
const char kUploadsOpen[] = "  \"uploadedFiles\": [";
const char kUploadLead[] = "\n    {\"name\": ";
const char kUploadCountLead[] = ", \"uploads\": ";
const char kUploadFirstLead[] = ", \"first\": ";
const char kUploadsEndAfterFiles[] = "\n  ],\n";
const char kUploadsEndEmpty[] = "],\n";
const char kNoCallers[] = "  \"callers\": null\n}\n";
const char kCallersOpen[] = "  \"callers\": {\n    \"calls\": ";
const char kByHourLead[] = ",\n    \"byHour\": [";
const char kByWeekdayLead[] = "],\n    \"byWeekday\": [";
const char kSpeedsOpen[] = "],\n    \"speeds\": [";
const char kSpeedLead[] = "\n      {\"speed\": ";
const char kSpeedCallsLead[] = ", \"calls\": ";
const char kCallersListOpen[] = ",\n    \"list\": [";
const char kCallerLead[] = "\n      {\"name\": ";
const char kCallerCallsLead[] = ", \"calls\": ";
const char kCallerDownloadsLead[] = ", \"downloads\": ";
const char kCallerUploadsLead[] = ", \"uploads\": ";
const char kInnerListEnd[] = "\n    ]";
const char kEmptyListEnd[] = "]";
const char kCallersEnd[] = "\n  }\n}\n";
const char kSeparator[] = ", ";

// A transfer count's attempts and successes, its brace left open.
void writeOutcomes(GatheredText& json, uint64_t attempted,
                   uint64_t successful) {
  json.puts(kAttemptedLead);
  json.integer(attempted);
  json.puts(kSuccessfulLead);
  json.integer(successful);
}

// A date as the plain report shows it; null when it shows none.
void writeDate(GatheredText& json, const unsigned char (&date)[9]) {
  writeLogDate(
      date,
      [&json](const unsigned char* bytes, size_t length) {
        appendJsonString(json, bytes, length);
      },
      [&json] { json.puts(kNull); });
}

// The letters of one direction with a count, in letter order.
void writeProtocols(GatheredText& json, const TallyStore& store,
                    Direction direction) {
  const int row = static_cast<int>(direction);
  json.puts(kProtocolsLead);
  const char* separator = "";
  for (int letter = 0; letter < kProtocolLetters; ++letter) {
    const uint64_t cell = store.protocols[row][letter];
    if (cell == 0) continue;
    json.puts(separator);
    const char name[2] = {'"', static_cast<char>('A' + letter)};
    json.append(name, sizeof name);
    json.puts(kProtocolCountLead);
    json.integer(cell);
    separator = kSeparator;
  }
  json.puts(kProtocolsEnd);
}

// A calendar date (an end of the period, a first upload) as an ISO date;
// null when there is none.
void writeIsoDate(GatheredText& json, const std::optional<CalendarDate>& date) {
  if (!date) {
    json.puts(kNull);
    return;
  }
  const std::string text = isoDate(*date);
  appendJsonString(json, reinterpret_cast<const unsigned char*>(text.data()),
                   text.size());
}

void writePeriod(GatheredText& json, const TallyStore& store) {
  const ReportPeriod& period = store.period;
  if (!period.from && !period.to) {
    json.puts(kNoPeriod);
    return;
  }
  json.puts(kPeriodFromLead);
  writeIsoDate(json, period.from);
  json.puts(kPeriodToLead);
  writeIsoDate(json, period.to);
  json.puts(kPeriodUndatedLead);
  json.integer(store.undatedTransfers);
  json.puts(kPeriodEnd);
}

// The months in which a dated transfer was counted, in calendar order.
void writeMonths(GatheredText& json, const TallyStore& store,
                 bool downloadList) {
  json.puts(kMonthsOpen);
  const char* separator = "";
  for (const auto& [key, month] : store.months) {
    const TransferCounts& t = month.transfers;
    json.puts(separator);
    json.puts(kMonthLead);
    json.puts(isoMonth(month).c_str());
    json.puts(kMonthAfter);
    json.puts(kMonthDownloadsLead);
    if (downloadList) {
      json.puts(kTotalLead);
      json.integer(t.downloadsSuccessful);
      json.puts(kMonthTotalEnd);
    } else {
      writeOutcomes(json, t.downloadsAttempted, t.downloadsSuccessful);
      json.puts(kMonthUploadsLead);
      writeOutcomes(json, t.uploadsAttempted, t.uploadsSuccessful);
      json.puts(kMonthTransfersEnd);
    }
    separator = kMonthSeparator;
  }
  json.puts(store.months.empty() ? kMonthsEndEmpty : kMonthsEndAfterMonths);
}

// The fields of a caller log: the dates, and downloads and uploads with
// their protocols.
void writeCallerLogFields(GatheredText& json, const TallyStore& store) {
  const TransferCounts& t = store.transfers;
  json.puts(kDatesLead);
  json.puts(kFirstDateLead);
  writeDate(json, store.dates.firstDate);
  json.puts(kLastDateLead);
  writeDate(json, store.dates.lastDate);
  json.puts(kDatesEnd);
  writePeriod(json, store);
  json.puts(kDownloadsLead);
  writeOutcomes(json, t.downloadsAttempted, t.downloadsSuccessful);
  writeProtocols(json, store, Direction::Download);
  json.puts(kUploadsLead);
  writeOutcomes(json, t.uploadsAttempted, t.uploadsSuccessful);
  writeProtocols(json, store, Direction::Upload);
}

// A download list knows no dates, outcomes or uploads: every line is a
// successful download.
void writeDownloadListFields(GatheredText& json, const TallyStore& store) {
  json.puts(kNoDates);
  writePeriod(json, store);
  json.puts(kDownloadsLead);
  json.puts(kTotalLead);
  json.integer(store.transfers.downloadsSuccessful);
  writeProtocols(json, store, Direction::Download);
  json.puts(kNoUploads);
}

// The files the plain report lists, in popularity order.
void writeFiles(GatheredText& json, const TallyStore& store,
                const ReportChoice& choice) {
  json.puts(kFilesOpen);
  const size_t listed = listedFileCount(store, choice);
  visitListedFiles(store, listed, [&json](size_t i, const FileEntry& entry) {
    if (i != 0) json.puts(kFileSeparator);
    json.puts(kFileLead);
    appendJsonString(json,
                     reinterpret_cast<const unsigned char*>(entry.name.data()),
                     entry.name.size());
    json.puts(kFileCountLead);
    json.integer(entry.count);
    json.puts(kFileEnd);
  });
  json.puts(listed != 0 ? kFilesEndAfterFiles : kFilesEndEmpty);
}

// The uploaded files, in the order first uploaded, with their successful
// uploads and the date of the first (null when undated).
void writeUploadedFiles(GatheredText& json, const UploadTable& uploads) {
  json.puts(kUploadsOpen);
  const char* separator = "";
  for (const UploadedFile& file : uploadedFiles(uploads)) {
    json.puts(separator);
    json.puts(kUploadLead);
    appendJsonString(json,
                     reinterpret_cast<const unsigned char*>(file.name.data()),
                     file.name.size());
    json.puts(kUploadCountLead);
    json.integer(file.uploads);
    json.puts(kUploadFirstLead);
    writeIsoDate(json, file.first);
    json.puts(kFileEnd);
    separator = kFileSeparator;
  }
  json.puts(uploadedFiles(uploads).empty() ? kUploadsEndEmpty
                                           : kUploadsEndAfterFiles);
}

// A name or a speed as its bytes are, through code page 437.
void writeBytes(GatheredText& json, const std::string& text) {
  appendJsonString(json, reinterpret_cast<const unsigned char*>(text.data()),
                   text.size());
}

// Counts on one line, ", " between them.
void writeCounts(GatheredText& json, const uint64_t* counts, int n) {
  for (int i = 0; i < n; ++i) {
    if (i != 0) json.puts(kSeparator);
    json.integer(counts[i]);
  }
}

// The callers, when asked (null otherwise): the calls, by hour and by
// weekday, the speeds by calls, every counted caller in the order first
// counted. The document ends here.
void writeCallers(GatheredText& json, const CallerTable& callers) {
  if (!callers.wanted) {
    json.puts(kNoCallers);
    return;
  }
  json.puts(kCallersOpen);
  json.integer(callers.calls);
  json.puts(kByHourLead);
  writeCounts(json, callers.byHour, kHours);
  json.puts(kByWeekdayLead);
  writeCounts(json, callers.byWeekday, kWeekdays);
  json.puts(kSpeedsOpen);
  const std::vector<const ConnectSpeed*> speeds = speedsByCalls(callers);
  for (size_t i = 0; i < speeds.size(); ++i) {
    if (i != 0) json.puts(kFileSeparator);
    json.puts(kSpeedLead);
    writeBytes(json, speeds[i]->name);
    json.puts(kSpeedCallsLead);
    json.integer(speeds[i]->calls);
    json.puts(kFileEnd);
  }
  json.puts(speeds.empty() ? kEmptyListEnd : kInnerListEnd);
  json.puts(kCallersListOpen);
  const std::vector<uint32_t>& order = callers.order;
  for (size_t i = 0; i < order.size(); ++i) {
    const Caller& caller = callers.callers.list[order[i]];
    if (i != 0) json.puts(kFileSeparator);
    json.puts(kCallerLead);
    writeBytes(json, caller.name);
    json.puts(kCallerCallsLead);
    json.integer(caller.calls);
    json.puts(kCallerDownloadsLead);
    json.integer(caller.downloads);
    json.puts(kCallerUploadsLead);
    json.integer(caller.uploads);
    json.puts(kFileEnd);
  }
  json.puts(order.empty() ? kEmptyListEnd : kInnerListEnd);
  json.puts(kCallersEnd);
}

}  // namespace

void writeJsonReport(ReportStream& stream, const TallyStore& store,
                     const ReportChoice& choice) {
  GatheredText json(stream, LineEnds::AsTheyAre);
  const bool downloadList = store.input == InputKind::DownloadList;
  json.puts(kOpen);
  json.puts(kInputLead);
  json.puts(kInputKind[downloadList ? 1 : 0]);
  json.puts(kInputEnd);
  json.puts(kBoardLead);
  if (choice.boardName) {
    appendJsonString(
        json, reinterpret_cast<const unsigned char*>(choice.boardName->data()),
        choice.boardName->size());
  } else {
    json.puts(kNull);
  }
  json.puts(kFieldEnd);
  if (downloadList) {
    writeDownloadListFields(json, store);
  } else {
    writeCallerLogFields(json, store);
  }
  json.puts(kDistinctFilesLead);
  json.integer(entryCount(store));
  json.puts(kExcludedFilesLead);
  json.integer(store.excludedFiles);
  json.puts(kMinimumCountLead);
  json.integer(static_cast<int>(choice.minimumCount));
  json.puts(kFieldEnd);
  json.puts(kListLengthLead);
  if (choice.listLength == 0) {
    json.puts(kNull);
  } else {
    json.integer(choice.listLength);
  }
  json.puts(kFieldEnd);
  writeMonths(json, store, downloadList);
  writeFiles(json, store, choice);
  writeUploadedFiles(json, store.uploads);
  writeCallers(json, store.callers);
}

}  // namespace zolven
