// The command line: up to two file names and the slash options, read into
// the run's options without touching any file.
#pragma once

#include <cstddef>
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
  bool callerReport = false;  // also the callers' bulletin (/C)
  bool quiet = false;         // nothing on standard error but warnings (/Q)
  bool compact = false;       // the file list as a two-column ranking (/K)
  std::optional<std::string> boardName;   // /B; the last one counts
  std::vector<std::string> excludeLists;  // /X, each in the order given
};

/// Help and Version: the help or the version was asked for, by "/?" or
/// "/help" anywhere, or by "--help", "-h" or "--version" in the place of the
/// caller file. UnknownOption and UnexpectedArgument (a third file name) end
/// the reading at that argument. InvalidDate, InvalidListLength and
/// InvalidBoardName: a /F or /T whose date, a /L whose length, or a /B whose
/// name does not read; unlike an unknown option it does not end the
/// reading, so that a later request is still answered, but it is reported
/// before a missing caller file.
enum class CommandLineStatus {
  Ok,
  UnknownOption,
  UnexpectedArgument,
  InvalidDate,
  InvalidListLength,
  InvalidBoardName,
  NoCallerFile,
  Help,
  Version
};

/// The options, or what is wrong with the command line; `badArgument` is
/// the whole unrecognised option or unexpected file name, or the first
/// option whose value does not read (of glued options, that one alone).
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

/// The board's name of a /B option (`argument` whole): the rest after the
/// letter, or after a ':' or '=' right behind it, 1 to 60 bytes, none of them a
/// control byte (below 0x20, or 0x7F); nothing otherwise.
std::optional<std::string> parseBoardName(const std::string& argument);

/// The file of a /X option (`argument` whole): the rest after the letter,
/// or after a ':' or '=' right behind it, slashes included; nothing when
/// that rest is empty.
std::optional<std::string> parseExcludeList(const std::string& argument);

}  // namespace zolven
