// Slash options: the character after the slash decides, in either case; a
// path that begins with a slash is told apart by a second slash, unless the
// argument is a date of /F or /T written with slashes.
#include "run/command_line.h"

#include <algorithm>

namespace zolven {
namespace {

// The lower-case letter of an upper-case ASCII letter; any other byte as it
// is, whatever the locale.
unsigned char foldCase(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool isLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

unsigned char byteAt(const std::string& text, size_t at) {
  return at < text.size() ? static_cast<unsigned char>(text[at]) : '\0';
}

// The letter after the slash, folded to lower case; 0 for "/" alone.
unsigned char keyOf(const std::string& argument) {
  return foldCase(byteAt(argument, 1));
}

// Where the value of an option with a name of letters begins: past the
// slash, the option's letter and any further letters; `marked` tells
// whether a ':' or '=' followed them, which the value then comes after.
size_t valueStart(const std::string& argument, bool& marked) {
  size_t at = 2;
  while (isLetter(byteAt(argument, at))) ++at;
  marked = byteAt(argument, at) == ':' || byteAt(argument, at) == '=';
  return marked ? at + 1 : at;
}

// A /F or /T whose date is written with slashes: the letter, then a digit,
// or letters (none too) and ':' or '='; then only digits, '/' and '-',
// beginning with a digit and holding at least one '/'.
bool isSlashDate(const std::string& argument) {
  if (argument.size() < 3 || argument[0] != '/' ||
      (keyOf(argument) != 'f' && keyOf(argument) != 't')) {
    return false;
  }
  size_t at = 2;
  if (!isDigit(byteAt(argument, 2))) {
    bool marked = false;
    at = valueStart(argument, marked);
    if (!marked) return false;
  }
  if (!isDigit(byteAt(argument, at))) return false;
  bool slash = false;
  for (; at < argument.size(); ++at) {
    const auto c = static_cast<unsigned char>(argument[at]);
    if (c == '/') {
      slash = true;
    } else if (!isDigit(c) && c != '-') {
      return false;
    }
  }
  return slash;
}

// "/var/log/CALLER" is a path: no option but a slashed date holds a second
// slash.
bool isOption(const std::string& argument) {
  return !argument.empty() && argument[0] == '/' &&
         (argument.find('/', 1) == std::string::npos || isSlashDate(argument));
}

// "/help" in any case, exactly those letters; "/html" and every other
// "/H..." ask for the web page.
bool isHelpWord(const std::string& argument) {
  if (argument.size() != 5) return false;
  const char* const word = "help";
  for (size_t i = 0; i < 4; ++i) {
    if (foldCase(static_cast<unsigned char>(argument[i + 1])) != word[i]) {
      return false;
    }
  }
  return true;
}

// Asked for only in the place of the caller file, so that a report file
// of such a name is written as before.
CommandLineStatus requestOf(const std::string& argument) {
  if (argument == "--help" || argument == "-h") return CommandLineStatus::Help;
  if (argument == "--version") return CommandLineStatus::Version;
  return CommandLineStatus::Ok;
}

// The command line as it is read: the first argument that does not read
// (an invalid date or list length) is kept, and reported only once every
// argument is read; after it only a request is still answered.
struct Reading {
  CommandLine line;
  CommandLineStatus refusal = CommandLineStatus::Ok;
  std::string refused;

  void refuse(CommandLineStatus status, const std::string& argument) {
    if (refusal != CommandLineStatus::Ok) return;
    refusal = status;
    refused = argument;
  }
};

void readPositional(const std::string& argument, Reading& reading) {
  RunOptions& options = reading.line.options;
  if (!options.callerFile) {
    options.callerFile = argument;
  } else if (!options.reportFile) {
    options.reportFile = argument;
  }
}

void readPeriodOption(const std::string& argument, Reading& reading,
                      const std::optional<CalendarDate>& today) {
  const bool from = keyOf(argument) == 'f';
  const std::optional<CalendarDate> date = parsePeriodOption(
      argument, from ? PeriodSide::From : PeriodSide::To, today);
  if (!date) {
    reading.refuse(CommandLineStatus::InvalidDate, argument);
    return;
  }
  ReportPeriod& period = reading.line.options.period;
  (from ? period.from : period.to) = date;
}

void readListLength(const std::string& argument, Reading& reading) {
  const std::optional<uint32_t> length = parseListLength(argument);
  if (!length) {
    reading.refuse(CommandLineStatus::InvalidListLength, argument);
    return;
  }
  reading.line.options.lists.listLength = *length;
}

// Reads one option; false when it ends the reading (help, or an unknown
// option before any refusal).
bool readOption(const std::string& argument, Reading& reading,
                const std::optional<CalendarDate>& today) {
  RunOptions& options = reading.line.options;
  const unsigned char key = keyOf(argument);
  if (isDigit(key)) {
    options.lists.minimumCount = parseMinimumCount(argument.substr(1));
  } else if (key == 'd') {
    options.downloadList = true;
  } else if (key == 'g') {
    options.graphicReport = true;
  } else if (key == 'c') {
    options.callerReport = true;
  } else if (key == 'n') {
    options.numberedSeries = true;
  } else if (key == 'j') {
    options.jsonReport = true;
  } else if (key == 'u') {
    options.lists.uploadList = true;
  } else if (key == 'l') {
    readListLength(argument, reading);
  } else if (key == 'f' || key == 't') {
    readPeriodOption(argument, reading, today);
  } else if (key == '?' || isHelpWord(argument)) {
    reading.line.status = CommandLineStatus::Help;
    return false;
  } else if (key == 'h') {
    options.htmlReport = true;
  } else if (reading.refusal == CommandLineStatus::Ok) {
    reading.line.status = CommandLineStatus::UnknownOption;
    reading.line.badArgument = argument;
    return false;
  }
  return true;
}

}  // namespace

std::optional<CalendarDate> parsePeriodOption(
    const std::string& argument, PeriodSide side,
    const std::optional<CalendarDate>& today) {
  // A date counted from today stands right after the letter, or after
  // letters and ':' or '='; glued to letters it is no date.
  const RelativeDate whole = readRelativeDate(
      argument.substr(std::min<size_t>(2, argument.size())), side, today);
  if (whole.relative) return whole.date;
  bool marked = false;
  const std::string value =
      argument.substr(std::min(valueStart(argument, marked), argument.size()));
  if (marked) {
    const RelativeDate counted = readRelativeDate(value, side, today);
    if (counted.relative) return counted.date;
  }
  return readPeriodDate(value, side);
}

std::optional<uint32_t> parseListLength(const std::string& argument) {
  bool marked = false;
  const size_t at = std::min(valueStart(argument, marked), argument.size());
  const size_t digits = argument.size() - at;
  if (digits < 1 || digits > 9) return std::nullopt;
  uint32_t value = 0;
  for (size_t i = at; i < argument.size(); ++i) {
    const auto c = static_cast<unsigned char>(argument[i]);
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1) return std::nullopt;
  return value;
}

int16_t parseMinimumCount(const std::string& digits) {
  uint32_t value = 0;
  for (const char c : digits) {
    const auto byte = static_cast<unsigned char>(c);
    if (!isDigit(byte)) break;
    value = (value * 10 + (byte - '0')) & 0xffffu;
  }
  return static_cast<int16_t>(value >= 0x8000u
                                  ? static_cast<int32_t>(value) - 0x10000
                                  : static_cast<int32_t>(value));
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::optional<CalendarDate>& today) {
  Reading reading;
  CommandLine& line = reading.line;
  for (const std::string& argument : arguments) {
    if (isOption(argument)) {
      if (!readOption(argument, reading, today)) return line;
      continue;
    }
    if (!line.options.callerFile) {
      const CommandLineStatus request = requestOf(argument);
      if (request != CommandLineStatus::Ok) {
        line.status = request;
        return line;
      }
    }
    readPositional(argument, reading);
  }
  if (reading.refusal != CommandLineStatus::Ok) {
    line.status = reading.refusal;
    line.badArgument = reading.refused;
  } else if (!line.options.callerFile) {
    line.status = CommandLineStatus::NoCallerFile;
  }
  return line;
}

}  // namespace zolven
