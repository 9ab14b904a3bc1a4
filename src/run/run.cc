// Run control: options, report files, the input files in order, sorting,
// the reports, the elapsed time. Every error of the run ends here.
#include "run/run.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "intake/caller_file_reader.h"
#include "intake/exclusion_list.h"
#include "platform/local_date.h"
#include "platform/program_name.h"
#include "platform/report_files.h"
#include "report/graphic_report.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/output_file.h"
#include "report/plain_report.h"
#include "report/report_stream.h"
#include "run/command_line.h"
#include "run/report_pair.h"
#include "run/usage_text.h"
#include "tally/calendar_order.h"
#include "tally/period.h"
#include "tally/popularity_sort.h"
#include "tally/tally_store.h"

namespace zolven {
namespace {

constexpr char kVersion[] = "2.4 - 10/19/87";
constexpr char kTitle[] =
    "Popular File & Stats. Report - A Corvane BBS Utility";

// What stands before a warning: a line feed that ends the progress row or
// the line before, none in a quiet run, where each warning is a line alone.
const char* warningBreak(bool quiet) { return quiet ? "" : "\n"; }

// Reports that the named input cannot be read; the exit status.
int errorReading(const std::string& name) {
  std::fprintf(stderr, "%s: Error reading %s\n", kProgramName, name.c_str());
  return 1;
}

// --help and --version: the answer alone, on standard output, LF only.
int answerRequest(CommandLineStatus request) {
  OutputFile out = standardOutputFile();
  if (request == CommandLineStatus::Help) {
    writeHelp(out.file);
  } else {
    std::fprintf(out.file, "%s %s\n", kProgramName, kVersion);
  }
  return closeOutputFile(out) ? 0 : cannotWrite(kStandardOutputName);
}

// Writes the graphic report to its file, opened before reading, complete
// and closed before the plain report is begun; false if it cannot be
// written.
bool writeGraphicFile(const TallyStore& store, const ReportChoice& choice,
                      unsigned char* window, OutputFile& graphic) {
  ReportStream stream = makeReportStream(graphic.file, window, kWindowBytes);
  if (!store.quiet) std::fputs("\nPrinting graphics statistics...\n", stderr);
  writeGraphicReport(stream, store, choice);
  const bool flushed = flushReportStream(stream);
  return closeOutputFile(graphic) && flushed;
}

// After the last file of the run: a run of more than one follows the
// calendar's order; the exit status when memory ran out for it.
std::optional<int> endSeries(TallyStore& store, int filesRead) {
  if (filesRead < 2 || followCalendarOrder(store)) return std::nullopt;
  return endOutOfMemory(store.quiet);
}

// Reads every input of the run; answers an exit status when one failed.
std::optional<int> readInputs(const RunOptions& options, TallyStore& store,
                              unsigned char* window, ReportFileSystem& files) {
  const int last = options.numberedSeries ? kSeriesLength : 1;
  for (int k = 1; k <= last; ++k) {
    const std::string name = options.numberedSeries
                                 ? seriesName(*options.callerFile, k)
                                 : *options.callerFile;
    const ReadOutcome outcome = readInputFile(name, store, window, stderr);
    switch (outcome.status) {
      case ReadStatus::Read:
        break;
      case ReadStatus::CannotOpen:
        // A series ends quietly at its first missing file after the first;
        // one that is there but cannot be read is an error.
        if (k > 1 && !files.exists(name)) return endSeries(store, k - 1);
        return errorReading(name);
      case ReadStatus::ReadFailed:
        return errorReading(name);
      case ReadStatus::Stopped:
        if (outcome.stop == RecordStop::LineTooLong) {
          writeRecordNotice(stderr, outcome.recordNumber,
                            "Wrong format: line too long!", options.quiet);
          return 1;
        }
        // The tables said that memory ran out.
        return endOutOfMemory(options.quiet);
    }
  }
  return endSeries(store, last);
}

// The local calendar date as the run starts; none when the system cannot
// tell it.
std::optional<CalendarDate> localToday() {
  const std::time_t now = std::time(nullptr);
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  if (now == static_cast<std::time_t>(-1) ||
      !localDateOf(now, year, month, day)) {
    return std::nullopt;
  }
  return calendarDate(year, month, day);
}

// The local date and time of `moment`, as the web page's foot gives it.
std::optional<MadeAt> madeAtOf(std::time_t moment) {
  MadeAt made;
  if (moment == static_cast<std::time_t>(-1) ||
      !localDateOf(moment, made.year, made.month, made.day) ||
      !localTimeOf(moment, made.hour, made.minute)) {
    return std::nullopt;
  }
  return made;
}

// Reports what of the command line ends the run before any file is
// opened; the exit status, or nothing when the run goes on.
std::optional<int> refuseCommandLine(const CommandLine& line) {
  switch (line.status) {
    case CommandLineStatus::UnknownOption:
      // No line feed at the end, on purpose: the message has always ended
      // without one (golden cases unknown-option-*).
      std::fprintf(stderr, "%s: unknown option %s", kProgramName,
                   line.badArgument.c_str());
      return 1;
    case CommandLineStatus::UnexpectedArgument:
      std::fprintf(stderr, "%s: unexpected argument %s\n", kProgramName,
                   line.badArgument.c_str());
      return 1;
    case CommandLineStatus::InvalidDate:
      std::fprintf(stderr, "%s: invalid date %s\n", kProgramName,
                   line.badArgument.c_str());
      return 1;
    case CommandLineStatus::InvalidListLength:
      std::fprintf(stderr, "%s: invalid list length %s\n", kProgramName,
                   line.badArgument.c_str());
      return 1;
    case CommandLineStatus::InvalidBoardName:
      std::fprintf(stderr, "%s: invalid board name %s\n", kProgramName,
                   line.badArgument.c_str());
      return 1;
    case CommandLineStatus::NoCallerFile:
      writeUsage(stderr);
      return 1;
    case CommandLineStatus::Ok:
    case CommandLineStatus::Help:
    case CommandLineStatus::Version:
      break;
  }
  const RunOptions& options = line.options;
  if (periodEndsBeforeItBegins(options.period)) {
    std::fprintf(stderr, "%s: the period ends before it begins\n",
                 kProgramName);
    return 1;
  }
  if (options.htmlReport && options.jsonReport) {
    std::fprintf(stderr, "%s: /H and /J exclude each other\n", kProgramName);
    return 1;
  }
  return std::nullopt;
}

// What reading leaves to say with a period: the transfers left out for
// want of a date, and a period in which no transfer was counted (a
// download list counts no upload, so both kinds count for either input).
void writePeriodNotices(const TallyStore& store) {
  if (!store.dating.periodGiven) return;
  if (store.undatedTransfers != 0) {
    std::fprintf(
        stderr, "%s%s: transfers without a date, not counted: %" PRIu64 "\n",
        warningBreak(store.quiet), kProgramName, store.undatedTransfers);
  }
  if (store.transfers.downloadsAttempted == 0 &&
      store.transfers.uploadsAttempted == 0) {
    std::fprintf(stderr, "%s%s: no transfer lies in the period\n",
                 warningBreak(store.quiet), kProgramName);
  }
}

// Prints the elapsed time since `start`; then the plain report is complete
// only once it has reached its file, and the reports replace their files
// only once both are complete. The exit status.
int finishReports(ReportStream& report, ReportFiles& reports,
                  const std::string& reportName, const std::string& graphicName,
                  std::time_t start, bool quiet) {
  const std::time_t end = std::time(nullptr);
  if (!quiet) {
    std::fprintf(stderr, "%s ran for %" PRId64 " seconds.\n", kProgramName,
                 static_cast<int64_t>(end - start));
  }
  const bool flushed = flushReportStream(report);
  if (!closeOutputFile(reports.plain) || !flushed)
    return cannotWrite(reportName);
  // A report that replaces a file must be found there before the run says
  // it succeeded, even where the system answered success for the rename.
  const OutputFile* const replacing[] = {
      reports.graphic.temporary.empty() ? nullptr : &reports.graphic,
      reports.plain.temporary.empty() ? nullptr : &reports.plain};
  if (const OutputFile* const failed = commitReports(reports)) {
    return cannotWrite(failed == &reports.graphic ? graphicName : reportName);
  }
  for (const OutputFile* const output : replacing) {
    if (output != nullptr && !output->files->holdsRegularFile(output->target)) {
      return cannotWrite(output == &reports.graphic ? graphicName : reportName);
    }
  }
  return 0;
}

// Writes the reports once the input is read and sorted, and replaces the
// old ones with them; the exit status.
int writeReports(const RunOptions& options, const TallyStore& store,
                 unsigned char* window, ReportFiles& reports,
                 std::time_t start) {
  const std::string reportName =
      options.reportFile ? *options.reportFile : kStandardOutputName;
  const std::string graphicName = graphicNameOf(reportName);
  ReportChoice choice = options.lists;
  choice.boardName = options.boardName;
  choice.compact = options.compact;
  if (options.htmlReport) choice.madeAt = madeAtOf(start);
  if (options.graphicReport && options.reportFile &&
      !writeGraphicFile(store, choice, window, reports.graphic)) {
    return cannotWrite(graphicName);
  }

  ReportStream report =
      makeReportStream(reports.plain.file, window, kWindowBytes);
  if (!options.quiet) std::fputs("\nPrinting statistics...\n\n", stderr);
  if (options.jsonReport) {
    writeJsonReport(report, store, choice);
  } else if (options.htmlReport) {
    writeHtmlReport(report, store, choice);
  } else {
    writePlainReport(report, store, choice);
  }
  return finishReports(report, reports, reportName, graphicName, start,
                       options.quiet);
}

}  // namespace

// Memory ran out anywhere in the run, the tallies, the reports and their
// texts included: whatever was taken is given back and the report files'
// temporaries and lock removed as the run's frames unwind, before this
// handler says so and ends the run.
int runZolven(const std::vector<std::string>& arguments,
              ReportFileSystem& files) try {
  const CommandLine line = parseCommandLine(arguments, localToday());
  if (line.status == CommandLineStatus::Help ||
      line.status == CommandLineStatus::Version) {
    return answerRequest(line.status);
  }
  if (!line.options.quiet) {
    std::fprintf(stderr, "\n%s %s  - %s\n", kProgramName, kVersion, kTitle);
  }
  const std::time_t start = std::time(nullptr);
  if (const std::optional<int> refused = refuseCommandLine(line)) {
    return *refused;
  }
  const RunOptions& options = line.options;

  TallyStore store;
  if (options.downloadList) store.input = InputKind::DownloadList;
  store.quiet = options.quiet;
  // The month history is read only for a report that shows it, and the
  // uploaded names only for one that lists them.
  // A series is read with its dates, for the calendar's order.
  startDating(
      store, options.period,
      options.jsonReport || options.htmlReport || options.numberedSeries);
  if (options.numberedSeries) watchCalendarOrder(store);
  store.uploads.wanted =
      options.lists.uploadList || options.jsonReport || options.htmlReport;
  store.callers.wanted = options.callerReport;

  // The exclusion lists are inputs: read whole before any report is opened.
  std::vector<std::string> excluded;
  for (const std::string& list : options.excludeLists) {
    if (!readExclusionList(list, excluded)) return errorReading(list);
  }

  ReportFiles reports;
  if (const std::optional<int> refused = openReport(options, reports, files)) {
    return *refused;
  }
  clearFilesAndProtocols(store);
  // The input window, which becomes the reports' buffer once reading is done.
  std::array<unsigned char, kWindowBytes> windowBytes;
  unsigned char* const window = windowBytes.data();
  if (const std::optional<int> failed =
          readInputs(options, store, window, files)) {
    return *failed;
  }
  writePeriodNotices(store);
  sortEntries(store, std::move(excluded));
  return writeReports(options, store, window, reports, start);
} catch (const std::bad_alloc&) {
  return endOutOfMemory();
}

int endOutOfMemory(bool quiet) {
  std::fprintf(stderr, "%s%s: Out of memory!\n", warningBreak(quiet),
               kProgramName);
  return 1;
}

}  // namespace zolven
