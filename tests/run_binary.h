// Runs the real zolven binary in a fresh temporary directory with given
// files and arguments, and collects everything it leaves behind.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zolven::testing_support {

/// What to run: the arguments, the files of the working directory (names
/// may hold "/" for subdirectories), and standard input.
struct RunSetup {
  std::vector<std::string> arguments;
  std::map<std::string, std::string> files;
  std::string standardInput;  // fed through a pipe when `stdinPipe` holds
  bool stdinPipe = false;     // otherwise standard input is this text as a file
  std::string standardOutput;  // a path to send standard output to, e.g.
                               // /dev/full; empty: captured
  std::string setupScript;     // shell commands run in the working
                               // directory before the run (links, modes)
  std::string streams;         // shell redirections applied last to the
                               // run's standard streams, e.g. "2>&-"
  std::string fakeTime;  // the clock's start under faketime(1), as it takes
                         // it ("2027-01-15 12:00:00"); empty: the real clock
  std::string timeZone;  // TZ for the run; empty: as the tests have it
};

/// What came back: exit status (-1 if killed), captured output, and every
/// regular file of the working directory afterwards.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;
};

/// The binary under test: ZOLVEN_BINARY in the environment, else the built
/// one.
const char* zolvenBinary();

/// Whether faketime(1) is on the PATH, for runs with a `fakeTime`.
bool fakeTimeAvailable();

/// Runs the binary (zolvenBinary(); ZOLVEN_LAUNCHER, if set, is put in
/// front, e.g. "wine").
RunResult runBinary(const RunSetup& setup);

/// Replaces the seconds of the elapsed-time line with 0, so that output of
/// a slow run compares with a golden one.
std::string normalizeElapsed(const std::string& err);

/// The whole content of a file ("" if missing).
std::string readFile(const std::string& path);

/// Writes a file, creating parent directories.
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace zolven::testing_support
