// The callers' section of the web page, in the tables and bars of the
// page's other sections.
#include "report/html_callers.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "report/callers_section.h"
#include "report/html_charts.h"
#include "report/html_markup.h"

namespace zolven {
namespace {

// The ranked lists' rows leave out the end tags HTML makes optional: the next cell or row closes
// the one before it.
const char kRowLead[] = "<tr><td>";
const char kCellLead[] = "<td>";
const char kRowEnd[] = "\n";
// A speed's name is bytes of the log, so its head cell is opened and closed by hand around
// writeBytes; figureCell and closeRow finish the row.
const char kNameHeadLead[] = "<tr><th scope=\"row\">";
const char kNameHeadEnd[] = "</th>";

// Looked up with the same index as the hour counts, so entry 0 must stay the hour from midnight.
const char* const kHourNames[kHours] = {
    "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11",
    "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23"};
// Index 0 is Monday, and the weekday counts must be kept in the same order.
const char* const kWeekdayNames[kWeekdays] = {
    "Monday", "Tuesday",  "Wednesday", "Thursday",
    "Friday", "Saturday", "Sunday"};

// Bytes of the log as the page shows them.
void writeBytes(HtmlText& page, const std::string& bytes) {
  page.text(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// A ranked list of callers: name and count, a note when nobody counts.
void writeRanked(HtmlText& page, const CallerTable& table, CallerCount which,
                 uint32_t listLength, std::string_view id,
                 std::string_view caption, std::string_view countHead) {
  openTable(page, "uploads", id, caption);
  columnHeads(page, {"Caller", countHead});
  openBody(page);
  // The same `which` picks the ranking and the figure shown in each row, so the column agrees with
  // the order.
  const std::vector<const Caller*> callers =
      rankedCallers(table, which, listLength);
  for (const Caller* caller : callers) {
    page.puts(kRowLead);
    writeBytes(page, caller->name);
    page.puts(kCellLead);
    page.figure(countOf(*caller, which));
    page.puts(kRowEnd);
  }
  // The note spans 2 columns, as many as the heads above; a new column must change both.
  if (callers.empty()) noteRow(page, 2, "None.");
  closeTable(page);
}

// Counts as a bar chart: a row of its head, the count and a bar scaled
// to the highest.
void writeBars(HtmlText& page, const uint64_t* counts, int n,
               const char* const* heads, std::string_view id,
               std::string_view caption, std::string_view head) {
  // Needs n of at least 1, since the result is dereferenced. When every count is 0 the highest is
  // 0 too, but then each row takes the branch without a bar.
  const uint64_t most = *std::max_element(counts, counts + n);
  openTable(page, "months bars", id, caption);
  columnHeads(page, {head, "Calls", kBarHead});
  openBody(page);
  for (int i = 0; i < n; ++i) {
    openRow(page, heads[i]);
    figureCell(page, counts[i]);
    // No bar for no call; every other count at least a sliver.
    if (counts[i] == 0) {
      noBarCell(page);
    } else {
      // With a highest count of 400, a count of 100 gives 25, while a count of 1 rounds to 0; the
      // style's minimum width of 2px still shows that bar.
      barCell(page, htmlBarPercent(static_cast<double>(counts[i]),
                                   static_cast<double>(most)));
    }
    closeRow(page);
  }
  closeTable(page);
}

void writeSpeeds(HtmlText& page, const CallerTable& table,
                 uint32_t listLength) {
  openTable(page, "months", "speed-table", "Connect speeds");
  columnHeads(page, {"Speed", "Calls"});
  openBody(page);
  const std::vector<const ConnectSpeed*> speeds =
      rankedSpeeds(table, listLength);
  for (const ConnectSpeed* speed : speeds) {
    page.puts(kNameHeadLead);
    writeBytes(page, speed->name);
    page.puts(kNameHeadEnd);
    figureCell(page, speed->calls);
    closeRow(page);
  }
  // Calls can be counted without a speed among them, so the list may be empty here.
  if (speeds.empty()) noteRow(page, 2, "No call gave a speed.");
  closeTable(page);
}

}  // namespace

void writeHtmlCallers(HtmlText& page, const TallyStore& store,
                      const ReportChoice& choice) {
  const CallerTable& table = store.callers;
  // Leaves before the section opens, so a run that did not ask for callers gets no empty heading.
  if (!table.wanted) return;
  openSection(page, "callers", "Callers");
  sentence(page, "Calls counted: ", table.calls, ".");
  sentence(page, "Callers: ", table.order.size(), ".");
  writeRanked(page, table, CallerCount::Calls, choice.listLength, "top-callers",
              "Top callers", "Calls");
  writeRanked(page, table, CallerCount::Downloads, choice.listLength,
              "top-downloaders", "Top downloaders", "Downloads");
  writeRanked(page, table, CallerCount::Uploads, choice.listLength,
              "top-uploaders", "Top uploaders", "Uploads");
  // Without a call the charts would be rows of zeros; the ranked lists above are written all the
  // same.
  if (table.calls != 0) {
    writeBars(page, table.byHour, kHours, kHourNames, "hour-table",
              "Calls by hour", "Hour");
    writeBars(page, table.byWeekday, kWeekdays, kWeekdayNames, "weekday-table",
              "Calls by weekday", "Weekday");
    writeSpeeds(page, table, choice.listLength);
  }
  closeSection(page);
}

}  // namespace zolven
