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
  text += " min=" + std::to_string(o.minimumCount);
  if (o.graphicReport) text += " G";
  if (o.downloadList) text += " D";
  if (o.numberedSeries) text += " N";
  if (o.jsonReport) text += " J";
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
