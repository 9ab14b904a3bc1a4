// Fuzzes the command line: the input, cut at zero bytes, is the argument
// list; the options must be what the arguments say, whatever they hold,
// glued options and names of /B and /X too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "run/command_line.h"

namespace {

// Checks the command-line parser against a second model of its rules. The whole input first tests
// parseMinimumCount() alone; then its pieces go both to parseCommandLine() and to a loop that
// works out the expected result. The results are compared by precedence: help or version, unknown
// option, invalid date, missing caller file, and last the options themselves. A mismatch prints
// the broken rule and aborts, which the fuzzer reports as a crash.
void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// The number of "/digits" worked out another way: 16-bit unsigned
// arithmetic wraps by itself, and the bits are then read as signed.
int16_t expectedMinimum(const std::string& digits) {
  uint16_t value = 0;
  for (const char c : digits) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < '0' || byte > '9') break;
    // The sum is at most 655,359 and fits an unsigned int; the cast then keeps the low 16 bits, so
    // "65537" ends as 1.
    value = static_cast<uint16_t>(value * 10u + (byte - '0'));
  }
  // Values from 32,768 up come out negative: 40000 becomes -25536.
  return static_cast<int16_t>(value);
}

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A /F or /T date written with slashes, told by a scan of its own: the
// letter, a digit or letters and ':' or '=', then a digit and only digits,
// '/' and '-', one '/' at least.
bool isSlashedDate(const std::string& a) {
  if (a.size() < 3 || a[0] != '/') return false;
  if (a[1] != 'f' && a[1] != 'F' && a[1] != 't' && a[1] != 'T') return false;
  size_t k = 2;
  if (!isDigit(a[k])) {
    while (k < a.size() && isLetter(a[k])) ++k;
    if (k == a.size() || (a[k] != ':' && a[k] != '=')) return false;
    ++k;
  }
  if (k == a.size() || !isDigit(a[k])) return false;
  const std::string rest = a.substr(k);
  return rest.find_first_not_of("0123456789/-") == std::string::npos &&
         rest.find('/') != std::string::npos;
}

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// /B and /X take the whole rest of the argument; slashes and all only when
// a ':' or '=' follows the letter, so that "/bbs/BLT3" stays a path.
bool takesTheRest(const std::string& a) {
  return a.size() > 2 && a[0] == '/' &&
         (lower(a[1]) == 'b' || lower(a[1]) == 'x') &&
         (a[2] == ':' || a[2] == '=');
}

bool isOptionForm(const std::string& argument) {
  return !argument.empty() && argument[0] == '/' &&
         (argument.find('/', 1) == std::string::npos ||
          isSlashedDate(argument) || takesTheRest(argument));
}

bool isOneToNineDigits(const std::string& text) {
  return !text.empty() && text.size() <= 9 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// A piece of a glued argument that is an option in its exact form.
bool isExactPiece(const std::string& p) {
  if (p.size() < 2 || p[0] != '/') return false;
  const char k = lower(p[1]);
  if (p.size() == 2 && std::string("gudnjhcqk?").find(k) != std::string::npos) {
    return true;
  }
  if (isOneToNineDigits(p.substr(1))) return true;
  if (k == 'l') return isOneToNineDigits(p.substr(2));
  if (k != 'f' && k != 't') return false;
  const zolven::PeriodSide side =
      k == 'f' ? zolven::PeriodSide::From : zolven::PeriodSide::To;
  return zolven::readRelativeDate(p.substr(2), side, std::nullopt).relative ||
         zolven::readPeriodDate(p.substr(2), side).has_value();
}

// The pieces of glued options, by a scan of their own: cut before each '/'
// that an ASCII letter or '?' follows; none unless two or more, all exact.
std::vector<std::string> gluedPieces(const std::string& a) {
  std::vector<std::string> pieces;
  if (a.empty() || a[0] != '/') return pieces;
  std::string piece = "/";
  for (size_t k = 1; k < a.size(); ++k) {
    const char next = k + 1 < a.size() ? a[k + 1] : '\0';
    if (a[k] == '/' && (isLetter(next) || next == '?')) {
      pieces.push_back(piece);
      piece.clear();
    }
    piece += a[k];
  }
  pieces.push_back(piece);
  if (pieces.size() < 2) return {};
  for (const std::string& p : pieces) {
    if (!isExactPiece(p)) return {};
  }
  return pieces;
}

// A board name of /B: 1 to 60 bytes after the letter, no control byte.
bool isGoodBoardName(const std::string& name) {
  if (name.empty() || name.size() > 60) return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

bool isHelpWord(const std::string& a) {
  if (a.size() != 5) return false;
  std::string lower = a;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower == "/help";
}

// The length of /L worked out another way: after the letters and an
// optional ':' or '=', 1 to 9 digits, at least 1; 0 for none.
uint32_t expectedListLength(const std::string& a) {
  size_t k = 2;
  while (k < a.size() && isLetter(a[k])) ++k;
  if (k < a.size() && (a[k] == ':' || a[k] == '=')) ++k;
  const std::string digits = a.substr(std::min(k, a.size()));
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  return static_cast<uint32_t>(std::stoul(digits));
}

// The fixed day the dates counted from today count from.
constexpr zolven::CalendarDate kToday{2027, 1, 15};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  require(zolven::parseMinimumCount(all) == expectedMinimum(all),
          "parseMinimumCount wraps modulo 65,536");

  std::vector<std::string> arguments;
  for (size_t start = 0; start <= all.size();) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }

  const zolven::CommandLine line = zolven::parseCommandLine(arguments, kToday);

  // Walk the arguments as the usage text describes them.
  std::optional<std::string> caller;
  std::optional<std::string> report;
  int16_t minimum = 1;
  bool graphic = false;
  bool series = false;
  bool list = false;
  bool json = false;
  bool html = false;
  std::optional<std::string> unknown;
  uint32_t listLength = 0;
  bool uploadList = false;
  // The first date or list length that does not read, and which.
  std::optional<std::string> invalidDate;
  zolven::CommandLineStatus refusal = zolven::CommandLineStatus::Ok;
  zolven::ReportPeriod period;
  // Help or version, asked for before any unknown option.
  std::optional<zolven::CommandLineStatus> request;
  bool caller_report = false;
  bool quiet = false;
  bool compact = false;
  std::optional<std::string> board;
  std::vector<std::string> excluded;
  // What ended the reading at an argument: an unknown option or a third
  // file name.
  zolven::CommandLineStatus stopped = zolven::CommandLineStatus::Ok;
  const auto stopAt = [&](const std::string& argument,
                          zolven::CommandLineStatus status) {
    if (invalidDate) return true;  // after a refusal only a request counts
    unknown = argument;
    stopped = status;
    return false;
  };
  const auto refuse = [&](const std::string& argument,
                          zolven::CommandLineStatus status) {
    if (invalidDate) return;
    invalidDate = argument;
    refusal = status;
  };
  // One option; false when it ends the reading.
  const auto readOption = [&](const std::string& argument) {
    const auto key =
        static_cast<unsigned char>(argument.size() > 1 ? argument[1] : '\0');
    if (key >= '0' && key <= '9') {
      minimum = expectedMinimum(argument.substr(1));
    } else if (key == 'd' || key == 'D') {
      list = true;
    } else if (key == 'g' || key == 'G') {
      graphic = true;
    } else if (key == 'n' || key == 'N') {
      series = true;
    } else if (key == 'j' || key == 'J') {
      json = true;
    } else if (key == 'u' || key == 'U') {
      uploadList = true;
    } else if (key == 'c' || key == 'C') {
      caller_report = true;
    } else if (key == 'q' || key == 'Q') {
      quiet = true;
    } else if (key == 'k' || key == 'K') {
      compact = true;
    } else if (key == 'b' || key == 'B') {
      const bool marked =
          argument.size() > 2 && (argument[2] == ':' || argument[2] == '=');
      const std::string name = argument.substr(marked ? 3 : 2);
      require(
          zolven::parseBoardName(argument).has_value() == isGoodBoardName(name),
          "a board name is 1 to 60 bytes without a control byte");
      if (isGoodBoardName(name)) {
        board = name;
      } else {
        refuse(argument, zolven::CommandLineStatus::InvalidBoardName);
      }
    } else if (key == 'x' || key == 'X') {
      size_t k = 2;
      if (k < argument.size() && (argument[k] == ':' || argument[k] == '=')) {
        ++k;
      }
      if (k >= argument.size()) {
        return stopAt(argument, zolven::CommandLineStatus::UnknownOption);
      }
      excluded.push_back(argument.substr(k));
    } else if (key == 'l' || key == 'L') {
      const uint32_t length = expectedListLength(argument);
      require(zolven::parseListLength(argument).value_or(0) == length,
              "a list length reads as its digits");
      if (length == 0) {
        refuse(argument, zolven::CommandLineStatus::InvalidListLength);
      } else {
        listLength = length;
      }
    } else if (isHelpWord(argument)) {
      request = zolven::CommandLineStatus::Help;
      return false;
    } else if (key == 'h' || key == 'H') {
      html = true;
    } else if (key == 'f' || key == 'F' || key == 't' || key == 'T') {
      const bool from = key == 'f' || key == 'F';
      const std::optional<zolven::CalendarDate> date =
          zolven::parsePeriodOption(
              argument,
              from ? zolven::PeriodSide::From : zolven::PeriodSide::To, kToday);
      if (!date) {
        refuse(argument, zolven::CommandLineStatus::InvalidDate);
      } else {
        require(zolven::daysInMonth(date->year, date->month) >= date->day &&
                    date->day >= 1 && date->year >= 1 && date->year <= 9999,
                "a period date exists");
        (from ? period.from : period.to) = date;
      }
    } else if (key == '?') {
      request = zolven::CommandLineStatus::Help;
      return false;
    } else {
      return stopAt(argument, zolven::CommandLineStatus::UnknownOption);
    }
    return true;
  };
  for (const std::string& argument : arguments) {
    const std::vector<std::string> pieces = gluedPieces(argument);
    bool goOn = true;
    if (!pieces.empty()) {
      for (const std::string& piece : pieces) {
        goOn = readOption(piece);
        if (!goOn) break;
      }
    } else if (isOptionForm(argument)) {
      goOn = readOption(argument);
    } else if (argument.size() > 1 && argument[0] == '-' && argument != "-h" &&
               argument != "--help" && argument != "--version") {
      goOn = stopAt(argument, zolven::CommandLineStatus::UnknownOption);
    } else if (!caller) {
      if (argument == "--help" || argument == "-h") {
        request = zolven::CommandLineStatus::Help;
        break;
      }
      if (argument == "--version") {
        request = zolven::CommandLineStatus::Version;
        break;
      }
      caller = argument;
    } else if (!report) {
      report = argument;
    } else {
      goOn = stopAt(argument, zolven::CommandLineStatus::UnexpectedArgument);
    }
    if (!goOn) break;
  }

  if (request) {
    require(line.status == *request, "help and version are answered");
    return 0;
  }
  if (unknown) {
    require(line.status == stopped,
            "an unknown option or a third file name is refused");
    require(line.badArgument == *unknown,
            "the first unknown option or third file name is named");
    return 0;
  }
  if (invalidDate) {
    require(line.status == refusal,
            "a date, list length or board name that does not read is refused");
    require(line.badArgument == *invalidDate,
            "the first date, list length or board name refused is named");
    return 0;
  }
  if (!caller) {
    require(line.status == zolven::CommandLineStatus::NoCallerFile,
            "no caller file gives the usage");
    return 0;
  }
  const zolven::RunOptions& options = line.options;
  require(line.status == zolven::CommandLineStatus::Ok, "a good line is Ok");
  require(options.callerFile == caller, "the first name is the caller file");
  require(options.reportFile == report, "the second name is the report");
  require(options.lists.minimumCount == minimum, "the last count option holds");
  require(options.graphicReport == graphic &&
              options.numberedSeries == series &&
              options.downloadList == list && options.jsonReport == json &&
              options.htmlReport == html,
          "the switches are as given");
  require(options.lists.listLength == listLength &&
              options.lists.uploadList == uploadList,
          "the last list length and /U hold");
  require(options.callerReport == caller_report && options.quiet == quiet &&
              options.compact == compact,
          "/C, /Q and /K are as given");
  require(options.boardName == board, "the last board name holds");
  require(options.excludeLists == excluded, "every /X list, in order");
  const auto same = [](const std::optional<zolven::CalendarDate>& a,
                       const std::optional<zolven::CalendarDate>& b) {
    return a.has_value() == b.has_value() &&
           (!a || zolven::dayNumber(*a) == zolven::dayNumber(*b));
  };
  require(same(options.period.from, period.from) &&
              same(options.period.to, period.to),
          "the last date of each end holds");
  return 0;
}
