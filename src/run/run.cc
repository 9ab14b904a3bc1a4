// Run control: options, report files, the input files in order, sorting,
// the reports, the elapsed time. Every error of the run ends here.
#include "run/run.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <optional>

#include "intake/caller_file_reader.h"
#include "platform/file_identity.h"
#include "platform/program_name.h"
#include "report/graphic_report.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/output_file.h"
#include "report/plain_report.h"
#include "report/report_stream.h"
#include "run/command_line.h"
#include "run/usage_text.h"
#include "tally/popularity_sort.h"
#include "tally/tally_store.h"

namespace zolven {
namespace {

constexpr char kVersion[] = "2.4 - 10/19/87";
constexpr char kTitle[] =
    "Popular File & Stats. Report - A Corvane BBS Utility";
constexpr char kStandardOutputName[] = "standard output";
constexpr int kSeriesLength = 9;  // CALLER1 to CALLER9

// Reports that the named report cannot be written; the exit status.
int cannotWrite(const std::string& name) {
  std::fprintf(stderr, "%s: can't write to %s\n", kProgramName, name.c_str());
  return 1;
}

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

// The input names of the run: the one caller file, or the whole series.
std::string seriesName(const std::string& base, int k) {
  return base + static_cast<char>('0' + k);
}

// The graphic report's name: the report's with "G" appended.
std::string graphicNameOf(const std::string& report) { return report + "G"; }

// True if the file of identity `target` is one of the run's inputs.
bool isInputFile(const std::optional<FileIdentity>& target,
                 const RunOptions& options) {
  if (!target) return false;
  if (!options.numberedSeries) {
    const std::string& name = *options.callerFile;
    return (name == kStandardInputName ? standardInputIdentity()
                                       : fileIdentity(name)) == target;
  }
  for (int k = 1; k <= kSeriesLength; ++k) {
    if (fileIdentity(seriesName(*options.callerFile, k)) == target) return true;
  }
  return false;
}

// True if a report of this name would overwrite an input, or with /N take
// the name of a series member that does not exist yet: the series would
// then read it, at once or in the next run.
bool takesAnInputsPlace(const std::string& name, const RunOptions& options) {
  if (isInputFile(fileIdentity(name), options)) return true;
  if (!options.numberedSeries) return false;
  for (int k = 1; k <= kSeriesLength; ++k) {
    if (sameDirectoryEntry(name, seriesName(*options.callerFile, k))) {
      return true;
    }
  }
  return false;
}

// The report files of a run. Whatever is not committed when the run ends is
// removed, so a failed run leaves every old report as it was.
struct ReportFiles {
  OutputFile plain;
  OutputFile graphic;

  ReportFiles() = default;
  ReportFiles(const ReportFiles&) = delete;
  ReportFiles& operator=(const ReportFiles&) = delete;
  ~ReportFiles() {
    discardOutputFile(graphic);
    discardOutputFile(plain);
  }
};

// Before any input is read: refuses a report, or a graphic report, that
// would take an input's place, and opens the report. Answers an exit status
// when the run must end.
std::optional<int> openReport(const RunOptions& options, ReportFiles& reports) {
  if (!options.reportFile) {
    // Standard output sent to an input would write over it.
    if (isInputFile(standardOutputIdentity(), options)) {
      return cannotWrite(kStandardOutputName);
    }
    reports.plain = standardOutputFile();
    return std::nullopt;
  }
  const std::string& name = *options.reportFile;
  if (takesAnInputsPlace(name, options)) return cannotWrite(name);
  if (!openOutputFile(name, reports.plain)) return cannotWrite(name);
  if (options.graphicReport) {
    const std::string graphicName = graphicNameOf(name);
    // Nor over an input, nor over the report itself (REPORTG a link to it,
    // or both links to one name that does not exist yet).
    const std::optional<FileIdentity> graphicIdentity =
        fileIdentity(graphicName);
    if (takesAnInputsPlace(graphicName, options) ||
        (graphicIdentity && graphicIdentity == fileIdentity(name)) ||
        sameDirectoryEntry(graphicName, name)) {
      return cannotWrite(graphicName);
    }
    // Opened now as the report is, its links followed once; the pair's
    // lock, if the report took it, covers both.
    if (!openOutputFile(graphicName, reports.graphic,
                        reports.plain.lock == kNoLock)) {
      return cannotWrite(graphicName);
    }
  }
  return std::nullopt;
}

// Writes the graphic report to its file, opened before reading, complete
// and closed before the plain report is begun; false if it cannot be
// written.
bool writeGraphicFile(const TallyStore& store, int16_t minimumCount,
                      unsigned char* window, OutputFile& graphic) {
  ReportStream stream = makeReportStream(graphic.file, window, kWindowBytes);
  std::fputs("\nPrinting graphics statistics...\n", stderr);
  writeGraphicReport(stream, store, minimumCount);
  const bool flushed = flushReportStream(stream);
  return closeOutputFile(graphic) && flushed;
}

// Reads every input of the run; answers an exit status when one failed.
std::optional<int> readInputs(const RunOptions& options, TallyStore& store,
                              unsigned char* window) {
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
        if (k > 1 && !fileExists(name)) return std::nullopt;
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

}  // namespace

int runZolven(const std::vector<std::string>& arguments) {
  const CommandLine line = parseCommandLine(arguments);
  if (line.status == CommandLineStatus::Help ||
      line.status == CommandLineStatus::Version) {
    return answerRequest(line.status);
  }
  std::fprintf(stderr, "\n%s %s  - %s\n", kProgramName, kVersion, kTitle);
  const std::time_t start = std::time(nullptr);

  if (line.status == CommandLineStatus::UnknownOption) {
    // No line feed at the end, on purpose: the message has always ended
    // without one (golden cases unknown-option-*).
    std::fprintf(stderr, "%s: unknown option %s", kProgramName,
                 line.badArgument.c_str());
    return 1;
  }
  if (line.status == CommandLineStatus::InvalidDate) {
    std::fprintf(stderr, "%s: invalid date %s\n", kProgramName,
                 line.badArgument.c_str());
    return 1;
  }
  if (line.status == CommandLineStatus::NoCallerFile) {
    writeUsage(stderr);
    return 1;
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

  TallyStore store;
  if (options.downloadList) store.input = InputKind::DownloadList;
  // The month history is read only for a report that shows it.
  startDating(store, options.period, options.jsonReport || options.htmlReport);

  ReportFiles reports;
  if (const std::optional<int> refused = openReport(options, reports)) {
    return *refused;
  }
  const std::string reportName =
      options.reportFile ? *options.reportFile : kStandardOutputName;
  const std::string graphicName = graphicNameOf(reportName);

  clearFilesAndProtocols(store);
  // The input window, which becomes the reports' buffer once reading is done.
  std::array<unsigned char, kWindowBytes> windowBytes;
  unsigned char* const window = windowBytes.data();
  if (const std::optional<int> failed = readInputs(options, store, window)) {
    return *failed;
  }
  if (store.dating.periodGiven && store.undatedTransfers != 0) {
    std::fprintf(stderr,
                 "\n%s: transfers without a date, not counted: %" PRIu64 "\n",
                 kProgramName, store.undatedTransfers);
  }
  sortEntries(store);

  if (options.graphicReport && options.reportFile &&
      !writeGraphicFile(store, options.minimumCount, window, reports.graphic)) {
    return cannotWrite(graphicName);
  }

  ReportStream report =
      makeReportStream(reports.plain.file, window, kWindowBytes);
  std::fputs("\nPrinting statistics...\n\n", stderr);
  if (options.jsonReport) {
    writeJsonReport(report, store, options.minimumCount);
  } else if (options.htmlReport) {
    writeHtmlReport(report, store, options.minimumCount);
  } else {
    writePlainReport(report, store, options.minimumCount);
  }

  const std::time_t end = std::time(nullptr);
  std::fprintf(stderr, "%s ran for %" PRId64 " seconds.\n", kProgramName,
               static_cast<int64_t>(end - start));

  // The report is complete only once it has reached its file, and the
  // reports replace their files only once both are complete.
  const bool flushed = flushReportStream(report);
  if (!closeOutputFile(reports.plain) || !flushed)
    return cannotWrite(reportName);
  if (const OutputFile* const failed =
          commitOutputFiles({&reports.graphic, &reports.plain})) {
    return cannotWrite(failed == &reports.graphic ? graphicName : reportName);
  }
  return 0;
}

}  // namespace zolven
