// The command line: positional names, slash options by the character after
// the slash, the minimum count's arithmetic, and paths that begin with "/".
#include "run/command_line.h"

#include <gtest/gtest.h>

namespace zolven {
namespace {

std::string describe(const CommandLine& line) {
  const RunOptions& o = line.options;
  switch (line.status) {
    case CommandLineStatus::UnknownOption:
      return "unknown " + line.badArgument;
    case CommandLineStatus::InvalidDate:
      return "invalid date " + line.badArgument;
    case CommandLineStatus::InvalidListLength:
      return "invalid list length " + line.badArgument;
    case CommandLineStatus::InvalidBoardName:
      return "invalid board name " + line.badArgument;
    case CommandLineStatus::NoCallerFile:
      return "usage";
    case CommandLineStatus::Help:
      return "help";
    case CommandLineStatus::Version:
      return "version";
    case CommandLineStatus::Ok:
      break;
  }
  std::string text = "in=" + *o.callerFile;
  if (o.reportFile) text += " out=" + *o.reportFile;
  text += " min=" + std::to_string(o.lists.minimumCount);
  if (o.graphicReport) text += " G";
  if (o.downloadList) text += " D";
  if (o.numberedSeries) text += " N";
  if (o.jsonReport) text += " J";
  if (o.period.from) text += " from=" + isoDate(*o.period.from);
  if (o.period.to) text += " to=" + isoDate(*o.period.to);
  if (o.htmlReport) text += " H";
  if (o.lists.listLength != 0)
    text += " L=" + std::to_string(o.lists.listLength);
  if (o.lists.uploadList) text += " U";
  if (o.quiet) text += " Q";
  if (o.compact) text += " K";
  for (const std::string& list : o.excludeLists) text += " X=" + list;
  if (o.boardName) text += " B=" + *o.boardName;
  return text;
}

// A day on which the dates counted from today read.
constexpr CalendarDate kToday{2027, 1, 2};

TEST(CommandLine, Table) {
  struct Case {
    std::vector<std::string> arguments;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "usage"},
      {{"/G"}, "usage"},
      {{"/x", "LOG"}, "unknown /x"},
      {{"LOG", "/"}, "unknown /"},
      {{"LOG", "/x", "/y"}, "unknown /x"},
      {{"/x"}, "unknown /x"},  // reported instead of the usage text
      {{"LOG"}, "in=LOG min=1"},
      {{"LOG", "OUT", "THIRD"}, "in=LOG out=OUT min=1"},
      {{"-LOG", "-o"}, "in=-LOG out=-o min=1"},
      {{"LOG", "/0"}, "in=LOG min=0"},
      {{"LOG", "/1"}, "in=LOG min=1"},
      {{"LOG", "/12x"}, "in=LOG min=12"},
      {{"LOG", "/70000"}, "in=LOG min=4464"},
      {{"LOG", "/32768"}, "in=LOG min=-32768"},
      {{"LOG", "/65535"}, "in=LOG min=-1"},
      {{"LOG", "/99999999999999999999"}, "in=LOG min=-1"},
      {{"LOG", "/5", "/3"}, "in=LOG min=3"},
      {{"/graphic", "LOG", "/g", "/G"}, "in=LOG min=1 G"},
      {{"LOG", "/Dlist"}, "in=LOG min=1 D"},
      {{"LOG", "/d5"}, "in=LOG min=1 D"},
      {{"/n", "LOG", "/N"}, "in=LOG min=1 N"},
      {{"LOG", "OUT", "/G", "/D", "/N", "/2"}, "in=LOG out=OUT min=2 G D N"},
      // Paths that begin with a slash hold a second one; options never do.
      {{"/var/log/CALLER", "/tmp/REPORT"},
       "in=/var/log/CALLER out=/tmp/REPORT min=1"},
      {{"/dev/stdin"}, "in=/dev/stdin min=1"},
      {{"", "OUT"}, "in= out=OUT min=1"},
      {{"LOG", "/J"}, "in=LOG min=1 J"},
      {{"LOG", "/quiet", "/Q"}, "in=LOG min=1 Q"},
      {{"LOG", "/Kompact"}, "in=LOG min=1 K"},
      // An exclusion list: the rest after /X, or after /X: or /X=, where
      // slashes stay in the name; /X alone names none.
      {{"LOG", "/XNOTOPS.TXT", "/x:/etc/zolven/a", "/X=b"},
       "in=LOG min=1 X=NOTOPS.TXT X=/etc/zolven/a X=b"},
      {{"LOG", "/X"}, "unknown /X"},
      {{"LOG", "/X:"}, "unknown /X:"},
      {{"LOG", "/X/etc/list"}, "in=LOG out=/X/etc/list min=1"},
      // The board's name: 1 to 60 bytes, no control byte.
      {{"LOG", "/BThe Tool Shop"}, "in=LOG min=1 B=The Tool Shop"},
      {{"LOG", "/b\x8e<&>\""}, "in=LOG min=1 B=\x8e<&>\""},
      {{"LOG", "/B"}, "invalid board name /B"},
      {{"LOG", "/Bbell\x07"}, "invalid board name /Bbell\x07"},
      {{"LOG", "/B" + std::string(60, 'n')},
       "in=LOG min=1 "
       "B=nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
      {{"LOG", "/B" + std::string(61, 'n')},
       "invalid board name "
       "/Bnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
      {{"/json", "LOG", "OUT", "/G", "/j"}, "in=LOG out=OUT min=1 G J"},
      {{"LOG", "/H"}, "in=LOG min=1 H"},
      {{"/html", "LOG", "OUT", "/G", "/h"}, "in=LOG out=OUT min=1 G H"},
      {{"LOG", "/H", "/J"}, "in=LOG min=1 J H"},  // run refuses the pair
      {{"-", "/N"}, "in=- min=1 N"},
      // Help and version: "/?" anywhere, the long forms in the caller
      // file's place; after the caller file they are file names as before.
      {{"--help"}, "help"},
      {{"-h"}, "help"},
      {{"/?"}, "help"},
      {{"/?x"}, "help"},
      {{"LOG", "OUT", "/?"}, "help"},
      {{"/G", "--help", "LOG"}, "help"},
      {{"--help", "/x"}, "help"},
      {{"/x", "--help"}, "unknown /x"},
      {{"--version"}, "version"},
      {{"--version", "--help"}, "version"},
      {{"LOG", "--help"}, "in=LOG out=--help min=1"},
      {{"LOG", "-h", "--version"}, "in=LOG out=-h min=1"},
      {{"--HELP"}, "in=--HELP min=1"},
      {{"-help"}, "in=-help min=1"},
      {{"--versions"}, "in=--versions min=1"},
      // The period: /F and /T with any further letters, ':' or '=', a day
      // or a month; the last of each counts.
      {{"LOG", "/F10-01-87"}, "in=LOG min=1 from=1987-10-01"},
      {{"LOG", "/from:10-01-87", "/to=1987-10-31"},
       "in=LOG min=1 from=1987-10-01 to=1987-10-31"},
      {{"LOG", "/t2-29-2000", "/f1-1-00"},
       "in=LOG min=1 from=2000-01-01 to=2000-02-29"},
      {{"LOG", "/F1-87", "/F2-80", "/T2-80"},
       "in=LOG min=1 from=1980-02-01 to=1980-02-29"},
      {{"LOG", "/Tuntil=2079-12"}, "in=LOG min=1 to=2079-12-31"},
      {{"LOG", "/T12-31-79", "/F1999-1"},
       "in=LOG min=1 from=1999-01-01 to=2079-12-31"},
      {{"LOG", "/TO:1900-2"}, "in=LOG min=1 to=1900-02-28"},
      {{"LOG", "/F9-5-0001"}, "in=LOG min=1 from=0001-09-05"},
      // A date may be written with slashes in place of the hyphens: the
      // letter, then a digit, or letters and ':' or '=', then only digits,
      // slashes and hyphens. Any other argument with a second slash is a
      // path.
      {{"LOG", "/F10/01/87"}, "in=LOG min=1 from=1987-10-01"},
      {{"LOG", "/F12/01/26", "/T12/31/2026"},
       "in=LOG min=1 from=2026-12-01 to=2026-12-31"},
      {{"/from:1987/10/1", "LOG", "/F:1/2/87", "OUT"},
       "in=LOG out=OUT min=1 from=1987-01-02"},
      {{"LOG", "/F10/87", "/to=10/87"},
       "in=LOG min=1 from=1987-10-01 to=1987-10-31"},
      {{"LOG", "/tUNTIL=2000/2"}, "in=LOG min=1 to=2000-02-29"},
      {{"LOG", "/F12/01-26"}, "invalid date /F12/01-26"},
      {{"LOG", "/T12-01/26"}, "invalid date /T12-01/26"},
      {{"LOG", "/F12//01"}, "invalid date /F12//01"},
      {{"LOG", "/F1/2/3/87"}, "invalid date /F1/2/3/87"},
      {{"LOG", "/F10/"}, "invalid date /F10/"},
      {{"LOG", "/F2/30/88"}, "invalid date /F2/30/88"},
      {{"LOG", "/from:0/87"}, "invalid date /from:0/87"},
      {{"LOG", "/tmp12/3"}, "in=LOG out=/tmp12/3 min=1"},
      {{"LOG", "/F:/x"}, "in=LOG out=/F:/x min=1"},
      {{"LOG", "/F10/01/87x"}, "in=LOG out=/F10/01/87x min=1"},
      {{"LOG", "/Fx12/01/26"}, "in=LOG out=/Fx12/01/26 min=1"},
      {{"LOG", "/F:-1/2"}, "in=LOG out=/F:-1/2 min=1"},
      {{"LOG", "/F:/12/01"}, "in=LOG out=/F:/12/01 min=1"},
      {{"LOG", "/G10/01/87"}, "in=LOG out=/G10/01/87 min=1"},
      {{"LOG", "//F12/01/26"}, "in=LOG out=//F12/01/26 min=1"},
      {{"/F12/01/26"}, "usage"},
      // An end before the start is the run's to refuse.
      {{"LOG", "/F10-02-87", "/T10-01-87"},
       "in=LOG min=1 from=1987-10-02 to=1987-10-01"},
      // Dates that do not read; the first one is reported, after a later
      // unknown option, before a missing caller file, but not before help.
      {{"LOG", "/F"}, "invalid date /F"},
      {{"LOG", "/from:"}, "invalid date /from:"},
      {{"LOG", "/F2-29-87"}, "invalid date /F2-29-87"},
      {{"LOG", "/F2-29-1900"}, "invalid date /F2-29-1900"},
      {{"LOG", "/T4-31-87"}, "invalid date /T4-31-87"},
      {{"LOG", "/T13-87"}, "invalid date /T13-87"},
      {{"LOG", "/T0-1-87"}, "invalid date /T0-1-87"},
      {{"LOG", "/F10-01-987"}, "invalid date /F10-01-987"},
      {{"LOG", "/F100-1-87"}, "invalid date /F100-1-87"},
      {{"LOG", "/F10-01-87x"}, "invalid date /F10-01-87x"},
      {{"LOG", "/F10--01-87"}, "invalid date /F10--01-87"},
      {{"LOG", "/F-10-87"}, "invalid date /F-10-87"},
      {{"LOG", "/F10-87-"}, "invalid date /F10-87-"},
      {{"LOG", "/F1-2-3-87"}, "invalid date /F1-2-3-87"},
      {{"LOG", "/F::10-87"}, "invalid date /F::10-87"},
      {{"LOG", "/F 10-87"}, "invalid date /F 10-87"},
      {{"LOG", "/F10.01.87"}, "invalid date /F10.01.87"},
      {{"LOG", "/F1987"}, "invalid date /F1987"},
      {{"LOG", "/F87-10"}, "invalid date /F87-10"},
      {{"LOG", "/F99999-1"}, "invalid date /F99999-1"},
      {{"/Fx", "/Ty", "LOG"}, "invalid date /Fx"},
      {{"/Fx", "/F10-87", "LOG"}, "invalid date /Fx"},
      {{"/Fx"}, "invalid date /Fx"},
      {{"LOG", "/Fx", "/y"}, "invalid date /Fx"},
      {{"LOG", "/y", "/Fx"}, "unknown /y"},
      {{"LOG", "/Fx", "/?"}, "help"},
      {{"/Fx", "--help"}, "help"},
      // The calendar has no year 0.
      {{"LOG", "/F0000-1-1"}, "invalid date /F0000-1-1"},
      {{"LOG", "/T1-1-0000"}, "invalid date /T1-1-0000"},
      {{"LOG", "/T0000-12"}, "invalid date /T0000-12"},
      {{"LOG", "/F0001-1-1"}, "in=LOG min=1 from=0001-01-01"},
      // "/help" in any case asks for help wherever "/?" would; every other
      // "/H..." is the web page.
      {{"/help"}, "help"},
      {{"LOG", "OUT", "/HELP"}, "help"},
      {{"LOG", "/Help", "/x"}, "help"},
      {{"LOG", "/x", "/help"}, "unknown /x"},
      {{"LOG", "/Fx", "/hElP"}, "help"},
      {{"LOG", "/helpx"}, "in=LOG min=1 H"},
      {{"LOG", "/hel"}, "in=LOG min=1 H"},
      {{"LOG", "/help/"}, "in=LOG out=/help/ min=1"},
      // The list length: letters, an optional ':' or '=', 1 to 9 digits of
      // at least 1; the last one counts.
      {{"LOG", "/L20"}, "in=LOG min=1 L=20"},
      {{"LOG", "/list:20", "/3"}, "in=LOG min=3 L=20"},
      {{"LOG", "/limit=5"}, "in=LOG min=1 L=5"},
      {{"LOG", "/l=1"}, "in=LOG min=1 L=1"},
      {{"LOG", "/L999999999"}, "in=LOG min=1 L=999999999"},
      {{"LOG", "/L000000007"}, "in=LOG min=1 L=7"},
      {{"LOG", "/L5", "/L7"}, "in=LOG min=1 L=7"},
      {{"LOG", "/L"}, "invalid list length /L"},
      {{"LOG", "/list"}, "invalid list length /list"},
      {{"LOG", "/L0"}, "invalid list length /L0"},
      {{"LOG", "/L:000"}, "invalid list length /L:000"},
      {{"LOG", "/L1234567890"}, "invalid list length /L1234567890"},
      {{"LOG", "/L20x"}, "invalid list length /L20x"},
      {{"LOG", "/L-5"}, "invalid list length /L-5"},
      {{"LOG", "/L:=5"}, "invalid list length /L:=5"},
      {{"LOG", "/L 5"}, "invalid list length /L 5"},
      {{"LOG", "/L5", "/Lx"}, "invalid list length /Lx"},
      {{"/L0"}, "invalid list length /L0"},
      {{"LOG", "/L0", "/y"}, "invalid list length /L0"},
      {{"LOG", "/y", "/L0"}, "unknown /y"},
      {{"LOG", "/L0", "/Fx"}, "invalid list length /L0"},
      {{"LOG", "/Fx", "/L0"}, "invalid date /Fx"},
      {{"LOG", "/L0", "/?"}, "help"},
      {{"LOG", "/L0", "/help"}, "help"},
      {{"LOG", "/L/5"}, "in=LOG out=/L/5 min=1"},
      // The upload list, whatever follows the letter.
      {{"LOG", "/U"}, "in=LOG min=1 U"},
      {{"/uploads", "LOG", "/u7"}, "in=LOG min=1 U"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.arguments) joined += a + " ";
    SCOPED_TRACE(joined);
    EXPECT_EQ(describe(parseCommandLine(c.arguments, kToday)), c.expected);
  }
}

// Dates counted from the day the run starts: right after the letter, or
// after letters and ':' or '=', never glued to letters.
TEST(CommandLine, DatesCountedFromToday) {
  struct Case {
    std::optional<CalendarDate> today;
    std::vector<std::string> arguments;
    const char* expected;
  };
  const CalendarDate leapDay{2028, 2, 29};
  const CalendarDate afterLeapDay{2028, 3, 1};
  const Case cases[] = {
      {kToday, {"LOG", "/Ftoday"}, "in=LOG min=1 from=2027-01-02"},
      {kToday, {"LOG", "/TTODAY"}, "in=LOG min=1 to=2027-01-02"},
      {kToday, {"LOG", "/TODAY"}, "invalid date /TODAY"},  // "/T" and "ODAY"
      {kToday, {"LOG", "/tYesterday"}, "in=LOG min=1 to=2027-01-01"},
      {kToday, {"LOG", "/F-30"}, "in=LOG min=1 from=2026-12-03"},
      {kToday, {"LOG", "/F-2"}, "in=LOG min=1 from=2026-12-31"},
      {kToday, {"LOG", "/F-0"}, "in=LOG min=1 from=2027-01-02"},
      {kToday, {"LOG", "/F-0365"}, "in=LOG min=1 from=2026-01-02"},
      {kToday, {"LOG", "/F-9999"}, "in=LOG min=1 from=1999-08-18"},
      {kToday,
       {"LOG", "/Fmonth", "/Tmonth"},
       "in=LOG min=1 from=2027-01-01 to=2027-01-31"},
      {kToday,
       {"LOG", "/Flastmonth", "/Tlastmonth"},
       "in=LOG min=1 from=2026-12-01 to=2026-12-31"},
      {kToday,
       {"LOG", "/FYEAR", "/Tyear"},
       "in=LOG min=1 from=2027-01-01 to=2027-12-31"},
      {kToday,
       {"LOG", "/Flastyear", "/TLastYear"},
       "in=LOG min=1 from=2026-01-01 to=2026-12-31"},
      {kToday,
       {"LOG", "/from:lastmonth", "/to=yesterday"},
       "in=LOG min=1 from=2026-12-01 to=2027-01-01"},
      {kToday, {"LOG", "/to=-7"}, "in=LOG min=1 to=2026-12-26"},
      {kToday, {"LOG", "/F:today"}, "in=LOG min=1 from=2027-01-02"},
      {kToday, {"LOG", "/Fmonth:10-87"}, "in=LOG min=1 from=1987-10-01"},
      {leapDay, {"LOG", "/Tlastyear"}, "in=LOG min=1 to=2027-12-31"},
      {leapDay,
       {"LOG", "/Fmonth", "/Tmonth"},
       "in=LOG min=1 from=2028-02-01 to=2028-02-29"},
      {leapDay, {"LOG", "/F-366"}, "in=LOG min=1 from=2027-02-28"},
      {afterLeapDay,
       {"LOG", "/Fyesterday", "/Tlastmonth"},
       "in=LOG min=1 from=2028-02-29 to=2028-02-29"},
      {CalendarDate{1, 1, 1},
       {"LOG", "/Fyesterday"},
       "invalid date /Fyesterday"},
      {CalendarDate{1, 1, 1},
       {"LOG", "/Tlastmonth"},
       "invalid date /Tlastmonth"},
      {CalendarDate{1, 1, 1}, {"LOG", "/Tlastyear"}, "invalid date /Tlastyear"},
      {CalendarDate{1, 1, 1}, {"LOG", "/Ttoday"}, "in=LOG min=1 to=0001-01-01"},
      // Glued to letters, or with anything after it, it is no date.
      {kToday, {"LOG", "/Fromtoday"}, "invalid date /Fromtoday"},
      {kToday, {"LOG", "/from-30"}, "invalid date /from-30"},
      {kToday, {"LOG", "/Top-1"}, "invalid date /Top-1"},
      {kToday, {"LOG", "/Ftodayx"}, "invalid date /Ftodayx"},
      {kToday, {"LOG", "/Ftoday:"}, "invalid date /Ftoday:"},
      {kToday, {"LOG", "/F-12345"}, "invalid date /F-12345"},
      {kToday, {"LOG", "/F-"}, "invalid date /F-"},
      {kToday, {"LOG", "/F--1"}, "invalid date /F--1"},
      {kToday, {"LOG", "/F-1-"}, "invalid date /F-1-"},
      {kToday, {"LOG", "/from::today"}, "invalid date /from::today"},
      {kToday, {"LOG", "/F lastmonth"}, "invalid date /F lastmonth"},
      {kToday, {"LOG", "/Fnextmonth"}, "invalid date /Fnextmonth"},
      // A day the system cannot tell: no date counted from it reads, the
      // others read as ever.
      {std::nullopt, {"LOG", "/Ftoday"}, "invalid date /Ftoday"},
      {std::nullopt, {"LOG", "/to=-7"}, "invalid date /to=-7"},
      {std::nullopt, {"LOG", "/F10-87"}, "in=LOG min=1 from=1987-10-01"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.arguments) joined += a + " ";
    SCOPED_TRACE(joined + (c.today ? isoDate(*c.today) : "no day"));
    EXPECT_EQ(describe(parseCommandLine(c.arguments, c.today)), c.expected);
  }
}

}  // namespace
}  // namespace zolven
