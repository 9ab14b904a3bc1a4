// Run control: options, report files, the input files in order, sorting,
// the reports, the elapsed time. Every error of the run ends here.
#include "run/run.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <optional>

#include "intake/caller_file_reader.h"
#include "platform/local_date.h"
#include "platform/program_name.h"
#include "report/graphic_report.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/output_file.h"
#include "report/plain_report.h"
#include "report/report_stream.h"
#include "run/command_line.h"
#include "run/report_pair.h"
#include "run/usage_text.h"
#include "tally/period.h"
#include "tally/popularity_sort.h"
#include "tally/tally_store.h"

namespace zolven {
namespace {

constexpr char kVersion[] = "2.4 - 10/19/87";
constexpr char kTitle[] =
    "Popular File & Stats. Report - A Corvane BBS Utility";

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
  std::fputs("\nPrinting graphics statistics...\n", stderr);
  writeGraphicReport(stream, store, choice);
  const bool flushed = flushReportStream(stream);
  return closeOutputFile(graphic) && flushed;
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
        if (k > 1 && !files.exists(name)) return std::nullopt;
        return errorReading(name);
      case ReadStatus::ReadFailed:
        return errorReading(name);
      case ReadStatus::Stopped:
        if (outcome.stop == RecordStop::LineTooLong) {
          writeRecordNotice(stderr, outcome.recordNumber,
                            "Wrong format: line too long!");
        } else {
          std::fprintf(stderr, "\n%s: Out of memory!\n", kProgramName);
        }
        return 1;
    }
  }
  return std::nullopt;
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
    case CommandLineStatus::InvalidDate:
      std::fprintf(stderr, "%s: invalid date %s\n", kProgramName,
                   line.badArgument.c_str());
      return 1;
    case CommandLineStatus::InvalidListLength:
      std::fprintf(stderr, "%s: invalid list length %s\n", kProgramName,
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
    std::fprintf(stderr,
                 "\n%s: transfers without a date, not counted: %" PRIu64 "\n",
                 kProgramName, store.undatedTransfers);
  }
  if (store.transfers.downloadsAttempted == 0 &&
      store.transfers.uploadsAttempted == 0) {
    std::fprintf(stderr, "\n%s: no transfer lies in the period\n",
                 kProgramName);
  }
}

// Prints the elapsed time since `start`; then the plain report is complete
// only once it has reached its file, and the reports replace their files
// only once both are complete. The exit status.
int finishReports(ReportStream& report, ReportFiles& reports,
                  const std::string& reportName, const std::string& graphicName,
                  std::time_t start) {
  const std::time_t end = std::time(nullptr);
  std::fprintf(stderr, "%s ran for %" PRId64 " seconds.\n", kProgramName,
               static_cast<int64_t>(end - start));
  const bool flushed = flushReportStream(report);
  if (!closeOutputFile(reports.plain) || !flushed)
    return cannotWrite(reportName);
  if (const OutputFile* const failed = commitReports(reports)) {
    return cannotWrite(failed == &reports.graphic ? graphicName : reportName);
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
  if (options.graphicReport && options.reportFile &&
      !writeGraphicFile(store, options.lists, window, reports.graphic)) {
    return cannotWrite(graphicName);
  }

  ReportStream report =
      makeReportStream(reports.plain.file, window, kWindowBytes);
  std::fputs("\nPrinting statistics...\n\n", stderr);
  if (options.jsonReport) {
    writeJsonReport(report, store, options.lists);
  } else if (options.htmlReport) {
    writeHtmlReport(report, store, options.lists);
  } else {
    writePlainReport(report, store, options.lists);
  }
  return finishReports(report, reports, reportName, graphicName, start);
}

}  // namespace

int runZolven(const std::vector<std::string>& arguments,
              ReportFileSystem& files) {
  const CommandLine line = parseCommandLine(arguments, localToday());
  if (line.status == CommandLineStatus::Help ||
      line.status == CommandLineStatus::Version) {
    return answerRequest(line.status);
  }
  std::fprintf(stderr, "\n%s %s  - %s\n", kProgramName, kVersion, kTitle);
  const std::time_t start = std::time(nullptr);
  if (const std::optional<int> refused = refuseCommandLine(line)) {
    return *refused;
  }
  const RunOptions& options = line.options;

  TallyStore store;
  if (options.downloadList) store.input = InputKind::DownloadList;
  // The month history is read only for a report that shows it, and the
  // uploaded names only for one that lists them.
  startDating(store, options.period, options.jsonReport || options.htmlReport);
  store.uploads.wanted =
      options.lists.uploadList || options.jsonReport || options.htmlReport;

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
  sortEntries(store);
  return writeReports(options, store, window, reports, start);
}

}  // namespace zolven
