// The usage text, kept byte for byte as it has always read, and the help,
// whose options are made from the option table.
#include "run/usage_text.h"

#include <cstring>
#include <string>

#include "run/option_table.h"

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

// The help's lines are at most this wide; an option's text begins in the
// column after its form's.
constexpr size_t kHelpWidth = 76;
constexpr size_t kFormColumns = 16;
constexpr size_t kSynopsisIndent = 25;

// The help before the options: what the program reads and writes, and its
// two file names.
const char kHelpIntro[] =
    R"(       ZOLVEN --help | -h | /? | /help
       ZOLVEN --version

Reads a board's caller log, or a "download.txt" type download list, and
writes the popular-file and statistics report. A caller log copied with LF
line ends, or with its trailing blanks trimmed, reads as the board wrote it.

  callerfile    the caller log to read; - reads standard input
  outputfile    the file the report replaces once it is complete; without
                it the report goes to standard output
)";

// The help after the options: the forms of a date, examples.
const char kHelpEnd[] =
    R"(
A date is M-D-YY, M-D-YYYY or YYYY-M-D, or a month M-YY, M-YYYY or YYYY-M
(its first day for /F, its last for /T); years 80 to 99 are 1980 to 1999,
00 to 79 are 2000 to 2079. Slashes may stand for the hyphens: /F12/01/26,
/T12/31/2026. /from:10-01-87 and /to=1987/10/31 read too. A date may count
from today: today, yesterday, -N (N days ago), month, lastmonth, year,
lastyear (/Flastmonth /Tlastmonth, /from:-30). A period in which no
transfer was counted says so. Options may stand anywhere, in either case.
A path such as /F12/01/26 is read as a date: name such a file with // in
front (//F12/01/26), or by a path relative to where you are (./).
Options in their short forms may be glued: /G/U, /L20/U, /5/G,
/Flastmonth/Tlastmonth. An argument that begins with - is no option: name
such a file ./-G. A third file name ends the run.

Examples:
  ZOLVEN CALLER                     the report on the screen
  ZOLVEN CALLER REPORT.TXT /G /3    REPORT.TXT and REPORT.TXTG, the files
                                    downloaded 3 times or more
  ZOLVEN CALLER /N /F10-87 /T12-87 /J  October to December 1987 of CALLER1
                                    to CALLER9, as JSON
  ZOLVEN C:\PCB\CALLER C:\PCB\GEN\BLT3 /G /Flastmonth /Tlastmonth /L20 /U
                                    the nightly bulletin: last month's top
                                    20 and its uploads, BLT3 and BLT3G

The nightly job as a line of crontab(5), quiet, so that cron mails only a
warning or an error (cron starts it in the home directory):
  0 4 * * * zolven bbs/CALLER bbs/BLT3 /G /Q /K /L20 /Flastmonth/Tlastmonth
)";

// Writes the words of `text` from `column` on, a line at most kHelpWidth
// wide, each further line indented to `indent`.
void writeWrapped(std::FILE* out, const std::string& text, size_t column,
                  size_t indent) {
  size_t at = 0;
  bool first = true;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const size_t length = end - at;
    if (!first && column + 1 + length > kHelpWidth) {
      std::fprintf(out, "\n%*s", static_cast<int>(indent), "");
      column = indent;
      first = true;
    }
    if (!first) {
      std::fputc(' ', out);
      ++column;
    }
    std::fwrite(text.data() + at, 1, length, out);
    column += length;
    first = false;
    at = end + 1;
  }
  std::fputc('\n', out);
}

// The first line of the help: every slash option of the table in brackets.
void writeSynopsis(std::FILE* out) {
  std::string options;
  for (const OptionRow& row : optionTable()) {
    if (row.key == '\0' || row.value == OptionValue::Help) continue;
    options += std::string(options.empty() ? "[" : " [") + row.form + "]";
  }
  const char* const start = "Usage: ZOLVEN callerfile [outputfile] ";
  std::fputs(start, out);
  writeWrapped(out, options, std::strlen(start), kSynopsisIndent);
}

// An option's lines: its form, then its text from the column after the
// forms, or two blanks after a form too wide for that.
void writeOptionHelp(std::FILE* out, const OptionRow& row) {
  const size_t formEnd = 2 + std::strlen(row.form);
  const size_t column =
      formEnd + 2 <= kFormColumns ? kFormColumns : formEnd + 2;
  std::fprintf(out, "  %-*s", static_cast<int>(column - 2), row.form);
  writeWrapped(out, row.help, column, kFormColumns);
}

}  // namespace

void writeUsage(std::FILE* console) {
  for (const char* const* text = kUsage; **text != '\0'; ++text) {
    std::fprintf(console, "  %s\n", *text);
  }
}

void writeHelp(std::FILE* out) {
  writeSynopsis(out);
  std::fputs(kHelpIntro, out);
  for (const OptionRow& row : optionTable()) writeOptionHelp(out, row);
  std::fputs(kHelpEnd, out);
}

}  // namespace zolven
