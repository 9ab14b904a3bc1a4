// Report files: a report replaces its file only once it is complete, so a
// run that fails or is interrupted leaves the old report as it was.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

namespace zolven {

/// A report file from its opening to its commit. A regular file (or a name
/// still free) is written to `temporary`, beside `target`, and renamed over
/// it by commitOutputFiles. A device, a FIFO or a terminal is written
/// directly, and the process's own standard output through descriptor 1.
struct OutputFile {
  std::FILE* file = nullptr;    // where the report goes; null once closed
  std::string target;           // the file replaced, its links followed
  std::string temporary;        // the file written; empty once committed
  bool standardOutput = false;  // descriptor 1: flushed, never closed
};

/// Opens the named report before any input is read: proves that an
/// existing report may be written (opened for writing, never truncated)
/// and creates the temporary file. False if the report cannot be written.
bool openOutputFile(const std::string& name, OutputFile& output);

/// Standard output as a report file, in binary mode where the platform has
/// one.
OutputFile standardOutputFile();

/// Flushes the file, syncs a temporary file to the disk and closes it
/// (standard output is flushed only); false if anything failed.
bool closeOutputFile(OutputFile& output);

/// Renames the closed temporary files over their reports, in order, with
/// no signal let in between; answers the first that cannot be replaced
/// (the ones after it stay unrenamed), or nullptr when all are.
OutputFile* commitOutputFiles(std::initializer_list<OutputFile*> outputs);

/// Closes the file if open and removes a temporary file not committed;
/// the report it was to replace stays as it was.
void discardOutputFile(OutputFile& output);

}  // namespace zolven
