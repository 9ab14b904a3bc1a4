// The report pair of a run: the report and, with /G, the graphic report,
// refused when they would take an input's place and opened before any
// input is read.
#pragma once

#include <map>
#include <memory>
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

/// The report files' system with each name looked at once: its links are
/// followed the first time, and every later look sees that answer, so a
/// link put in a report's place after its check cannot redirect the run.
class ResolvedNames : public ReportFileSystem {
 public:
  explicit ResolvedNames(ReportFileSystem& system) : system_(system) {}

  NamedFile inspect(const std::string& name) override;
  std::string linkTarget(const std::string& name) override;
  std::optional<FileIdentity> identity(const std::string& name) override;

  bool mayWrite(const std::string& path) override {
    return system_.mayWrite(path);
  }
  std::FILE* openDirectly(const std::string& name) override {
    return system_.openDirectly(name);
  }
  std::FILE* createNew(const std::string& path, bool& taken) override {
    return system_.createNew(path, taken);
  }
  bool takeOverPermissions(std::FILE* file, const NamedFile& old) override {
    return system_.takeOverPermissions(file, old);
  }
  bool syncToDisk(std::FILE* file) override { return system_.syncToDisk(file); }
  bool holdsRegularFile(const std::string& path) override {
    return system_.holdsRegularFile(path);
  }
  bool replace(const std::string& from, const std::string& to) override {
    return system_.replace(from, to);
  }
  Exchanged exchange(const std::string& from, const std::string& to) override {
    return system_.exchange(from, to);
  }
  LinkMade hardLink(const std::string& path,
                    const std::string& aside) override {
    return system_.hardLink(path, aside);
  }
  KeptAside keepAside(const std::string& path, const std::string& aside,
                      bool& taken) override {
    return system_.keepAside(path, aside, taken);
  }
  bool remove(const std::string& path) override { return system_.remove(path); }
  void removeAtSignal(const char* path) override {
    system_.removeAtSignal(path);
  }
  LockTaken lock(const std::string& path, void (*waiting)(void*), void* context,
                 FileLock& lock) override {
    return system_.lock(path, waiting, context, lock);
  }
  bool unlock(FileLock lock, const std::string& path) override {
    return system_.unlock(lock, path);
  }
  uint64_t randomNumber() override { return system_.randomNumber(); }
  unsigned long processId() override { return system_.processId(); }
  std::optional<FileIdentity> standardOutputIdentity() override {
    return system_.standardOutputIdentity();
  }
  std::optional<FileIdentity> standardInputIdentity() override {
    return system_.standardInputIdentity();
  }
  bool sameEntry(const std::string& first, const std::string& second) override {
    return system_.sameEntry(linkTarget(first), linkTarget(second));
  }
  bool isEntryOf(const std::string& entry, const std::string& name) override {
    return system_.isEntryOf(entry, linkTarget(name));
  }
  bool exists(const std::string& name) override { return system_.exists(name); }
  std::string directoryOf(const std::string& path) override {
    return system_.directoryOf(path);
  }

 private:
  ReportFileSystem& system_;
  std::map<std::string, std::string> targets_;  // name: where it led
};

/// The report files of a run and the one lock that covers the pair, held
/// from before their names are looked at until they are committed. Whatever
/// is not committed when the run ends is removed, so a failed run leaves
/// every old report as it was.
struct ReportFiles {
  std::unique_ptr<ResolvedNames> names;  // the reports' names, once checked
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
