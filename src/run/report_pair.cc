// The report pair of a run: the report and the graphic report, refused when
// they would take an input's place, opened before any input is read.
#include "run/report_pair.h"

#include <cstdio>

#include "intake/caller_file_reader.h"
#include "platform/file_identity.h"
#include "platform/program_name.h"

namespace zolven {

int cannotWrite(const std::string& name) {
  std::fprintf(stderr, "%s: can't write to %s\n", kProgramName, name.c_str());
  return 1;
}

std::string seriesName(const std::string& base, int k) {
  return base + static_cast<char>('0' + k);
}

std::string graphicNameOf(const std::string& report) { return report + "G"; }

namespace {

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

}  // namespace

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

}  // namespace zolven
