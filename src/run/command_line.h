// The command line: up to two file names and the slash options, read into
// the run's options without touching any file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zolven {

/// What the command line asks for.
struct RunOptions {
  std::optional<std::string> callerFile;  // first positional argument
  std::optional<std::string> reportFile;  // second; absent: standard output
  int16_t minimumCount = 1;  // smallest count a listed file must have
  bool graphicReport = false;
  bool numberedSeries = false;
  bool downloadList = false;  // read the inputs as download lists
  bool jsonReport = false;    // the report as JSON instead of plain text
  bool htmlReport = false;    // the report as a web page instead
};

/// Help and Version: the usage text or the version was asked for, by
/// "/?" anywhere, or by "--help", "-h" or "--version" in the place of the
/// caller file.
enum class CommandLineStatus { Ok, UnknownOption, NoCallerFile, Help, Version };

/// The options, or what is wrong with the command line; `badArgument` is
/// the whole unrecognised option.
struct CommandLine {
  CommandLineStatus status = CommandLineStatus::Ok;
  RunOptions options;
  std::string badArgument;
};

/// Reads the arguments (the program's own path excluded), in order.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

/// The number of a "/digits" option: its leading digits, reduced modulo
/// 65,536 and read as a signed 16-bit number ("12x" gives 12).
int16_t parseMinimumCount(const std::string& digits);

}  // namespace zolven
