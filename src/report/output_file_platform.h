// What the report files ask of the platform (output_file_posix.cc,
// output_file_windows.cc), and the list of temporary files that an ending
// signal must remove, which output_file.cc keeps for both.
#pragma once

#include <cstdio>
#include <string>

namespace zolven {

/// Has the signals that end a run early (on Windows the console's Ctrl+C,
/// Ctrl+Break and close) remove the pending temporary files first. Called
/// once, before the first temporary file is made.
void catchEndingSignals();

/// Holds the ending signals back (`hold`), or lets them in again.
void holdEndingSignals(bool hold);

/// Removes a file; safe in a signal handler.
void removeFile(const char* path);

/// Writes a file's data through to the disk; false if that failed.
bool syncToDisk(std::FILE* file);

/// Puts the file `temporary` in the place of `target`; false if it cannot.
bool replaceFile(const std::string& temporary, const std::string& target);

/// The name of the temporary file of `target`, the `attempt`th tried by
/// process `process`: beside it, after the report and the process, so that
/// one left behind tells what it is ("REPORT.TXT.zolven-4711.tmp").
std::string temporaryName(const std::string& target, unsigned long process,
                          int attempt);

/// Adds a temporary file to those an ending signal removes.
void addPendingFile(const std::string& path);

/// Removes every pending temporary file; safe in a signal handler.
void removePendingFiles();

}  // namespace zolven
