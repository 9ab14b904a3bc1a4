// The rows of every option. The parser, the help and the manual's test are
// all made from them, so that a new option is one row here.
#include "run/option_table.h"

#include <array>

namespace zolven {
namespace {

// Holds one constant row per option and looks rows up by the character after the slash. The order
// of the rows is the order in which callers of optionTable() meet them, while findOption() depends
// on the keys alone: letters stand here in lower case, and '0' serves for all ten digits. Only
// Switch rows carry a function in `set`; the others hold nullptr, so `value` must be looked at
// before `set` is called. The array's size is written out: a row too many does not compile, but a
// size larger than the rows leaves empty ones at the end, with key '\0' and null texts.
const std::array<OptionRow, 17> kOptions = {{
    {'0', OptionValue::Count, nullptr, "/minimum#",
     "list only the files downloaded at least # times (default 1; /0 lists "
     "every file)"},
    {'g', OptionValue::Switch,
     [](RunOptions& options) { options.graphicReport = true; }, "/G",
     "also the ANSI graphic report, in outputfile with 'G' appended to its "
     "name (only with an outputfile)"},
    {'d', OptionValue::Switch,
     [](RunOptions& options) { options.downloadList = true; }, "/D",
     "read a \"download.txt\" type download list"},
    {'n', OptionValue::Switch,
     [](RunOptions& options) { options.numberedSeries = true; }, "/N",
     "read the series callerfile1, callerfile2, ... callerfile9, up to the "
     "first missing one; the tallies add up"},
    {'j', OptionValue::Switch,
     [](RunOptions& options) { options.jsonReport = true; }, "/J",
     "the report as JSON instead of plain text"},
    {'h', OptionValue::Switch,
     [](RunOptions& options) { options.htmlReport = true; }, "/H",
     "the report as a web page (HTML) instead of plain text"},
    {'f', OptionValue::Date, nullptr, "/Fdate",
     "count only the transfers of date and later"},
    {'t', OptionValue::Date, nullptr, "/Tdate",
     "count only the transfers of date and earlier"},
    {'l', OptionValue::ListLength, nullptr, "/Llength",
     "list only the files downloaded at least as often as the length-th most "
     "downloaded one (/L20: the top 20, and the files tied with the 20th); "
     "/list:20 and /limit=20 read too"},
    {'u', OptionValue::Switch,
     [](RunOptions& options) { options.lists.uploadList = true; }, "/U",
     "also list the files uploaded, each once, after the downloaded ones "
     "(JSON and the web page always list them)"},
    {'c', OptionValue::Switch,
     [](RunOptions& options) { options.callerReport = true; }, "/C",
     "also the callers' bulletin: top callers, downloaders and uploaders, "
     "calls by hour, weekday and speed"},
    {'q', OptionValue::Switch,
     [](RunOptions& options) { options.quiet = true; }, "/Q",
     "quiet: nothing on standard error but the warnings and errors, each on "
     "a line of its own (for a nightly job: see below)"},
    {'k', OptionValue::Switch,
     [](RunOptions& options) { options.compact = true; }, "/K",
     "compact: the plain and graphic file list as a numbered ranking in "
     "two columns, ties sharing a rank (/K /L20: the statistics and a top "
     "20 on one screen)"},
    {'b', OptionValue::BoardName, nullptr, "/Bname",
     "the board's name, in the reports' heading, the page's title and the "
     "JSON, 1 to 60 bytes (\"/BThe Tool Shop\"); after /B: or /B= it may "
     "hold a slash"},
    {'x', OptionValue::FileName, nullptr, "/Xfile",
     "leave the files named in file (one name a line) out of the "
     "file list, not out of the totals; after /X: or /X= it may hold a "
     "slash (/X:/etc/zolven/notops.txt); may be given more than once"},
    {'?', OptionValue::Help, nullptr, "--help, -h, /?, /help", "this help"},
    {'\0', OptionValue::Version, nullptr, "--version", "the version"},
}};

}  // namespace

// The span views the static array without copying it, so it and the row pointers of findOption()
// stay valid after the call.
std::span<const OptionRow> optionTable() { return kOptions; }

const OptionRow* findOption(unsigned char key) {
  // A bare "/" has no key character. Without this test, 0 would match the --version row, whose key
  // is '\0' because it has no slash form.
  if (key == '\0') return nullptr;
  // Folds ASCII letters only, whatever the locale: 'L' (76) becomes 76 - 65 + 97 = 108, 'l'.
  if (key >= 'A' && key <= 'Z')
    key = static_cast<unsigned char>(key - 'A' + 'a');
  // "/7" finds the '0' row; the digit is lost here, so the count must be read from the argument
  // itself.
  if (key >= '0' && key <= '9') key = '0';
  for (const OptionRow& row : kOptions) {
    // Keys must be unique, since the first match wins and would hide a later row.
    if (static_cast<unsigned char>(row.key) == key) return &row;
  }
  return nullptr;
}

}  // namespace zolven
