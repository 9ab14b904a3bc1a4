// The report pair of a run: the report and, with /G, the graphic report,
// refused when they would take an input's place and opened before any
// input is read.
#pragma once

#include <optional>
#include <string>

#include "report/output_file.h"
#include "run/command_line.h"

namespace zolven {

inline constexpr int kSeriesLength = 9;  // CALLER1 to CALLER9
inline constexpr char kStandardOutputName[] = "standard output";

/// Reports that the named report cannot be written; the exit status.
int cannotWrite(const std::string& name);

/// The input names of the run: the one caller file, or the whole series.
std::string seriesName(const std::string& base, int k);

/// The graphic report's name: the report's with "G" appended.
std::string graphicNameOf(const std::string& report);

/// The report files of a run and the one lock that covers the pair, held
/// from before their names are looked at until they are committed. Whatever
/// is not committed when the run ends is removed, so a failed run leaves
/// every old report as it was.
struct ReportFiles {
  OutputFile plain;
  OutputFile graphic;
  ReportLock lock;

  ReportFiles() = default;
  ReportFiles(const ReportFiles&) = delete;
  ReportFiles& operator=(const ReportFiles&) = delete;
  ~ReportFiles() {
    discardOutputFile(graphic);
    discardOutputFile(plain);
    unlockReport(lock);
  }
};

/// Before any input is read: takes the pair's lock, waiting while another
/// run holds it; then refuses a report, or a graphic report, that would
/// take an input's place as the names are then, and opens the reports.
/// Answers an exit status when the run must end.
std::optional<int> openReport(const RunOptions& options, ReportFiles& reports,
                              ReportFileSystem& files = systemReportFiles());

/// Puts the closed reports in their files' places, both or neither, and
/// releases the pair's lock; the report that could not be replaced, or
/// nullptr.
const OutputFile* commitReports(ReportFiles& reports);

}  // namespace zolven
