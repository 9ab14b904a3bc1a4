// The report pair of a run: the report and the graphic report, refused when
// they would take an input's place, opened before any input is read.
#include "run/report_pair.h"

#include <cstdio>

#include "intake/caller_file_reader.h"
#include "platform/file_identity.h"
#include "platform/program_name.h"
#include "platform/report_files.h"
#include "run/kept_log.h"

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
  for (const std::string& list : options.excludeLists) {
    if (fileIdentity(list) == target) return true;
  }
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

// How often the pair's lock is taken anew for names that lead elsewhere
// once it is held, before the run gives up.
constexpr int kLockAttempts = 100;

// The report whose file the pair's lock stands for: the report, or if that
// is written directly (a device, standard output) the graphic report;
// nothing if neither is a file that is replaced, or the first that is not
// written directly cannot be written at all.
struct LockedReport {
  std::string name;
  std::string target;  // its links followed
};
std::optional<LockedReport> lockedReport(const std::string& name,
                                         const std::string* graphicName,
                                         ReportFileSystem& files) {
  for (const std::string* const report : {&name, graphicName}) {
    if (report == nullptr) continue;
    const NamedFile named = files.inspect(*report);
    switch (named.kind) {
      case NamedKind::Missing:
      case NamedKind::Regular:
        return LockedReport{*report, named.target};
      case NamedKind::StandardOutput:
      case NamedKind::Stream:
        break;
      case NamedKind::Unusable:
        return std::nullopt;  // refused when it is opened
    }
  }
  return std::nullopt;
}

// Takes the pair's lock, and takes it anew while the names, looked at again
// once it is held (another run may have held it, and the names changed
// meanwhile), lead to another lock's file. Answers an exit status when the
// run must end.
std::optional<int> lockPair(const std::string& name,
                            const std::string* graphicName,
                            ReportFiles& reports, ReportFileSystem& files) {
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    const std::optional<LockedReport> report =
        lockedReport(name, graphicName, files);
    if (!report) {
      unlockReport(reports.lock);
      return std::nullopt;
    }
    if (!reports.lock.path.empty() &&
        reports.lock.path == lockNameOf(report->target, files)) {
      return std::nullopt;
    }
    switch (lockReport(report->name, report->target, reports.lock, files)) {
      case ReportLocked::Held:
        break;
      case ReportLocked::NoLocks:
        return std::nullopt;
      case ReportLocked::InTheWay:
        std::fprintf(stderr,
                     "%s: can't lock %s: another file has the name %s\n",
                     kProgramName, report->name.c_str(),
                     lockNameOf(report->target, files).c_str());
        return cannotWrite(report->name);
      case ReportLocked::Failed:
        return cannotWrite(report->name);
    }
  }
  unlockReport(reports.lock);
  return cannotWrite(name);
}

}  // namespace

std::optional<int> openReport(const RunOptions& options, ReportFiles& reports,
                              ReportFileSystem& files) {
  if (!options.reportFile) {
    // Standard output sent to an input would write over it.
    if (isInputFile(standardOutputIdentity(), options)) {
      return cannotWrite(kStandardOutputName);
    }
    reports.plain = standardOutputFile();
    return std::nullopt;
  }
  const std::string& name = *options.reportFile;
  const std::string graphicName = graphicNameOf(name);
  // Another run may be writing the same pair: what it leaves, and what the
  // names lead to then, is looked at once it is done.
  if (const std::optional<int> refused =
          lockPair(name, options.graphicReport ? &graphicName : nullptr,
                   reports, files)) {
    return refused;
  }
  if (takesAnInputsPlace(name, options)) return cannotWrite(name);
  if (const std::optional<int> kept = keepLogInPlace(name)) return kept;
  if (!openOutputFile(name, reports.plain, files)) return cannotWrite(name);
  if (options.graphicReport) {
    // Nor over an input, nor over the report itself (REPORTG a link to it,
    // or both links to one name that does not exist yet).
    const std::optional<FileIdentity> graphicIdentity =
        fileIdentity(graphicName);
    if (takesAnInputsPlace(graphicName, options) ||
        (graphicIdentity && graphicIdentity == fileIdentity(name)) ||
        sameDirectoryEntry(graphicName, name)) {
      return cannotWrite(graphicName);
    }
    if (const std::optional<int> kept = keepLogInPlace(graphicName)) {
      return kept;
    }
    // Opened now as the report is, its links followed once.
    if (!openOutputFile(graphicName, reports.graphic, files)) {
      return cannotWrite(graphicName);
    }
  }
  return std::nullopt;
}

const OutputFile* commitReports(ReportFiles& reports) {
  const OutputFile* const failed =
      commitOutputFiles({&reports.graphic, &reports.plain});
  unlockReport(reports.lock);
  return failed;
}

}  // namespace zolven
