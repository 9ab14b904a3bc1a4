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
  return text;
}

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
      {{"LOG", "/x", "/q"}, "unknown /x"},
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
      // A slash inside makes a path; an end before the start is the run's
      // to refuse.
      {{"LOG", "/F10/01/87"}, "in=LOG out=/F10/01/87 min=1"},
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
      {{"LOG", "/Fx", "/q"}, "invalid date /Fx"},
      {{"LOG", "/q", "/Fx"}, "unknown /q"},
      {{"LOG", "/Fx", "/?"}, "help"},
      {{"/Fx", "--help"}, "help"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.arguments) joined += a + " ";
    SCOPED_TRACE(joined);
    EXPECT_EQ(describe(parseCommandLine(c.arguments)), c.expected);
  }
}

}  // namespace
}  // namespace zolven
