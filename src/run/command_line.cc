// Slash options: only the character after the slash decides, in either
// case; a path that begins with a slash is told apart by a second slash.
#include "run/command_line.h"

#include <algorithm>

namespace zolven {
namespace {

// The lower-case letter of an upper-case ASCII letter; any other byte as it
// is, whatever the locale.
unsigned char foldCase(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// "/var/log/CALLER" is a path, while no option form holds a second slash.
bool isOption(const std::string& argument) {
  return !argument.empty() && argument[0] == '/' &&
         argument.find('/', 1) == std::string::npos;
}

// Asked for only in the place of the caller file, so that a report file
// of such a name is written as before.
CommandLineStatus requestOf(const std::string& argument) {
  if (argument == "--help" || argument == "-h") return CommandLineStatus::Help;
  if (argument == "--version") return CommandLineStatus::Version;
  return CommandLineStatus::Ok;
}

bool isLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::optional<CalendarDate> parsePeriodOption(const std::string& argument,
                                              PeriodSide side) {
  size_t at = 2;  // past the slash and the option's letter
  while (at < argument.size() &&
         isLetter(static_cast<unsigned char>(argument[at]))) {
    ++at;
  }
  if (at < argument.size() && (argument[at] == ':' || argument[at] == '=')) {
    ++at;
  }
  return readPeriodDate(argument.substr(std::min(at, argument.size())), side);
}

int16_t parseMinimumCount(const std::string& digits) {
  uint32_t value = 0;
  for (const char c : digits) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < '0' || byte > '9') break;
    value = (value * 10 + (byte - '0')) & 0xffffu;
  }
  return static_cast<int16_t>(value >= 0x8000u
                                  ? static_cast<int32_t>(value) - 0x10000
                                  : static_cast<int32_t>(value));
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  RunOptions& options = line.options;
  // The first date that does not read; the rest is read only for a request.
  std::optional<std::string> invalidDate;
  for (const std::string& argument : arguments) {
    if (!isOption(argument)) {
      if (!options.callerFile) {
        const CommandLineStatus request = requestOf(argument);
        if (request != CommandLineStatus::Ok) {
          line.status = request;
          return line;
        }
        options.callerFile = argument;
      } else if (!options.reportFile) {
        options.reportFile = argument;
      }
      continue;
    }
    const auto key =
        static_cast<unsigned char>(argument.size() > 1 ? argument[1] : '\0');
    if (key >= '0' && key <= '9') {
      options.lists.minimumCount = parseMinimumCount(argument.substr(1));
    } else if (foldCase(key) == 'd') {
      options.downloadList = true;
    } else if (foldCase(key) == 'g') {
      options.graphicReport = true;
    } else if (foldCase(key) == 'n') {
      options.numberedSeries = true;
    } else if (foldCase(key) == 'j') {
      options.jsonReport = true;
    } else if (foldCase(key) == 'f' || foldCase(key) == 't') {
      const bool from = foldCase(key) == 'f';
      const std::optional<CalendarDate> date =
          parsePeriodOption(argument, from ? PeriodSide::From : PeriodSide::To);
      if (!date) {
        if (!invalidDate) invalidDate = argument;
      } else {
        (from ? options.period.from : options.period.to) = date;
      }
    } else if (foldCase(key) == 'h') {
      options.htmlReport = true;
    } else if (key == '?') {
      line.status = CommandLineStatus::Help;
      return line;
    } else if (!invalidDate) {
      line.status = CommandLineStatus::UnknownOption;
      line.badArgument = argument;
      return line;
    }
  }
  if (invalidDate) {
    line.status = CommandLineStatus::InvalidDate;
    line.badArgument = *invalidDate;
  } else if (!options.callerFile) {
    line.status = CommandLineStatus::NoCallerFile;
  }
  return line;
}

}  // namespace zolven
