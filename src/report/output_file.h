// Report files: a report replaces its file only once it is complete, so a
// run that fails or is interrupted leaves the old report as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "platform/report_files.h"

namespace zolven {

/// A report file from its opening to its commit. A regular file (or a name
/// still free) is written to `temporary`, beside `target`, and renamed over
/// it by commitOutputFiles. A device, a FIFO or a terminal is written
/// directly, and the process's own standard output through descriptor 1.
struct OutputFile {
  std::FILE* file = nullptr;    // where the report goes; null once closed
  std::string target;           // the file replaced, its links followed once
  std::string temporary;        // the file written; empty once committed
  bool standardOutput = false;  // descriptor 1: flushed, never closed
  ReportFileSystem* files = nullptr;  // the file system it lives on
};

/// The lock of a report pair: a file beside the report, held from before
/// the pair's names are looked at until the pair is committed or given up.
struct ReportLock {
  std::string path;         // the lock file; empty while none is held
  FileLock lock = kNoLock;  // the lock on `path`
  ReportFileSystem* files = nullptr;
};

/// The lock file of the report `target` (its links followed): beside it,
/// "REPORT.zolven-lock".
std::string lockNameOf(const std::string& target,
                       ReportFileSystem& files = systemReportFiles());

/// What came of taking a report pair's lock.
enum class ReportLocked {
  Held,
  NoLocks,   // the file system has no locks: none is held
  InTheWay,  // a file that is no lock file has the lock file's name (it is
             // left as it is): none is held
  Failed,    // the lock could not be registered for removal at a signal
};

/// Takes the lock of the report whose links lead to `target` (a lock held
/// before is released first), shown as `name` while another run holds it
/// and this one waits.
ReportLocked lockReport(const std::string& name, const std::string& target,
                        ReportLock& lock,
                        ReportFileSystem& files = systemReportFiles());

/// Removes the lock file and releases the lock, if one is held; a lock
/// file that stays is named on standard error ("can't remove NAME").
void unlockReport(ReportLock& lock);

/// Opens the named report before any input is read: follows its links
/// once, proves that an existing report may be written (opened for writing,
/// never truncated) and creates the temporary file. Call with the pair's
/// lock held. False if the report cannot be written.
bool openOutputFile(const std::string& name, OutputFile& output,
                    ReportFileSystem& files = systemReportFiles());

/// Standard output as a report file, in binary mode where the platform has
/// one.
OutputFile standardOutputFile();

/// Flushes the file, syncs a temporary file to the disk and closes it
/// (standard output is flushed only); false if anything failed.
bool closeOutputFile(OutputFile& output);

/// Renames the closed temporary files over their reports, in order, with
/// no signal let in between. If one cannot be replaced, those renamed
/// before it are undone (each old file was kept aside until all were
/// renamed), so that the reports stay the old ones together; that one is
/// answered. nullptr when all are replaced. An old file kept aside that
/// cannot be removed, or put back, is named on standard error.
OutputFile* commitOutputFiles(std::initializer_list<OutputFile*> outputs);

/// Closes the file if open and removes a temporary file not committed; the
/// report it was to replace stays as it was.
void discardOutputFile(OutputFile& output);

/// The name of the temporary file of `target`: beside it, after the report,
/// the process and a random number, so that one left behind tells what it
/// is ("REPORT.TXT.zolven-4711-0123456789abcdef.tmp") and no one can make
/// it beforehand. A long report name is cut so the path stays one that the
/// system takes; `ending` replaces ".tmp".
std::string temporaryName(const std::string& target, unsigned long process,
                          uint64_t random, const char* ending = ".tmp",
                          ReportFileSystem& files = systemReportFiles());

/// How many temporary and lock files may be pending at once; a file beyond
/// them is not made (its opening fails).
inline constexpr size_t kPendingSlots = 4;

/// Removes every temporary and lock file not yet committed or released:
/// what an ending signal does before the process ends.
void removePendingFiles();

}  // namespace zolven
