// The web page: one HTML file with its style inline and nothing fetched,
// the plain report's statistics, protocol shares, months and file list.
#include "report/html_report.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "report/code_page_437.h"
#include "report/file_list.h"
#include "report/number_text.h"
#include "report/report_format.h"

namespace zolven {
namespace {

// What one byte becomes in the page's text: a character reference for the
// five bytes that HTML gives a meaning, else its screen character in UTF-8.
struct HtmlPiece {
  char bytes[6] = {};  // "&quot;" is the longest
  unsigned char length = 0;
};

constexpr HtmlPiece pieceOf(unsigned char byte) {
  HtmlPiece piece;
  std::string_view reference;
  switch (byte) {
    case '&':
      reference = "&amp;";
      break;
    case '<':
      reference = "&lt;";
      break;
    case '>':
      reference = "&gt;";
      break;
    case '"':
      reference = "&quot;";
      break;
    case '\'':
      reference = "&#39;";
      break;
    default: {
      const Utf8Character character = utf8Of(kScreenCharacters[byte]);
      for (unsigned char i = 0; i < character.length; ++i) {
        piece.bytes[i] = character.bytes[i];
      }
      piece.length = character.length;
      return piece;
    }
  }
  for (size_t i = 0; i < reference.size(); ++i) piece.bytes[i] = reference[i];
  piece.length = static_cast<unsigned char>(reference.size());
  return piece;
}

constexpr std::array<HtmlPiece, 256> makePieces() {
  std::array<HtmlPiece, 256> pieces{};
  for (int byte = 0; byte < 256; ++byte) {
    pieces[static_cast<size_t>(byte)] =
        pieceOf(static_cast<unsigned char>(byte));
  }
  return pieces;
}

constexpr std::array<HtmlPiece, 256> kPieces = makePieces();

// Which bytes stand for themselves in the page's text: the test of every
// byte of every name.
constexpr std::array<bool, 256> makePlainBytes() {
  std::array<bool, 256> plain{};
  for (size_t byte = 0; byte < 256; ++byte) {
    plain[byte] = kPieces[byte].length == 1 &&
                  kPieces[byte].bytes[0] == static_cast<char>(byte);
  }
  return plain;
}

constexpr std::array<bool, 256> kPlainBytes = makePlainBytes();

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
    "<meta name=\"color-scheme\" content=\"light dark\">\n"
    "<title>Popular File and Statistics Report</title>\n"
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
    ".date{color:var(--green);font-weight:bold}\n"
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
    ".protocols{max-width:40rem}\n"
    ".files th:first-child{text-align:right;width:4em}\n"
    ".files :is(td,th):nth-child(2){text-align:left;"
    "font-family:var(--mono);overflow-wrap:anywhere}\n"
    ".files td:nth-child(2){min-width:calc(12ch + .6rem)}\n"
    ".bars th:last-child{width:40%}\n"
    ".bars td:last-child:not([colspan])::before{content:\"\";"
    "display:block;height:.9em;width:var(--w);background:var(--bar)}\n"
    ".wide{overflow-x:auto;position:relative}\n"
    ".months tbody th{white-space:nowrap}\n"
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
    "<h1>Popular File and Statistics Report</h1>\n"
    "<p>Version 2.4 - October 19, 1987<br>A Corvane BBS Utility</p>\n"
    "</header>\n"
    "<main>\n";

// The statistics, in the frame's colours.
const char kStatisticsOpen[] =
    "<section class=\"figures\" aria-labelledby=\"statistics\">\n"
    "<h2 id=\"statistics\">Statistics</h2>\n";
const char kDatesLead[] = "<p>Statistics from ";
const char kDateOpen[] = "<span class=\"date\">";
const char kDateClose[] = "</span>";
const char kDatesBetween[] = " to ";
const char kNoDate[] = "\u2014";  // no character of code page 437
const char kParagraphEnd[] = "</p>\n";
const char kPeriodLead[] = "<p>Period: ";
const char kCalendarDateFormat[] = "%04d-%02d-%02d";  // ISO, as /F and /T
const char kPeriodFrom[] = "from ";
const char kPeriodUpTo[] = "up to ";
const char kUndatedLead[] =
    "<p>Transfers without a date, not counted: <span class=\"figure\">";
const char kTransfersOpen[] =
    "<table class=\"transfers\">\n"
    "<thead><tr><th scope=\"col\">Transfers</th><th scope=\"col\">Downloads"
    "</th><th scope=\"col\">Uploads</th></tr></thead>\n"
    "<tbody>\n";
const char kAttemptedLead[] = "<tr><th scope=\"row\">Attempted</th><td>";
const char kSuccessfulLead[] = "<tr><th scope=\"row\">Successful</th><td>";
const char kSuccessLead[] = "<tr><th scope=\"row\">Success</th><td>";
const char kCellBetween[] = "</td><td>";
const char kPercentBetween[] = "%</td><td>";
const char kRowEnd[] = "</td></tr>\n";
const char kPercentRowEnd[] = "%</td></tr>\n";
const char kRowHeadEnd[] = "</th><td>";
const char kTableEnd[] = "</tbody>\n</table>\n";
const char kTotalLead[] =
    "<p>Total # of Downloads: <span class=\"figure\" id=\"total\">";
const char kDistinctLead[] =
    "<p>Total unique files downloaded: <span class=\"figure\" "
    "id=\"distinct\">";
const char kRatioLead[] =
    "<p>Download to upload ratio: <span class=\"figure\" id=\"ratio\">";
const char kRatioEnd[] = " to 1</span></p>\n";
const char kNoUploads[] = "<p id=\"ratio\">No files uploaded!</p>\n";
const char kFigureEnd[] = "</span></p>\n";
const char kSectionEnd[] = "</section>\n";

// The protocol shares: letter, count and percentage as text, then the bar.
const char kProtocolsOpen[] =
    "<section aria-labelledby=\"protocols\">\n"
    "<h2 id=\"protocols\">Protocols</h2>\n";
const char* const kProtocolTableOpen[2] = {
    "<table class=\"protocols bars\" id=\"download-protocols\">\n"
    "<caption>Download protocol</caption>\n",
    "<table class=\"protocols bars\" id=\"upload-protocols\">\n"
    "<caption>Upload protocol</caption>\n",
};
const char kProtocolHead[] =
    "<thead><tr><th scope=\"col\">Letter</th><th scope=\"col\">Transfers</th>"
    "<th scope=\"col\">Share</th><th scope=\"col\"><span class=\"hidden\">"
    "Bar</span></th></tr></thead>\n"
    "<tbody>\n";
const char kProtocolRowLead[] = "<tr><th scope=\"row\">";
// A bar is an empty cell that the style fills to the width --w.
const char kBarCellLead[] = "%</td><td style=\"--w:";
const char kBarCellEnd[] = "%\"></td></tr>\n";
const char kNoProtocols[] =
    "<tr><td colspan=\"4\">No transfer named a protocol.</td></tr>\n";

// The month history: successful downloads as bars beside the counts.
const char kMonthsOpen[] =
    "<section aria-labelledby=\"months\">\n"
    "<h2 id=\"months\">Activity by month</h2>\n"
    "<div class=\"wide\">\n"
    "<table class=\"months bars\" id=\"month-table\">\n"
    "<caption>Successful downloads per month</caption>\n";
const char kCallerMonthsHead[] =
    "<thead><tr><th scope=\"col\">Month</th><th scope=\"col\">Downloads "
    "attempted</th><th scope=\"col\">Downloads successful</th><th "
    "scope=\"col\">Uploads attempted</th><th scope=\"col\">Uploads "
    "successful</th><th scope=\"col\"><span class=\"hidden\">Bar</span></th>"
    "</tr></thead>\n"
    "<tbody>\n";
const char kListMonthsHead[] =
    "<thead><tr><th scope=\"col\">Month</th><th scope=\"col\">Downloads</th>"
    "<th scope=\"col\"><span class=\"hidden\">Bar</span></th></tr></thead>\n"
    "<tbody>\n";
const char kMonthRowLead[] = "<tr><th scope=\"row\">";
const char kMonthFormat[] = "%04d-%02d";
const char kMonthsEnd[] = "</tbody>\n</table>\n</div>\n</section>\n";

// The popular files: rank (equal counts share one), name, count, bar.
const char kFilesOpen[] =
    "<section aria-labelledby=\"files\">\n"
    "<h2 id=\"files\">Popular files</h2>\n";
const char kMinimumLead[] = "<p>Files downloaded at least ";
const char kMinimumEnd[] = " times.</p>\n";
// A list may hold millions of files, so each count's files form a group
// (a tbody) that gives their bars' width once, and a file's row leaves out
// the end tags that HTML makes optional.
const char kFileTableOpen[] =
    "<table class=\"files bars\" id=\"file-table\">\n"
    "<thead><tr><th scope=\"col\">Rank</th><th scope=\"col\">File</th>"
    "<th scope=\"col\">Downloads</th><th scope=\"col\"><span "
    "class=\"hidden\">Bar</span></th></tr></thead>\n";
const char kGroupEnd[] = "</tbody>\n";
const char kGroupLead[] = "<tbody style=\"--w:";
const char kGroupOpenEnd[] = "%\">\n";
const char kFileRowLead[] = "<tr><td>";
const char kFileCellLead[] = "<td>";
const char kFileRowEnd[] = "<td>\n";
const char kBarLead[] = "</td><td style=\"--w:";
const char kNoFiles[] = "<p>No files to list.</p>\n";

const char kClosing[] = "</section>\n</main>\n</body>\n</html>\n";

template <typename Integer>
void appendNumber(std::string& out, Integer value) {
  char digits[24];
  const std::to_chars_result end =
      std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end.ptr);
}

// The page gathers here and goes to the stream, as it stands, when full.
class PageText {
 public:
  explicit PageText(ReportStream& stream) : stream_(stream) {}
  PageText(const PageText&) = delete;
  PageText& operator=(const PageText&) = delete;
  ~PageText() { flush(); }

  void puts(std::string_view text) {
    if (text.size() > sizeof bytes_ - used_) {
      flush();
      if (text.size() > sizeof bytes_) {
        streamWriteRaw(stream_, text.data(), text.size());
        return;
      }
    }
    std::memcpy(bytes_ + used_, text.data(), text.size());
    used_ += text.size();
  }

  // Code page 437 bytes as text; a run of plain bytes goes in whole.
  void text(const unsigned char* bytes, size_t length) {
    size_t plain = 0;
    for (size_t i = 0; i < length; ++i) {
      if (kPlainBytes[bytes[i]]) continue;
      puts(std::string_view(reinterpret_cast<const char*>(bytes) + plain,
                            i - plain));
      const HtmlPiece& piece = kPieces[bytes[i]];
      puts(std::string_view(piece.bytes, piece.length));
      plain = i + 1;
    }
    puts(std::string_view(reinterpret_cast<const char*>(bytes) + plain,
                          length - plain));
  }

  template <typename Integer>
  void number(Integer value) {
    char digits[24];
    const std::to_chars_result end =
        std::to_chars(digits, digits + sizeof digits, value);
    puts(std::string_view(digits, static_cast<size_t>(end.ptr - digits)));
  }

  void flush() {
    streamWriteRaw(stream_, bytes_, used_);
    used_ = 0;
  }

 private:
  ReportStream& stream_;
  char bytes_[8192];
  size_t used_ = 0;
};

// The width of a bar, in whole percent of the longest, halves rounded up.
int barPercent(double value, double longest) {
  if (!(value > 0) || !(longest > 0)) return 0;
  const double percent = std::floor(value * 100.0 / longest + 0.5);
  return percent >= 100 ? 100 : static_cast<int>(percent);
}

void writeBanner(PageText& page) {
  page.puts(kBannerOpen);
  for (int k = 0; k < 3; ++k) {
    page.text(reinterpret_cast<const unsigned char*>(kBannerLogo[k]),
              kBannerLogoWidth);
    if (k < 2) page.puts(kBannerRowEnd);
  }
  page.puts(kBannerClose);
}

void writeDate(PageText& page, const unsigned char (&date)[9]) {
  const char* const text = dateText(date);
  const size_t length = std::strlen(text);
  page.puts(kDateOpen);
  if (length == 0) {
    page.puts(kNoDate);
  } else {
    page.text(date, length);
  }
  page.puts(kDateClose);
}

// A calendar date as ISO text, YYYY-MM-DD.
void writeCalendarDate(PageText& page, const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, kCalendarDateFormat,
                static_cast<int>(date.year), static_cast<int>(date.month),
                static_cast<int>(date.day));
  page.puts(kDateOpen);
  page.puts(text);
  page.puts(kDateClose);
}

// The period of /F and /T when either is given, and the transfers it
// could not place.
void writePeriod(PageText& page, const TallyStore& store) {
  const ReportPeriod& period = store.period;
  if (!period.from && !period.to) return;
  page.puts(kPeriodLead);
  if (period.from && period.to) {
    writeCalendarDate(page, *period.from);
    page.puts(kDatesBetween);
    writeCalendarDate(page, *period.to);
  } else if (period.from) {
    page.puts(kPeriodFrom);
    writeCalendarDate(page, *period.from);
  } else {
    page.puts(kPeriodUpTo);
    writeCalendarDate(page, *period.to);
  }
  page.puts(kParagraphEnd);
  if (store.undatedTransfers != 0) {
    page.puts(kUndatedLead);
    page.number(store.undatedTransfers);
    page.puts(kFigureEnd);
  }
}

void writeCallerLogFigures(PageText& page, const TallyStore& store) {
  const TransferCounts& t = store.transfers;
  page.puts(kDatesLead);
  writeDate(page, store.dates.firstDate);
  page.puts(kDatesBetween);
  writeDate(page, store.dates.lastDate);
  page.puts(kParagraphEnd);
  writePeriod(page, store);
  page.puts(kTransfersOpen);
  page.puts(kAttemptedLead);
  page.number(t.downloadsAttempted);
  page.puts(kCellBetween);
  page.number(t.uploadsAttempted);
  page.puts(kRowEnd);
  page.puts(kSuccessfulLead);
  page.number(t.downloadsSuccessful);
  page.puts(kCellBetween);
  page.number(t.uploadsSuccessful);
  page.puts(kRowEnd);
  page.puts(kSuccessLead);
  page.puts(successText(t.downloadsSuccessful, t.downloadsAttempted));
  page.puts(kPercentBetween);
  page.puts(successText(t.uploadsSuccessful, t.uploadsAttempted));
  page.puts(kPercentRowEnd);
  page.puts(kTableEnd);
  page.puts(kDistinctLead);
  page.number(entryCount(store));
  page.puts(kFigureEnd);
  if (t.uploadsSuccessful == 0) {
    page.puts(kNoUploads);
  } else {
    page.puts(kRatioLead);
    page.puts(ratioText(t));
    page.puts(kRatioEnd);
  }
}

// A download list knows no dates, outcomes or uploads: its total only.
void writeDownloadListFigures(PageText& page, const TallyStore& store) {
  writePeriod(page, store);
  page.puts(kTotalLead);
  page.number(store.transfers.downloadsSuccessful);
  page.puts(kFigureEnd);
  page.puts(kDistinctLead);
  page.number(entryCount(store));
  page.puts(kFigureEnd);
}

// One direction's letters with a count, in letter order, each with the
// plain report's share of the direction's successful transfers.
void writeProtocolTable(PageText& page, const TallyStore& store,
                        Direction direction) {
  const int row = static_cast<int>(direction);
  const uint64_t base = direction == Direction::Download
                            ? store.transfers.downloadsSuccessful
                            : store.transfers.uploadsSuccessful;
  page.puts(kProtocolTableOpen[row]);
  page.puts(kProtocolHead);
  bool any = false;
  for (int letter = 0; letter < kProtocolLetters; ++letter) {
    const uint64_t cell = store.protocols[row][letter];
    if (cell == 0) continue;
    any = true;
    const float share = percentOf(cell, base);
    const std::string shareText = formatFixed(share, 1);
    const char letterText[2] = {static_cast<char>('A' + letter), '\0'};
    page.puts(kProtocolRowLead);
    page.puts(letterText);
    page.puts(kRowHeadEnd);
    page.number(cell);
    page.puts(kCellBetween);
    page.puts(shareText);
    page.puts(kBarCellLead);
    // A share above 100 % (more letters than successes) fills the bar.
    page.puts(share > 100 ? std::string("100") : shareText);
    page.puts(kBarCellEnd);
  }
  if (!any) page.puts(kNoProtocols);
  page.puts(kTableEnd);
}

void writeProtocols(PageText& page, const TallyStore& store) {
  page.puts(kProtocolsOpen);
  writeProtocolTable(page, store, Direction::Download);
  if (!reportsTotalsOnly(store)) {
    writeProtocolTable(page, store, Direction::Upload);
  }
  page.puts(kSectionEnd);
}

// The month history, when the run kept one: a download list's months count
// its downloads as successful, so they show those alone.
void writeMonths(PageText& page, const TallyStore& store) {
  if (store.months.empty()) return;
  const bool downloadList = reportsTotalsOnly(store);
  uint64_t busiest = 0;
  for (const MonthTally& month : store.months) {
    if (month.transfers.downloadsSuccessful > busiest) {
      busiest = month.transfers.downloadsSuccessful;
    }
  }
  page.puts(kMonthsOpen);
  page.puts(downloadList ? kListMonthsHead : kCallerMonthsHead);
  for (const MonthTally& month : store.months) {
    const TransferCounts& t = month.transfers;
    char name[16];
    std::snprintf(name, sizeof name, kMonthFormat, static_cast<int>(month.year),
                  static_cast<int>(month.month));
    page.puts(kMonthRowLead);
    page.puts(name);
    page.puts(kRowHeadEnd);
    if (!downloadList) {
      page.number(t.downloadsAttempted);
      page.puts(kCellBetween);
    }
    page.number(t.downloadsSuccessful);
    if (!downloadList) {
      page.puts(kCellBetween);
      page.number(t.uploadsAttempted);
      page.puts(kCellBetween);
      page.number(t.uploadsSuccessful);
    }
    page.puts(kBarLead);
    page.number(barPercent(static_cast<double>(t.downloadsSuccessful),
                           static_cast<double>(busiest)));
    page.puts(kBarCellEnd);
  }
  page.puts(kMonthsEnd);
}

// The files the plain report lists, in its order; the bars are scaled to
// the most downloaded one, the first.
void writeFiles(PageText& page, const TallyStore& store, int16_t minimumCount) {
  page.puts(kFilesOpen);
  if (minimumCount > 1) {
    page.puts(kMinimumLead);
    page.number(minimumCount);
    page.puts(kMinimumEnd);
  }
  const size_t listed = listedFileCount(store, minimumCount);
  if (listed == 0) {
    page.puts(kNoFiles);
    return;
  }
  page.puts(kFileTableOpen);
  const double longest = static_cast<double>(store.entries[0]->count);
  // The files of one count share their rank, count and bar: the text
  // around the name is made once a group.
  std::string rowHead;
  std::string rowTail;
  int64_t previousCount = -1;
  for (size_t i = 0; i < listed; ++i) {
    // As in the plain list: the sorted entries lie in no order of memory.
    constexpr size_t kAhead = 32;
    if (i + kAhead < listed) {
      const FileEntry* const ahead = store.entries[i + kAhead];
      __builtin_prefetch(ahead);
      __builtin_prefetch(&ahead->count);
    }
    const FileEntry* const entry = store.entries[i];
    if (i == 0 || entry->count != previousCount) {
      previousCount = entry->count;
      if (i != 0) page.puts(kGroupEnd);
      page.puts(kGroupLead);
      page.number(barPercent(static_cast<double>(entry->count), longest));
      page.puts(kGroupOpenEnd);
      rowHead = kFileRowLead;
      appendNumber(rowHead, i + 1);
      rowHead += kFileCellLead;
      rowTail = kFileCellLead;
      appendNumber(rowTail, entry->count);
      rowTail += kFileRowEnd;
    }
    page.puts(rowHead);
    page.text(reinterpret_cast<const unsigned char*>(entry->name.data()),
              entry->name.size());
    page.puts(rowTail);
  }
  page.puts(kTableEnd);
}

}  // namespace

void appendHtmlText(std::string& out, const unsigned char* bytes,
                    size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const HtmlPiece& piece = kPieces[bytes[i]];
    out.append(piece.bytes, piece.length);
  }
}

void writeHtmlReport(ReportStream& stream, const TallyStore& store,
                     int16_t minimumCount) {
  PageText page(stream);
  page.puts(kHead);
  writeBanner(page);
  page.puts(kStatisticsOpen);
  if (reportsTotalsOnly(store)) {
    writeDownloadListFigures(page, store);
  } else {
    writeCallerLogFigures(page, store);
  }
  page.puts(kSectionEnd);
  writeProtocols(page, store);
  writeMonths(page, store);
  writeFiles(page, store, minimumCount);
  page.puts(kClosing);
}

}  // namespace zolven
