// The report pair of a run: the report and the graphic report, refused when
// they would take an input's place, opened before any input is read.
#include "run/report_pair.h"

#include <cstdio>
#include <string_view>

#include "intake/caller_file_reader.h"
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

std::string ResolvedNames::linkTarget(const std::string& name) {
  const auto found = targets_.find(name);
  if (found != targets_.end()) return found->second;
  std::string target = system_.linkTarget(name);
  targets_.emplace(name, target);
  return target;
}

NamedFile ResolvedNames::inspect(const std::string& name) {
  // The name itself tells standard output and streams (/dev/stdout, whose
  // link leads into the process's descriptors); a file that is replaced is
  // replaced where the name led first, whatever a link put in its place
  // since would lead to.
  NamedFile named = system_.inspect(name);
  if (named.kind == NamedKind::Missing || named.kind == NamedKind::Regular) {
    named.target = linkTarget(name);
  }
  return named;
}

std::optional<FileIdentity> ResolvedNames::identity(const std::string& name) {
  const auto found = targets_.find(name);
  if (found == targets_.end()) return system_.identity(name);
  // A link into the process's descriptors (/dev/stdout) may lead to no
  // path that names its file: the name itself tells then.
  const std::optional<FileIdentity> target = system_.identity(found->second);
  return target ? target : system_.identity(name);
}

namespace {

// True if the file of identity `target` is one of the run's inputs.
bool isInputFile(const std::optional<FileIdentity>& target,
                 const RunOptions& options, ReportFileSystem& files) {
  if (!target) return false;
  for (const std::string& list : options.excludeLists) {
    if (files.identity(list) == target) return true;
  }
  if (!options.numberedSeries) {
    const std::string& name = *options.callerFile;
    return (name == kStandardInputName ? files.standardInputIdentity()
                                       : files.identity(name)) == target;
  }
  for (int k = 1; k <= kSeriesLength; ++k) {
    if (files.identity(seriesName(*options.callerFile, k)) == target) {
      return true;
    }
  }
  return false;
}

// True if a file of this name would overwrite an input, or with /N take
// the name of a series member that does not exist yet: the series would
// then read it, at once or in the next run. A name that differs from the
// input's only in case is the input where the directory ignores case (FAT),
// whatever the inode numbers say.
bool takesAnInputsPlace(const std::string& name, const RunOptions& options,
                        ReportFileSystem& files) {
  if (isInputFile(files.identity(name), options, files)) return true;
  if (!options.numberedSeries) {
    const std::string& input = *options.callerFile;
    return input != kStandardInputName && files.exists(input) &&
           files.sameEntry(name, input);
  }
  for (int k = 1; k <= kSeriesLength; ++k) {
    if (files.sameEntry(name, seriesName(*options.callerFile, k))) {
      return true;
    }
  }
  return false;
}

// The ending of every lock file's name.
constexpr std::string_view kLockEnding = ".zolven-lock";

// True if the last part of `path` ends as a lock file's name does, in any
// case: a report there could be another run's lock.
bool hasLockEnding(const std::string& path, ReportFileSystem& files) {
  const size_t start = files.directoryOf(path).size();
  if (path.size() - start < kLockEnding.size()) return false;
  const size_t from = path.size() - kLockEnding.size();
  for (size_t i = 0; i < kLockEnding.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[from + i]);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if (c != static_cast<unsigned char>(kLockEnding[i])) return false;
  }
  return true;
}

// True if the pair's lock file would be the report, the graphic report or
// an input: its removal would delete that file. The lock's own name is
// taken as it is (a link there is no lock file, and is refused as such).
bool lockMeetsAFile(const std::string& lockName, const std::string& name,
                    const std::string* graphicName, const RunOptions& options,
                    ReportFileSystem& files) {
  if (files.isEntryOf(lockName, name) ||
      (graphicName != nullptr && files.isEntryOf(lockName, *graphicName))) {
    return true;
  }
  if (!options.numberedSeries) {
    return *options.callerFile != kStandardInputName &&
           files.isEntryOf(lockName, *options.callerFile);
  }
  for (int k = 1; k <= kSeriesLength; ++k) {
    if (files.isEntryOf(lockName, seriesName(*options.callerFile, k))) {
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
                            const RunOptions& options, ReportFiles& reports,
                            ReportFileSystem& files) {
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    const std::optional<LockedReport> report =
        lockedReport(name, graphicName, files);
    if (!report) {
      unlockReport(reports.lock);
      return std::nullopt;
    }
    const std::string lockName = lockNameOf(report->target, files);
    if (!reports.lock.path.empty() && reports.lock.path == lockName) {
      return std::nullopt;
    }
    if (lockMeetsAFile(lockName, name, graphicName, options, files)) {
      unlockReport(reports.lock);
      std::fprintf(stderr,
                   "%s: can't lock %s: its lock file %s would be a report or "
                   "an input\n",
                   kProgramName, report->name.c_str(), lockName.c_str());
      return cannotWrite(report->name);
    }
    switch (lockReport(report->name, report->target, reports.lock, files)) {
      case ReportLocked::Held:
        break;
      case ReportLocked::NoLocks:
        return std::nullopt;
      case ReportLocked::InTheWay:
        std::fprintf(stderr,
                     "%s: can't lock %s: another file has the name %s\n",
                     kProgramName, report->name.c_str(), lockName.c_str());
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
    if (isInputFile(files.standardOutputIdentity(), options, files)) {
      return cannotWrite(kStandardOutputName);
    }
    reports.plain = standardOutputFile();
    return std::nullopt;
  }
  const std::string& name = *options.reportFile;
  const std::string graphicName = graphicNameOf(name);
  // A report named as a lock file could be another run's lock.
  for (const std::string* const report : {&name, &graphicName}) {
    if ((report == &name || options.graphicReport) &&
        (hasLockEnding(*report, files) ||
         hasLockEnding(files.linkTarget(*report), files))) {
      return cannotWrite(*report);
    }
  }
  // Another run may be writing the same pair: what it leaves, and what the
  // names lead to then, is looked at once it is done.
  if (const std::optional<int> refused =
          lockPair(name, options.graphicReport ? &graphicName : nullptr,
                   options, reports, files)) {
    return refused;
  }
  // From here on each report's name leads where it led at its check.
  reports.names = std::make_unique<ResolvedNames>(files);
  ReportFileSystem& resolved = *reports.names;
  resolved.linkTarget(name);
  if (options.graphicReport) resolved.linkTarget(graphicName);
  if (takesAnInputsPlace(name, options, resolved)) return cannotWrite(name);
  if (const std::optional<int> kept =
          keepLogInPlace(name, resolved.linkTarget(name))) {
    return kept;
  }
  if (!openOutputFile(name, reports.plain, resolved)) return cannotWrite(name);
  if (options.graphicReport) {
    // Nor over an input, nor over the report itself (REPORTG a link to it,
    // or both links to one name that does not exist yet).
    const std::optional<FileIdentity> graphicIdentity =
        resolved.identity(graphicName);
    if (takesAnInputsPlace(graphicName, options, resolved) ||
        (graphicIdentity && graphicIdentity == resolved.identity(name)) ||
        resolved.sameEntry(graphicName, name)) {
      return cannotWrite(graphicName);
    }
    if (const std::optional<int> kept =
            keepLogInPlace(graphicName, resolved.linkTarget(graphicName))) {
      return kept;
    }
    // Opened now as the report is, its links followed once.
    if (!openOutputFile(graphicName, reports.graphic, resolved)) {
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
