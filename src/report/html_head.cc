// The web page's head, style sheet and banner: the graphic report's palette
// in a light and a dark scheme, for a phone, a desktop and print.
#include "report/html_head.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "report/report_format.h"
#include "tally/period.h"

namespace zolven {
namespace {

// The page's head: the policy lets in nothing but the inline style, so a
// published page fetches nothing and runs nothing. The palette is the
// graphic report's: the frame bold yellow on blue, titles white, figures
// yellow, dates green.
const char kHead[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
    "'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action "
    "'none'\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, "
    "initial-scale=1\">\n"
    "<meta name=\"color-scheme\" content=\"light dark\">\n";

// The title and the description name what the page covers, so that a
// board's pages of different months tell apart in a browser's tabs and in
// a search engine's list.
const char kTitleOpen[] = "<title>Popular files ";
// With the board's name first: "The Tool Shop: popular files ...".
const char kBoardTitleOpen[] = "<title>";
const char kBoardTitleGap[] = ": popular files ";
const char kTitleClose[] = "</title>\n";
const char kDescriptionOpen[] = "<meta name=\"description\" content=\"";
const char kDescriptionClose[] = ".\">\n";
const char kCallerLogDescription[] =
    "Downloads and uploads of a bulletin board counted from its caller log";
const char kDownloadListDescription[] =
    "Downloads of a bulletin board counted from its download list";
const char kDescriptionTail[] =
    ": the most downloaded files, the transfer statistics and the protocols";

const char kStyle[] =
    "<style>\n"
    ":root{--page:#f4f5fb;--ink:#15152b;--rule:#c9cce3;--bar:#0000aa;"
    "--frame:#0000aa;--yellow:#ffff55;--green:#55ff55;--white:#fff;"
    "--mono:ui-monospace,\"DejaVu Sans Mono\",Menlo,Consolas,monospace}\n"
    "@media (prefers-color-scheme:dark){:root{--page:#05050f;"
    "--ink:#e6e6ee;--rule:#2c2c52;--bar:#ffff55}}\n"
    "*{box-sizing:border-box}\n"
    "body{margin:0 auto;max-width:60rem;padding:.75rem;"
    "background:var(--page);color:var(--ink);"
    "font:1rem/1.45 system-ui,sans-serif}\n"
    "header,.figures{background:var(--frame);color:var(--white);"
    "border:6px double var(--yellow);padding:.75rem 1rem;"
    "margin:0 0 1.25rem}\n"
    "header{font-family:var(--mono)}\n"
    ".logo{margin:0 0 .5rem;color:var(--yellow);overflow:hidden;"
    "font:bold clamp(.8rem,3.9vw,1.3rem)/1.17 var(--mono)}\n"
    "h1,h2,caption{font-family:var(--mono);font-weight:bold}\n"
    "h1{margin:0;font-size:1.25rem}\n"
    "header p{margin:.25rem 0 0}\n"
    "h2{font-size:1.1rem;margin:1.5rem 0 .5rem;padding-bottom:.2rem;"
    "border-bottom:4px double var(--bar)}\n"
    ".figures h2{margin-top:0;color:var(--yellow);"
    "border-color:var(--yellow)}\n"
    ".figures p{margin:.4rem 0}\n"
    ".figure{color:var(--yellow);font-weight:bold}\n"
    ".board{color:var(--yellow);font-weight:bold}\n"
    ".date{color:var(--green);font-weight:bold;white-space:nowrap}\n"
    "table{border-collapse:collapse;width:100%;margin:.25rem 0 1rem;"
    "font-variant-numeric:tabular-nums}\n"
    "caption{text-align:left;padding:.25rem 0}\n"
    "th,td{padding:.2rem .5rem;text-align:left;vertical-align:middle;"
    "border-bottom:1px solid var(--rule)}\n"
    "thead th{border-bottom:2px solid var(--bar);vertical-align:bottom}\n"
    ".figures th,.figures td{border-color:#5555ff}\n"
    ".figures td{color:var(--yellow);font-weight:bold}\n"
    "td,thead th+th{text-align:right}\n"
    "td[colspan]{text-align:left}\n"
    ".transfers{width:auto;min-width:60%}\n"
    ".files th:first-child{text-align:right;width:4em}\n"
    ".files :is(td,th):nth-child(2){text-align:left;"
    "font-family:var(--mono);overflow-wrap:anywhere}\n"
    ".files td:nth-child(2){min-width:calc(12ch + .6rem)}\n"
    ".bars th:last-child{width:40%}\n"
    ".bars td[style]::before,.bars tbody[style] td:last-child::before{"
    "content:\"\";display:block;height:.9em;width:max(2px,var(--w));"
    "background:var(--bar)}\n"
    ".protocols,.months{max-width:40rem}\n"
    ".months tbody th{white-space:nowrap}\n"
    ".uploads{max-width:40rem}\n"
    ".uploads :is(td,th):first-child{text-align:left;"
    "font-family:var(--mono);overflow-wrap:anywhere}\n"
    ".hidden{position:absolute;width:1px;height:1px;overflow:hidden;"
    "clip-path:inset(50%);white-space:nowrap}\n"
    "@media (max-width:30rem){body{padding:.5rem}"
    "header,.figures{border-width:4px;padding:.5rem .6rem}"
    "th,td{padding:.2rem .3rem}.bars th:last-child{width:25%}}\n"
    "@media print{:root{--page:#fff;--ink:#000;--rule:#999;--bar:#0000aa}"
    "body{max-width:none;padding:0}"
    "header,.figures,.bars td:last-child::before{"
    "print-color-adjust:exact;-webkit-print-color-adjust:exact}"
    "tr{break-inside:avoid}}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";

// The banner: the logo, which the title repeats in words, and the plain
// report's three lines.
const char kBannerOpen[] =
    "<header>\n<pre class=\"logo\" aria-hidden=\"true\">";
const char kBannerRowEnd[] = "\n";
const char kBannerClose[] =
    "</pre>\n"
    "<h1>Popular File and Statistics Report</h1>\n";
const char kBoardOpen[] = "<p class=\"board\">";
const char kBoardClose[] = "</p>\n";
const char kBannerEnd[] =
    "<p>Version 2.4 - October 19, 1987<br>A Corvane BBS Utility</p>\n"
    "</header>\n"
    "<main>\n";

// The foot: when the page was made, the run's local time in ISO form.
const char kMadeFormat[] =
    "</main>\n<footer>\n<p>Made on %04d-%02d-%02d at %02d:%02d</p>\n"
    "</footer>\n";
const char kMainEnd[] = "</main>\n";
const char kEnd[] = "</body>\n</html>\n";

// A date the log wrote as a calendar date, when it reads as one.
std::optional<CalendarDate> spanDate(const unsigned char (&date)[9]) {
  return readRecordDate(date, std::strlen(dateText(date)));
}

// What the page covers, in ISO dates: the period of /F and /T when one is
// given, else the span of a caller log's dates when both read as dates;
// empty when neither is known.
std::string coverage(const TallyStore& store) {
  const ReportPeriod& period = store.period;
  if (period.from && period.to) {
    return isoDate(*period.from) + " to " + isoDate(*period.to);
  }
  if (period.from) return "from " + isoDate(*period.from);
  if (period.to) return "up to " + isoDate(*period.to);
  if (reportsTotalsOnly(store)) return {};
  const std::optional<CalendarDate> first = spanDate(store.dates.firstDate);
  const std::optional<CalendarDate> last = spanDate(store.dates.lastDate);
  if (!first || !last) return {};
  return isoDate(*first) + " to " + isoDate(*last);
}

// The board's name, code page 437, as HTML text.
void boardText(HtmlText& page, const std::string& name) {
  page.text(reinterpret_cast<const unsigned char*>(name.data()), name.size());
}

}  // namespace

void writeHtmlHead(HtmlText& page, const TallyStore& store,
                   const ReportChoice& choice) {
  const std::string covered = coverage(store);
  const bool downloadList = reportsTotalsOnly(store);
  page.puts(kHead);
  if (choice.boardName) {
    page.puts(kBoardTitleOpen);
    boardText(page, *choice.boardName);
    page.puts(kBoardTitleGap);
  } else {
    page.puts(kTitleOpen);
  }
  if (!covered.empty()) {
    page.puts(covered);
  } else {
    page.puts(downloadList ? "of a download list" : "of a caller log");
  }
  page.puts(kTitleClose);
  page.puts(kDescriptionOpen);
  page.puts(downloadList ? kDownloadListDescription : kCallerLogDescription);
  if (!covered.empty()) {
    page.puts(", ");
    page.puts(covered);
  }
  page.puts(kDescriptionTail);
  page.puts(kDescriptionClose);
  page.puts(kStyle);
  page.puts(kBannerOpen);
  for (int k = 0; k < 3; ++k) {
    page.text(reinterpret_cast<const unsigned char*>(kBannerLogo[k]),
              kBannerLogoWidth);
    if (k < 2) page.puts(kBannerRowEnd);
  }
  page.puts(kBannerClose);
  if (choice.boardName) {
    page.puts(kBoardOpen);
    boardText(page, *choice.boardName);
    page.puts(kBoardClose);
  }
  page.puts(kBannerEnd);
}

void writeHtmlEnd(HtmlText& page, const ReportChoice& choice) {
  if (const std::optional<MadeAt>& made = choice.madeAt) {
    char foot[sizeof kMadeFormat + 64];
    std::snprintf(foot, sizeof foot, kMadeFormat, static_cast<int>(made->year),
                  static_cast<int>(made->month), static_cast<int>(made->day),
                  static_cast<int>(made->hour), static_cast<int>(made->minute));
    page.puts(foot);
  } else {
    page.puts(kMainEnd);
  }
  page.puts(kEnd);
}

}  // namespace zolven
