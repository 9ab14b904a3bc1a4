// The usage text, kept byte for byte as it has always read, and the help
// of every option.
#include "run/usage_text.h"

namespace zolven {
namespace {

// Written with "  %s\n" each; the list ends at the empty text. "defualt" is
// misspelt on purpose: the usage text stays byte for byte as it has always
// read (golden cases usage-no-arguments and usage-only-options).
const char* const kUsage[] = {
    "\nUsage: ZOLVEN callerfile [outputfile] [/minimum#] [/G] [/D] [/N]\n",
    "Entries in [ ] are optional\n",
    "Outputfile is the file where you want the report placed.\n",
    "Minimum# is the minimum # of times a file must be downloaded to be",
    "included in the list of popular files (defualt is 1)\n",
    "/G creates ANSI graphic outputfile as well with 'G' appended to name.\n",
    "/D causes files to be read from \"download.txt\" type file format.\n",
    "/N Causes ZOLVEN to process several callerfiles, each followed by a",
    ("different digit (e.g. CALLER1, CALLER2, CALLER3, ...). Share "
     "Compatible.\n"),
    "If no outputfile is specified ZOLVEN will print to the screen.",
    "",
};

// The answer to --help, -h, /? and /help.
const char kHelp[] =
    R"(Usage: ZOLVEN callerfile [outputfile] [/minimum#] [/G] [/D] [/N] [/J] [/H]
                         [/Fdate] [/Tdate] [/Llength] [/U]
       ZOLVEN --help | -h | /? | /help
       ZOLVEN --version

Reads a board's caller log, or a "download.txt" type download list, and
writes the popular-file and statistics report. A caller log copied with LF
line ends, or with its trailing blanks trimmed, reads as the board wrote it.

  callerfile    the caller log to read; - reads standard input
  outputfile    the file the report replaces once it is complete; without
                it the report goes to standard output
  /minimum#     list only the files downloaded at least # times (default 1;
                /0 lists every file)
  /G            also the ANSI graphic report, in outputfile with 'G'
                appended to its name (only with an outputfile)
  /D            read a "download.txt" type download list
  /N            read the series callerfile1, callerfile2, ... callerfile9,
                up to the first missing one; the tallies add up
  /J            the report as JSON instead of plain text
  /H            the report as a web page (HTML) instead of plain text
  /Fdate        count only the transfers of date and later
  /Tdate        count only the transfers of date and earlier
  /Llength      list only the files downloaded at least as often as the
                length-th most downloaded one (/L20: the top 20, and the
                files tied with the 20th); /list:20 and /limit=20 read too
  /U            also list the files uploaded, each once, after the
                downloaded ones (JSON and the web page always list them)
  --help, -h, /?, /help  this help
  --version     the version

A date is M-D-YY, M-D-YYYY or YYYY-M-D, or a month M-YY, M-YYYY or YYYY-M
(its first day for /F, its last for /T); years 80 to 99 are 1980 to 1999,
00 to 79 are 2000 to 2079. Slashes may stand for the hyphens: /F12/01/26,
/T12/31/2026. /from:10-01-87 and /to=1987/10/31 read too. A date may count
from today: today, yesterday, -N (N days ago), month, lastmonth, year,
lastyear (/Flastmonth /Tlastmonth, /from:-30). A period in which no
transfer was counted says so. Options may stand anywhere, in either case.
A path such as /F12/01/26 is read as a date: name such a file with // in
front (//F12/01/26), or by a path relative to where you are (./).

Examples:
  ZOLVEN CALLER                     the report on the screen
  ZOLVEN CALLER REPORT.TXT /G /3    REPORT.TXT and REPORT.TXTG, the files
                                    downloaded 3 times or more
  ZOLVEN CALLER /N /F10-87 /T12-87 /J  October to December 1987 of CALLER1
                                    to CALLER9, as JSON
  ZOLVEN C:\PCB\CALLER C:\PCB\GEN\BLT3 /G /Flastmonth /Tlastmonth /L20 /U
                                    the nightly bulletin: last month's top
                                    20 and its uploads, BLT3 and BLT3G
)";

}  // namespace

void writeUsage(std::FILE* console) {
  for (const char* const* text = kUsage; **text != '\0'; ++text) {
    std::fprintf(console, "  %s\n", *text);
  }
}

void writeHelp(std::FILE* out) { std::fputs(kHelp, out); }

}  // namespace zolven
