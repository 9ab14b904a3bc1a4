// The command line: up to two file names and the slash options, read into
// the run's options without touching any file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/report_choice.h"
#include "tally/calendar.h"

namespace zolven {

/// What the command line asks for.
struct RunOptions {
  std::optional<std::string> callerFile;  // first positional argument
  std::optional<std::string> reportFile;  // second; absent: standard output
  ReportChoice lists;  // which files are listed (/#, /L), and /U
  bool graphicReport = false;
  bool numberedSeries = false;
  bool downloadList = false;  // read the inputs as download lists
  bool jsonReport = false;    // the report as JSON instead of plain text
  ReportPeriod period;        // /F and /T; the last of each counts
  bool htmlReport = false;    // the report as a web page instead
  bool callerReport = false;  // /C: the callers' section in every report
};

/// Help and Version: the help or the version was asked for, by "/?" or
/// "/help" anywhere, or by "--help", "-h" or "--version" in the place of the
/// caller file. InvalidDate and InvalidListLength: a /F or /T whose date,
/// or a /L whose length, does not read; unlike an unknown option it does not
/// end the reading, so that a later request is still answered, but it is
/// reported before a missing caller file.
enum class CommandLineStatus {
  Ok,
  UnknownOption,
  InvalidDate,
  InvalidListLength,
  NoCallerFile,
  Help,
  Version
};

/// The options, or what is wrong with the command line; `badArgument` is
/// the whole unrecognised option, or the first whole option whose date or
/// list length does not read.
struct CommandLine {
  CommandLineStatus status = CommandLineStatus::Ok;
  RunOptions options;
  std::string badArgument;
};

/// Reads the arguments (the program's own path excluded), in order;
/// `today` is the day that the dates counted from today count from (none:
/// such a date does not read).
CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::optional<CalendarDate>& today);

/// The number of a "/digits" option: its leading digits, reduced modulo
/// 65,536 and read as a signed 16-bit number ("12x" gives 12).
int16_t parseMinimumCount(const std::string& digits);

/// The date of a /F or /T option (`argument` whole): right after the slash
/// and the letter a date counted from `today` (readRelativeDate); or any
/// further letters, then an optional ':' or '=', then the date of
/// readPeriodDate, or after the ':' or '=' one counted from today; nothing
/// when it does not read.
std::optional<CalendarDate> parsePeriodOption(
    const std::string& argument, PeriodSide side,
    const std::optional<CalendarDate>& today);

/// The length of a /L option (`argument` whole): after the slash and the
/// letter any further letters, an optional ':' or '=', then 1 to 9 digits
/// of a value of at least 1; nothing for anything else.
std::optional<uint32_t> parseListLength(const std::string& argument);

}  // namespace zolven
