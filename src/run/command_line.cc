// Slash options: the character after the slash decides, in either case; a
// path that begins with a slash is told apart by a second slash, unless the
// argument is a date of /F or /T written with slashes, a name of /B or /X,
// or options glued in their exact forms.
#include "run/command_line.h"

#include <algorithm>
#include <utility>

#include "run/option_table.h"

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
// slash, or a name marked by ':' or '=' right after its letter
// ("/X:/etc/zolven/notops.txt"), so that "/bbs/BLT3" and "/xfer/CALLER"
// stay the paths they always were.
bool isOption(const std::string& argument) {
  if (argument.empty() || argument[0] != '/') return false;
  if (argument.find('/', 1) == std::string::npos) return true;
  const OptionRow* const row = findOption(byteAt(argument, 1));
  const bool marked = byteAt(argument, 2) == ':' || byteAt(argument, 2) == '=';
  return (row && marked &&
          (row->value == OptionValue::BoardName ||
           row->value == OptionValue::FileName)) ||
         isSlashDate(argument);
}

// True when the text is 1 to 9 digits, as the digits of a glued /# or /L.
bool isShortNumber(const std::string& text) {
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](char c) {
           return isDigit(static_cast<unsigned char>(c));
         });
}

// One option as it may stand glued to others: a switch's letter alone,
// "/?", "/" and 1 to 9 digits, "/L" and 1 to 9 digits, or "/F" or "/T"
// right before a date or a date counted from today.
bool isExactForm(const std::string& piece) {
  if (piece.size() < 2) return false;
  const unsigned char key = byteAt(piece, 1);
  if (piece.size() == 2 && key == '?') return true;
  const OptionRow* const row = findOption(key);
  if (!row) return false;
  switch (row->value) {
    case OptionValue::Switch:
      return piece.size() == 2;
    case OptionValue::Count:
      return isShortNumber(piece.substr(1));
    case OptionValue::ListLength:
      return isShortNumber(piece.substr(2));
    case OptionValue::Date: {
      const std::string value = piece.substr(2);
      const PeriodSide side =
          foldCase(key) == 'f' ? PeriodSide::From : PeriodSide::To;
      return readRelativeDate(value, side, std::nullopt).relative ||
             readPeriodDate(value, side).has_value();
    }
    case OptionValue::BoardName:
    case OptionValue::FileName:
    case OptionValue::Help:
    case OptionValue::Version:
      break;
  }
  return false;
}

// Glued options ("/G/U", "/L20/U", "/F12/01/26/T12/31/26"): the argument
// cut before every slash that a letter or '?' follows, when that gives two
// pieces or more and each is an exact form; nothing otherwise, and the
// argument is then read as it stands.
std::vector<std::string> gluedOptions(const std::string& argument) {
  std::vector<std::string> pieces;
  if (argument.empty() || argument[0] != '/') return pieces;
  size_t begin = 0;
  for (size_t at = 1; at < argument.size(); ++at) {
    const unsigned char next = byteAt(argument, at + 1);
    if (argument[at] == '/' && (isLetter(next) || next == '?')) {
      pieces.push_back(argument.substr(begin, at - begin));
      begin = at;
    }
  }
  if (pieces.empty()) return pieces;
  pieces.push_back(argument.substr(begin));
  if (!std::all_of(pieces.begin(), pieces.end(), isExactForm)) pieces.clear();
  return pieces;
}

// A hyphen is no option sign here: "-G" or "--graphic" is refused as an
// unknown option rather than taken for a file name. "-" alone is standard
// input, and the requests are answered in the caller file's place.
bool isDashOption(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-' && argument != "-h" &&
         argument != "--help" && argument != "--version";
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
// (an invalid date, list length or board name) is kept, and reported only
// once every argument is read; after it only a request is still answered.
struct Reading {
  CommandLine line;
  CommandLineStatus refusal = CommandLineStatus::Ok;
  std::string refused;

  void refuse(CommandLineStatus status, const std::string& argument) {
    if (refusal != CommandLineStatus::Ok) return;
    refusal = status;
    refused = argument;
  }

  // An argument that ends the reading, unless one was refused before it;
  // false when the reading ends.
  bool stop(CommandLineStatus status, const std::string& argument) {
    if (refusal != CommandLineStatus::Ok) return true;
    line.status = status;
    line.badArgument = argument;
    return false;
  }
};

// False when the reading ends: a third file name.
bool readPositional(const std::string& argument, Reading& reading) {
  RunOptions& options = reading.line.options;
  if (!options.callerFile) {
    options.callerFile = argument;
  } else if (!options.reportFile) {
    options.reportFile = argument;
  } else {
    return reading.stop(CommandLineStatus::UnexpectedArgument, argument);
  }
  return true;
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

void readBoardName(const std::string& argument, Reading& reading) {
  std::optional<std::string> name = parseBoardName(argument);
  if (!name) {
    reading.refuse(CommandLineStatus::InvalidBoardName, argument);
    return;
  }
  reading.line.options.boardName = std::move(name);
}

// Reads one option; false when it ends the reading (help, or an unknown
// option before any refusal).
bool readOption(const std::string& argument, Reading& reading,
                const std::optional<CalendarDate>& today) {
  RunOptions& options = reading.line.options;
  const OptionRow* const row = findOption(byteAt(argument, 1));
  if (isHelpWord(argument) || (row && row->value == OptionValue::Help)) {
    reading.line.status = CommandLineStatus::Help;
    return false;
  }
  if (!row) return reading.stop(CommandLineStatus::UnknownOption, argument);
  switch (row->value) {
    case OptionValue::Switch:
      row->set(options);
      break;
    case OptionValue::Count:
      options.lists.minimumCount = parseMinimumCount(argument.substr(1));
      break;
    case OptionValue::ListLength:
      readListLength(argument, reading);
      break;
    case OptionValue::Date:
      readPeriodOption(argument, reading, today);
      break;
    case OptionValue::BoardName:
      readBoardName(argument, reading);
      break;
    case OptionValue::FileName: {
      std::optional<std::string> name = parseExcludeList(argument);
      if (!name) {
        return reading.stop(CommandLineStatus::UnknownOption, argument);
      }
      options.excludeLists.push_back(std::move(*name));
      break;
    }
    case OptionValue::Help:
    case OptionValue::Version:
      return reading.stop(CommandLineStatus::UnknownOption, argument);
  }
  return true;
}

// Reads one argument; false when it ends the reading.
bool readArgument(const std::string& argument, Reading& reading,
                  const std::optional<CalendarDate>& today) {
  const std::vector<std::string> glued = gluedOptions(argument);
  if (!glued.empty()) {
    for (const std::string& piece : glued) {
      if (!readOption(piece, reading, today)) return false;
    }
    return true;
  }
  if (isOption(argument)) return readOption(argument, reading, today);
  if (isDashOption(argument)) {
    return reading.stop(CommandLineStatus::UnknownOption, argument);
  }
  CommandLine& line = reading.line;
  if (!line.options.callerFile) {
    const CommandLineStatus request = requestOf(argument);
    if (request != CommandLineStatus::Ok) {
      line.status = request;
      return false;
    }
  }
  return readPositional(argument, reading);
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

std::optional<std::string> parseBoardName(const std::string& argument) {
  size_t at = std::min<size_t>(2, argument.size());
  if (byteAt(argument, at) == ':' || byteAt(argument, at) == '=') ++at;
  std::string name = argument.substr(at);
  if (name.empty() || name.size() > kBoardNameBytes) return std::nullopt;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return std::nullopt;
  }
  return name;
}

std::optional<std::string> parseExcludeList(const std::string& argument) {
  size_t at = std::min<size_t>(2, argument.size());
  if (byteAt(argument, at) == ':' || byteAt(argument, at) == '=') ++at;
  if (at >= argument.size()) return std::nullopt;
  return argument.substr(at);
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::optional<CalendarDate>& today) {
  Reading reading;
  CommandLine& line = reading.line;
  for (const std::string& argument : arguments) {
    if (!readArgument(argument, reading, today)) return line;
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
