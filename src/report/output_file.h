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
  std::string lockPath;         // the lock file held until the commit
  FileLock lock = kNoLock;      // the lock on `lockPath`, or none
  bool standardOutput = false;  // descriptor 1: flushed, never closed
  ReportFileSystem* files = nullptr;  // the file system it lives on
};

/// Opens the named report before any input is read: follows its links
/// once, proves that an existing report may be written (opened for writing,
/// never truncated) and creates the temporary file. With `lock`, first
/// takes the lock of the report's pair, waiting while another run holds
/// it. False if the report cannot be written.
bool openOutputFile(const std::string& name, OutputFile& output,
                    bool lock = true,
                    ReportFileSystem& files = systemReportFiles());

/// Standard output as a report file, in binary mode where the platform has
/// one.
OutputFile standardOutputFile();

/// Flushes the file, syncs a temporary file to the disk and closes it
/// (standard output is flushed only); false if anything failed.
bool closeOutputFile(OutputFile& output);

/// Renames the closed temporary files over their reports, in order, with
/// no signal let in between, and releases their locks. If one cannot be
/// replaced, those renamed before it are undone (each old file was kept
/// aside until all were renamed), so that the reports stay the old ones
/// together; that one is answered. nullptr when all are replaced.
OutputFile* commitOutputFiles(std::initializer_list<OutputFile*> outputs);

/// Closes the file if open, removes a temporary file not committed and
/// releases the lock; the report it was to replace stays as it was.
void discardOutputFile(OutputFile& output);

/// The name of the temporary file of `target`: beside it, after the report,
/// the process and a random number, so that one left behind tells what it
/// is ("REPORT.TXT.zolven-4711-0123456789abcdef.tmp") and no one can make
/// it beforehand. A long report name is cut so the path stays one that the
/// system takes; `ending` replaces ".tmp".
std::string temporaryName(const std::string& target, unsigned long process,
                          uint64_t random, const char* ending = ".tmp");

/// Removes every temporary and lock file not yet committed or released:
/// what an ending signal does before the process ends.
void removePendingFiles();

}  // namespace zolven
