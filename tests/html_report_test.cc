// The web page from tallies: the statistics of both input kinds, the file
// table with its ranks and bars, the period and the months when known, a
// name's text byte by byte, the page's size for a long list, and the
// buffer its text gathers in.
#include "report/html_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "report/html_text.h"
#include "report_text_support.h"
#include "test_support.h"

namespace zolven {
namespace {

class HtmlReportTest : public ::testing::Test {
 protected:
  std::string page(int16_t minimumCount = 1) const {
    return page(ReportChoice{minimumCount});
  }

  std::string page(const ReportChoice& choice) const {
    return capturedReport(
        [&](ReportStream& stream) { writeHtmlReport(stream, store_, choice); });
  }

  // The part of the page from `first` up to and including `last`.
  std::string part(const std::string& first, const std::string& last,
                   int16_t minimumCount = 1) const {
    const std::string all = page(minimumCount);
    const size_t from = all.find(first);
    // A missing marker comes back as a text that names it, so the caller's EXPECT_EQ fails and
    // shows which marker was absent, where substr would throw on npos.
    if (from == std::string::npos) return "(no " + first + ")";
    // The search starts at `from`, so an end marker that also occurs earlier in the page, such as
    // a previous section's closing tag, is passed over.
    const size_t to = all.find(last, from);
    if (to == std::string::npos) return "(no " + last + ")";
    return all.substr(from, to + last.size() - from);
  }

  // Ends at the first closing section tag after the opening one, which works as long as the
  // figures section holds no nested section.
  std::string statistics() const {
    return part("<section class=\"figures\"", "</section>\n");
  }

  // The file table's groups: what follows its head.
  std::string fileRows(int16_t minimumCount = 1) const {
    const std::string head =
        "<span class=\"hidden\">Bar</span></th></tr></thead>\n";
    const std::string rows =
        part("<table class=\"files bars\"", "</table>", minimumCount);
    const size_t at = rows.find(head);
    return at == std::string::npos ? rows : rows.substr(at + head.size());
  }

  // Tests that loop over cases must assign a new TallyStore for each case, as the fixture is
  // renewed only between tests.
  TallyStore store_;
};

// Both protocol tables share this head. Its four columns are what the colspan of 4 in the empty
// table's message row has to span.
const char kProtocolHead[] =
    "<thead><tr><th scope=\"col\">Letter</th><th scope=\"col\">Transfers</th>"
    "<th scope=\"col\">Share</th><th scope=\"col\"><span class=\"hidden\">"
    "Bar</span></th></tr></thead>\n";

// A group a count, which gives its bars' width; the rows leave out the
// optional end tags.
const char kExampleFileRows[] =
    "<tbody style=\"--w:100%\">\n"
    "<tr><td>1<td>GAMES.ZIP<td>4<td>\n"
    "</tbody>\n"
    "<tbody style=\"--w:50%\">\n"
    "<tr><td>2<td>UTIL.ARC<td>2<td>\n"
    "</tbody>\n"
    "<tbody style=\"--w:25%\">\n"
    "<tr><td>3<td>NEWS.TXT<td>1<td>\n"
    "<tr><td>3<td>TEXT.TXT<td>1<td>\n"
    "</tbody>\n"
    "</table>";

TEST_F(HtmlReportTest, ReferencePageOfACallerLog) {
  setUpWorkedExample(store_, InputKind::CallerLog);
  EXPECT_EQ(
      statistics(),
      "<section class=\"figures\" aria-labelledby=\"statistics\">\n"
      "<h2 id=\"statistics\">Statistics</h2>\n"
      "<p>Statistics from <span class=\"date\">1987-10-01</span> to <span "
      "class=\"date\">1987-10-15</span></p>\n"
      "<table class=\"transfers\">\n"
      "<thead><tr><th scope=\"col\">Transfers</th><th "
      "scope=\"col\">Downloads</th><th scope=\"col\">Uploads</th></tr>"
      "</thead>\n"
      "<tbody>\n"
      "<tr><th scope=\"row\">Attempted</th><td>10</td><td>2</td></tr>\n"
      "<tr><th scope=\"row\">Successful</th><td>8</td><td>2</td></tr>\n"
      "<tr><th scope=\"row\">Success</th><td>80%</td><td>100%</td></tr>\n"
      "</tbody>\n"
      "</table>\n"
      "<p>Total unique files downloaded: <span class=\"figure\" "
      "id=\"distinct\">4</span></p>\n"
      "<p>Download to upload ratio: <span class=\"figure\" id=\"ratio\">4.0 "
      "to 1</span></p>\n"
      "</section>\n");
  EXPECT_EQ(
      part("<table class=\"protocols bars\"", "</section>\n"),
      std::string("<table class=\"protocols bars\" id=\"download-protocols\">\n"
                  "<caption>Download protocol</caption>\n") +
          kProtocolHead +
          "<tbody>\n"
          "<tr><th scope=\"row\">X</th><td>5</td><td>62.5%</td>"
          "<td style=\"--w:62.5%\"></td></tr>\n"
          "<tr><th scope=\"row\">Z</th><td>3</td><td>37.5%</td>"
          "<td style=\"--w:37.5%\"></td></tr>\n"
          "</tbody>\n</table>\n"
          "<table class=\"protocols bars\" id=\"upload-protocols\">\n"
          "<caption>Upload protocol</caption>\n" +
          kProtocolHead +
          "<tbody>\n"
          "<tr><th scope=\"row\">Z</th><td>2</td><td>100.0%</td>"
          "<td style=\"--w:100.0%\"></td></tr>\n"
          "</tbody>\n</table>\n"
          "</section>\n");
  EXPECT_EQ(fileRows(), kExampleFileRows);
}

// A download list knows no dates, outcomes or uploads: its total, the
// download protocols and the files.
TEST_F(HtmlReportTest, ReferencePageOfADownloadList) {
  setUpWorkedExample(store_, InputKind::DownloadList);
  EXPECT_EQ(statistics(),
            "<section class=\"figures\" aria-labelledby=\"statistics\">\n"
            "<h2 id=\"statistics\">Statistics</h2>\n"
            "<p>Total # of Downloads: <span class=\"figure\" "
            "id=\"total\">8</span></p>\n"
            "<p>Total unique files downloaded: <span class=\"figure\" "
            "id=\"distinct\">4</span></p>\n"
            "</section>\n");
  // The upload table must be gone altogether, not shown empty, so the test looks for its id in the
  // whole page.
  const std::string all = page();
  EXPECT_NE(all.find("id=\"download-protocols\""), std::string::npos);
  EXPECT_EQ(all.find("id=\"upload-protocols\""), std::string::npos);
  EXPECT_EQ(fileRows(), kExampleFileRows);
}

// Dates the log never gave show as a dash; no successful upload gives the
// plain report's words instead of a ratio; a direction without letters
// says so in its table.
TEST_F(HtmlReportTest, NothingTalliedStillGivesEveryFigure) {
  // The store is untouched here, so attempts are 0 in both directions. The success line must still
  // read 0%, without a division by zero.
  const std::string all = page();
  EXPECT_NE(all.find("<p>Statistics from <span class=\"date\">\u2014</span> "
                     "to <span class=\"date\">\u2014</span></p>\n"),
            std::string::npos);
  EXPECT_NE(all.find("<tr><th scope=\"row\">Success</th><td>0%</td><td>0%"
                     "</td></tr>\n"),
            std::string::npos);
  EXPECT_NE(all.find("<p id=\"ratio\">No files uploaded!</p>\n"),
            std::string::npos);
  EXPECT_NE(all.find("<tbody>\n<tr><td colspan=\"4\">No transfer named a "
                     "protocol.</td></tr>\n</tbody>"),
            std::string::npos);
  // The expected text runs on to the closing html tag, which also pins that the file section is
  // the last thing on the page.
  EXPECT_NE(all.find("<h2 id=\"files\">Popular files</h2>\n<p>No files to "
                     "list.</p>\n</section>\n</main>\n</body>\n</html>\n"),
            std::string::npos);
}

// The page stands alone: nothing is fetched or run, its policy says so,
// and its line ends are bare line feeds.
TEST_F(HtmlReportTest, PageIsSelfContained) {
  setUpWorkedExample(store_, InputKind::CallerLog);
  const std::string all = page();
  EXPECT_EQ(all.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
                      "<meta charset=\"utf-8\">\n",
                      0),
            0u);
  EXPECT_NE(all.find("<meta http-equiv=\"Content-Security-Policy\" "
                     "content=\"default-src 'none'; style-src "
                     "'unsafe-inline'; base-uri 'none'; form-action "
                     "'none'\">\n"),
            std::string::npos);
  for (const char* absent : {"\r", "<script", "<img", "<link", "url(",
                             "@import", "http:", "https:", "//", " on"}) {
    EXPECT_EQ(all.find(absent), std::string::npos) << absent;
  }
}

// Equal counts share a rank, the next count's rank counts every file above
// it, and each bar is its count against the first file's, halves up.
TEST_F(HtmlReportTest, RanksAndBarsOfTheFileTable) {
  struct Case {
    const char* name;
    std::vector<CountedFile> files;
    int16_t minimumCount;
    const char* rows;
  };
  const Case cases[] = {
      {"ties share a rank",
       {{"A", 8}, {"B", 8}, {"C", 3}, {"D", 1}},
       1,
       "<tbody style=\"--w:100%\">\n"
       "<tr><td>1<td>A<td>8<td>\n"
       "<tr><td>1<td>B<td>8<td>\n"
       "</tbody>\n"
       "<tbody style=\"--w:38%\">\n"  // 37.5 up
       "<tr><td>3<td>C<td>3<td>\n"
       "</tbody>\n"
       "<tbody style=\"--w:13%\">\n"  // 12.5 up
       "<tr><td>4<td>D<td>1<td>\n"
       "</tbody>\n</table>"},
      {"the minimum cuts as in the plain report",
       {{"A", 8}, {"B", 3}, {"C", 2}},
       3,
       "<tbody style=\"--w:100%\">\n"
       "<tr><td>1<td>A<td>8<td>\n"
       "</tbody>\n"
       "<tbody style=\"--w:38%\">\n"
       "<tr><td>2<td>B<td>3<td>\n"
       "</tbody>\n</table>"},
      // The style draws a width of 0 % 2 px wide: every count above 0 shows.
      {"a share that rounds to 0 keeps its 0 %",
       {{"A", 1000}, {"B", 4}},
       0,
       "<tbody style=\"--w:100%\">\n"
       "<tr><td>1<td>A<td>1000<td>\n"
       "</tbody>\n"
       "<tbody style=\"--w:0%\">\n"
       "<tr><td>2<td>B<td>4<td>\n"
       "</tbody>\n</table>"},
      {"counts of 0 listed with /0 have no bar",
       {{"A", 0}, {"B", 0}},
       0,
       "<tbody>\n"
       "<tr><td>1<td>A<td>0<td>\n"
       "<tr><td>1<td>B<td>0<td>\n"
       "</tbody>\n</table>"},
  };
  forEachRow(cases, [&](const Case& c) {
    store_ = TallyStore();
    addCountedFiles(store_, c.files);
    EXPECT_EQ(fileRows(c.minimumCount), c.rows);
  });
  store_ = TallyStore();
  addCountedFiles(store_, {{"A", 2}});
  EXPECT_NE(page(3).find("<p>Files downloaded at least 3 times.</p>\n<p>No "
                         "files to list.</p>\n"),
            std::string::npos);
  EXPECT_EQ(page(1).find("at least"), std::string::npos);
}

// The period of /F and /T shows when either side is given, in ISO dates,
// with the transfers it could not place; without one the page is as ever.
TEST_F(HtmlReportTest, PeriodWhenGiven) {
  struct Case {
    const char* name;
    ReportPeriod period;
    uint64_t undated;
    const char* expected;  // what follows the date line
  };
  const CalendarDate start{1987, 10, 1};
  const CalendarDate end{2000, 2, 29};
  // The first case sets 5 undated transfers but no period, and the transfers table must still
  // follow directly: the undated count shows only along with a period. With a period it shows only
  // when above 0, as the second and third cases tell apart. Year 0 checks that years are filled to
  // four digits.
  const Case cases[] = {
      {"no period", {}, 5, "<table class=\"transfers\">"},
      {"both sides",
       {start, end},
       0,
       "<p>Period: <span class=\"date\">1987-10-01</span> to <span "
       "class=\"date\">2000-02-29</span></p>\n<table"},
      {"from only",
       {start, std::nullopt},
       3,
       "<p>Period: from <span class=\"date\">1987-10-01</span></p>\n"
       "<p>Transfers without a date, not counted: <span "
       "class=\"figure\">3</span></p>\n<table"},
      {"to only, year 0",
       {std::nullopt, CalendarDate{0, 1, 31}},
       0,
       "<p>Period: up to <span class=\"date\">0000-01-31</span></p>\n<table"},
  };
  forEachRow(cases, [&](const Case& c) {
    store_ = TallyStore();
    store_.period = c.period;
    store_.undatedTransfers = c.undated;
    const std::string all = page();
    // Steps to the end of the paragraph that holds the date line; 5 is the length of its closing
    // tag and line feed. The comparison then starts exactly there, so a sentence too many before
    // the table fails as surely as a missing one.
    const size_t after = all.find("</p>\n", all.find("Statistics from")) + 5;
    EXPECT_EQ(all.substr(after, std::string(c.expected).size()), c.expected);
  });
  // A download list has no date line to follow, so the period comes straight after the heading and
  // before the total.
  store_ = TallyStore();
  store_.input = InputKind::DownloadList;
  store_.period.to = end;
  EXPECT_NE(statistics().find("<h2 id=\"statistics\">Statistics</h2>\n<p>"
                              "Period: up to <span class=\"date\">2000-02-29"
                              "</span></p>\n<p>Total # of Downloads:"),
            std::string::npos);
}

// The month history, when the run kept one, after the protocols: each
// month's downloads with a bar of its successful ones against the busiest
// month's, and a caller log's uploads in a table of their own.
TEST_F(HtmlReportTest, MonthsWhenKnown) {
  EXPECT_EQ(page().find("Activity by month"), std::string::npos);
  store_.months = monthsOf({{1987, 10, {48, 41, 6, 4}},
                            {1987, 11, {10, 8, 0, 0}},
                            {1988, 1, {0, 0, 1, 1}}});
  EXPECT_EQ(part("<table class=\"months bars\"", "</section>\n"),
            "<table class=\"months bars\" id=\"month-table\">\n"
            "<caption>Downloads per month</caption>\n"
            "<thead><tr><th scope=\"col\">Month</th><th "
            "scope=\"col\">Attempted</th><th scope=\"col\">Successful</th>"
            "<th scope=\"col\"><span class=\"hidden\">Bar</span></th></tr>"
            "</thead>\n"
            "<tbody>\n"
            "<tr><th scope=\"row\">1987-10</th><td>48</td><td>41</td>"
            "<td style=\"--w:100%\"></td></tr>\n"
            "<tr><th scope=\"row\">1987-11</th><td>10</td><td>8</td>"
            "<td style=\"--w:20%\"></td></tr>\n"
            "<tr><th scope=\"row\">1988-01</th><td>0</td><td>0</td>"
            "<td></td></tr>\n"
            "</tbody>\n</table>\n"
            "<table class=\"months\" id=\"month-uploads\">\n"
            "<caption>Uploads per month</caption>\n"
            "<thead><tr><th scope=\"col\">Month</th><th "
            "scope=\"col\">Attempted</th><th scope=\"col\">Successful</th>"
            "</tr></thead>\n"
            "<tbody>\n"
            "<tr><th scope=\"row\">1987-10</th><td>6</td><td>4</td></tr>\n"
            "<tr><th scope=\"row\">1987-11</th><td>0</td><td>0</td></tr>\n"
            "<tr><th scope=\"row\">1988-01</th><td>1</td><td>1</td></tr>\n"
            "</tbody>\n</table>\n</section>\n");
  const std::string all = page();
  EXPECT_LT(all.find("id=\"protocols\""), all.find("id=\"months\""));
  EXPECT_LT(all.find("id=\"months\""), all.find("id=\"files\""));

  store_.input = InputKind::DownloadList;
  store_.months = monthsOf({{1993, 9, {3, 3, 0, 0}}, {1993, 12, {4, 4, 0, 0}}});
  EXPECT_EQ(part("<thead><tr><th scope=\"col\">Month</th>", "</section>"),
            "<thead><tr><th scope=\"col\">Month</th><th "
            "scope=\"col\">Downloads</th><th scope=\"col\"><span "
            "class=\"hidden\">Bar</span></th></tr></thead>\n"
            "<tbody>\n"
            "<tr><th scope=\"row\">1993-09</th><td>3</td>"
            "<td style=\"--w:75%\"></td></tr>\n"
            "<tr><th scope=\"row\">1993-12</th><td>4</td>"
            "<td style=\"--w:100%\"></td></tr>\n"
            "</tbody>\n</table>\n</section>");
}

// The title and the description name what the page covers: the period
// when one is given, else a caller log's span when both dates read as
// dates, else the kind of input.
TEST_F(HtmlReportTest, TitleNamesWhatThePageCovers) {
  struct Case {
    const char* name;
    InputKind input;
    const char* first;
    const char* last;
    ReportPeriod period;
    const char* title;
    const char* description;
  };
  const CalendarDate november{1987, 11, 1};
  const CalendarDate leapDay{2000, 2, 29};
  const char kLog[] =
      "Downloads and uploads of a bulletin board counted from its caller log";
  const char kList[] =
      "Downloads of a bulletin board counted from its download list";
  const Case cases[] = {
      {"a log's span",
       InputKind::CallerLog,
       "10-01-87",
       "10-21-87",
       {},
       "Popular files 1987-10-01 to 1987-10-21",
       "1987-10-01 to 1987-10-21"},
      {"years of the next century",
       InputKind::CallerLog,
       "12-31-99",
       "02-29-00",
       {},
       "Popular files 1999-12-31 to 2000-02-29",
       "1999-12-31 to 2000-02-29"},
      {"a date that is no day",
       InputKind::CallerLog,
       "10-01-87",
       "10-32-87",
       {},
       "Popular files of a caller log",
       nullptr},
      {"no date at all",
       InputKind::CallerLog,
       "",
       "",
       {},
       "Popular files of a caller log",
       nullptr},
      {"markup as a date",
       InputKind::CallerLog,
       "<b-&'\"x",
       "10-21-87",
       {},
       "Popular files of a caller log",
       nullptr},
      {"the period over the span",
       InputKind::CallerLog,
       "10-01-87",
       "10-21-87",
       {november, leapDay},
       "Popular files 1987-11-01 to 2000-02-29",
       "1987-11-01 to 2000-02-29"},
      {"from only",
       InputKind::CallerLog,
       "10-01-87",
       "10-21-87",
       {november, std::nullopt},
       "Popular files from 1987-11-01",
       "from 1987-11-01"},
      {"up to only",
       InputKind::CallerLog,
       "",
       "",
       {std::nullopt, leapDay},
       "Popular files up to 2000-02-29",
       "up to 2000-02-29"},
      {"a list",
       InputKind::DownloadList,
       "",
       "",
       {},
       "Popular files of a download list",
       nullptr},
      {"a list's period",
       InputKind::DownloadList,
       "",
       "",
       {november, november},
       "Popular files 1987-11-01 to 1987-11-01",
       "1987-11-01 to 1987-11-01"},
  };
  forEachRow(cases, [&](const Case& c) {
    store_ = TallyStore();
    store_.input = c.input;
    setDateTexts(store_, c.first, c.last);
    store_.period = c.period;
    const std::string all = page();
    EXPECT_NE(all.find(std::string("<title>") + c.title + "</title>\n"),
              std::string::npos);
    const std::string kind = c.input == InputKind::DownloadList ? kList : kLog;
    const std::string covered =
        c.description ? std::string(", ") + c.description : "";
    EXPECT_NE(
        all.find("<meta name=\"description\" content=\"" + kind + covered +
                 ": the most downloaded files, the transfer statistics "
                 "and the protocols.\">\n"),
        std::string::npos);
  });
}

// Every figure of five digits or more is grouped by thousands; bar widths,
// which are style, are not.
TEST(HtmlFigures, GroupedByThousandsFromFiveDigits) {
  struct Case {
    const char* name;
    uint64_t value;
    const char* expected;
  };
  const Case cases[] = {
      {"zero", 0, "0"},
      {"four digits stay", 9999, "9999"},
      {"five digits", 10000, "10,000"},
      {"five digits, every place", 21026, "21,026"},
      {"six digits", 999999, "999,999"},
      {"seven digits", 1234567, "1,234,567"},
      {"the largest", UINT64_MAX, "18,446,744,073,709,551,615"},
  };
  forEachRow(cases, [](const Case& c) {
    std::string out = "x";
    appendFigure(out, c.value);
    EXPECT_EQ(out, std::string("x") + c.expected);
  });
  struct TextCase {
    const char* name;
    const char* text;
    const char* expected;
  };
  const TextCase texts[] = {
      {"a share", "54.2", "54.2"},
      {"four digits and a decimal", "9999.5", "9999.5"},
      {"a large ratio", "12345.6", "12,345.6"},
      {"a whole percentage", "100", "100"},
      {"empty", "", ""},
      {"no digits first", "-12345", "-12345"},
  };
  forEachRow(texts, [](const TextCase& c) {
    EXPECT_EQ(groupedFigure(c.text), c.expected);
  });
}

TEST_F(HtmlReportTest, LargeFiguresGroupedOnThePage) {
  std::vector<CountedFile> files = {{"BIG.ZIP", 21026}, {"SMALL.ZIP", 3}};
  for (int i = 0; i < 10000; ++i) {
    files.push_back({std::string("F").append(std::to_string(i)), 2});
  }
  files.push_back({"LAST.ZIP", 1});
  addCountedFiles(store_, files);
  store_.transfers = {23133, 21057, 12000, 2};
  store_.protocols[0][25] = 21057;
  store_.months = monthsOf({{1987, 10, {23133, 21057, 12000, 2}}});
  const std::string all = page(0);
  for (const char* shown : {
           "<th scope=\"row\">Attempted</th><td>23,133</td><td>12,000</td>",
           "<th scope=\"row\">Successful</th><td>21,057</td><td>2</td>",
           "id=\"distinct\">10,003</span>",
           "id=\"ratio\">10,528.5 to 1</span>",
           "<th scope=\"row\">Z</th><td>21,057</td><td>100.0%</td>",
           "<th scope=\"row\">1987-10</th><td>23,133</td><td>21,057</td>",
           "<th scope=\"row\">1987-10</th><td>12,000</td><td>2</td>",
           "<tr><td>1<td>BIG.ZIP<td>21,026<td>\n",
           "<tr><td>2<td>SMALL.ZIP<td>3<td>\n",
           "<tr><td>3<td>F9999<td>2<td>\n",
           "<tr><td>10,003<td>LAST.ZIP<td>1<td>\n",
       }) {
    EXPECT_NE(all.find(shown), std::string::npos) << shown;
  }
  EXPECT_EQ(all.find("--w:1,"), std::string::npos);
}

// The list length shows as the minimum count does, in the file section.
TEST_F(HtmlReportTest, ListLengthSaysHowManyAreListed) {
  addCountedFiles(store_, {{"A", 9}, {"B", 5}, {"C", 5}, {"D", 1}});
  ReportChoice choice;
  EXPECT_EQ(page(choice).find("<p>The "), std::string::npos);
  choice.listLength = 2;
  EXPECT_NE(page(choice).find("<h2 id=\"files\">Popular files</h2>\n"
                              "<p>The 2 most downloaded files, and any tied "
                              "with the last of them.</p>\n<table"),
            std::string::npos);
  choice.minimumCount = 3;
  choice.listLength = 12345;
  EXPECT_NE(page(choice).find("<p>Files downloaded at least 3 times.</p>\n"
                              "<p>The 12,345 most downloaded files, and any "
                              "tied with the last of them.</p>\n"),
            std::string::npos);
}

// The uploaded files, when the run kept them, follow the popular files:
// each name escaped like every name, its uploads and its first date.
TEST_F(HtmlReportTest, UploadedFilesAfterThePopularFiles) {
  setUpWorkedExample(store_, InputKind::CallerLog);
  EXPECT_EQ(page().find("Files uploaded"), std::string::npos);  // not kept

  store_.uploads.wanted = true;
  EXPECT_NE(page().find("<h2 id=\"uploads\">Files uploaded</h2>\n<p>No "
                        "file was uploaded.</p>\n</section>\n</main>"),
            std::string::npos);

  for (UploadedFile file : {
           UploadedFile{"NEW.ZIP", 2, CalendarDate{1987, 10, 3}},
           UploadedFile{"<b>&\x01\"", 1, std::nullopt},
           UploadedFile{"HUGE.ARC", 12345, CalendarDate{2000, 2, 29}},
       }) {
    store_.uploads.list.makeRoom(store_.uploads.memory);
    store_.uploads.list.push(std::move(file));
  }
  const std::string all = page();
  EXPECT_EQ(part("<section aria-labelledby=\"uploads\">", "</section>\n"),
            "<section aria-labelledby=\"uploads\">\n"
            "<h2 id=\"uploads\">Files uploaded</h2>\n"
            "<table class=\"uploads\" id=\"upload-table\">\n"
            "<thead><tr><th scope=\"col\">File</th><th "
            "scope=\"col\">Uploads</th><th scope=\"col\">First upload</th>"
            "</tr></thead>\n"
            "<tbody>\n"
            "<tr><td>NEW.ZIP<td>2<td>1987-10-03\n"
            "<tr><td>&lt;b&gt;&amp;\u263A&quot;<td>1<td>\u2014\n"
            "<tr><td>HUGE.ARC<td>12,345<td>2000-02-29\n"
            "</tbody>\n</table>\n"
            "</section>\n");
  EXPECT_LT(all.find("id=\"files\""), all.find("id=\"uploads\""));
  EXPECT_NE(all.find("</section>\n</main>\n</body>\n</html>\n"),
            std::string::npos);
}

// A report of 100,000 files costs at most about 150 bytes a file.
TEST_F(HtmlReportTest, LongListStaysSmall) {
  std::vector<CountedFile> files;
  constexpr int kFiles = 100000;
  for (int i = 0; i < kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "FILE%05d.ZIP", i);
    // Counts run from 1 to 5000, so each is shared by 20 files and the cost of a group's own tags
    // is spread over 20 rows. The largest count first falls on i = 4999, which makes FILE04999.ZIP
    // a file of rank 1.
    files.push_back({name, 1 + i % 5000});
  }
  addCountedFiles(store_, files);
  const std::string all = page();
  EXPECT_LE(all.size(), size_t{150} * kFiles);
  EXPECT_NE(all.find("<tr><td>1<td>FILE04999.ZIP<td>5000<td>\n"),
            std::string::npos);
}

TEST(HtmlText, CodePage437BytesBecomeScreenCharactersAndMarkupIsText) {
  struct Case {
    const char* name;
    // Kept as a std::string with its length, since one case is a single zero byte that a C string
    // would lose.
    std::string bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"plain", "GAMES.ZIP", "GAMES.ZIP"},
      {"empty", "", ""},
      {"a script element", "<script>alert(1)</script>",
       "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"an attribute broken out of", "\"><img src=x>",
       "&quot;&gt;&lt;img src=x&gt;"},
      {"apostrophe and ampersand", "IT'S&", "IT&#39;S&amp;"},
      {"a reference stays text", "&lt;", "&amp;lt;"},
      {"zero byte shows blank", std::string("\0", 1), " "},
      {"smiling faces", "\x01\x02", "\u263A\u263B"},
      {"tab, line feed, carriage return", "\t\n\r", "\u25CB\u25D9\u266A"},
      {"escape sequence", "\x1b[2J", "\u2190[2J"},
      {"last control", "\x1f", "\u25BC"},
      {"delete", "\x7f", "\u2302"},
      {"box corner", "\xc9", "\u2554"},
      {"no-break space", "\xff", "\u00A0"},
  };
  forEachRow(cases, [](const Case& c) {
    // Starting from a text that is not empty shows that the function appends and leaves what was
    // there alone.
    std::string out = "x";
    appendHtmlText(out, reinterpret_cast<const unsigned char*>(c.bytes.data()),
                   c.bytes.size());
    EXPECT_EQ(out, std::string("x") + c.expected);
  });
}

// No byte reaches the page as a control character or as markup, and no two
// bytes look alike.
TEST(HtmlText, EveryByteIsInertAndItsOwn) {
  std::set<std::string> seen;
  // Starts at 1 because the zero byte shows as a blank, the same as byte 0x20, and would break the
  // rule that no two outputs are equal.
  for (int byte = 1; byte <= 0xFF; ++byte) {
    const auto in = static_cast<unsigned char>(byte);
    std::string out;
    appendHtmlText(out, &in, 1);
    SCOPED_TRACE(byte);
    EXPECT_TRUE(seen.insert(out).second);
    for (const char c : out) {
      const auto u = static_cast<unsigned char>(c);
      // The ampersand is missing from this list because character references begin with it; the
      // check after the loop covers it. Bytes from 0x80 up pass, as the UTF-8 forms of the screen
      // characters consist of them.
      EXPECT_FALSE(u < 0x20 || u == 0x7F || c == '<' || c == '>' || c == '"' ||
                   c == '\'');
    }
    // Only one byte went in, so an ampersand in the output must belong to a complete reference,
    // and that ends the output with its semicolon.
    if (out.find('&') != std::string::npos) {
      EXPECT_EQ(out.back(), ';');
    }
  }
}

// The page's text gathers for the stream in a buffer of 8,192 bytes: a name
// that fits behind what is gathered, one whose room does not (six bytes a
// byte), one larger than the buffer, and one longer than the stream's own
// buffer all reach the stream whole and in order, with what follows them.
TEST(HtmlText, NamesAcrossTheGatheringBufferReachTheStreamInOrder) {
  struct Case {
    const char* name;
    size_t leadBytes;  // markup gathered before the name
    size_t repeats;    // of the name's four bytes
    size_t streamBytes;
  };
  const Case cases[] = {
      {"fits behind the markup", 10, 100, 16384},
      {"its room passes the end though its text would fit", 8000, 10, 16384},
      {"crosses the end", 8190, 3, 16384},
      {"its room ends at the end of the buffer", 8192 - 6 * 16, 4, 16384},
      {"larger than the buffer", 5, 3000, 16384},
      {"larger than the stream's buffer", 100, 3000, 512},
  };
  forEachRow(cases, [](const Case& c) {
    std::string name;
    std::string shown;
    for (size_t i = 0; i < c.repeats; ++i) {
      name += "A&<\x01";
      shown += "A&amp;&lt;\u263A";
    }
    const std::string lead(c.leadBytes, 'm');
    const std::string page = capturedReport(
        [&](ReportStream& stream) {
          HtmlText text(stream);
          text.puts(lead);
          text.text(reinterpret_cast<const unsigned char*>(name.data()),
                    name.size());
          text.puts("<td>");
          text.figure(1234567);
          text.puts("<td>");
          text.number(-42);
        },
        c.streamBytes);
    EXPECT_EQ(page, lead + shown + "<td>1,234,567<td>-42");
  });
}

// The log's dates in the page's one date style, ISO; a text that is no
// calendar date as the log wrote it.
TEST_F(HtmlReportTest, LogDatesInIsoForm) {
  struct Case {
    const char* name;
    const char* written;
    const char* shown;
  };
  const Case cases[] = {
      {"two-digit year", "10-01-87", "1987-10-01"},
      {"the next century", "02-29-00", "2000-02-29"},
      {"a day that is none", "10-32-87", "10-32-87"},
      {"markup", "<b-&'\"x", "&lt;b-&amp;&#39;&quot;x"},
  };
  forEachRow(cases, [&](const Case& c) {
    store_ = TallyStore();
    setDateTexts(store_, c.written, c.written);
    const std::string shown =
        std::string("<span class=\"date\">") + c.shown + "</span>";
    EXPECT_NE(statistics().find("<p>Statistics from " + shown + " to " + shown +
                                "</p>\n"),
              std::string::npos)
        << statistics();
  });
}

// A period in which nothing was counted says so in place of the transfer
// table and its rates of 0 %; one with a transfer keeps the table.
TEST_F(HtmlReportTest, EmptyPeriodSaidPlainly) {
  store_.dating.periodGiven = true;
  EXPECT_NE(statistics().find(
                "<p id=\"empty-period\">No transfer lies in the period.</p>"),
            std::string::npos);
  EXPECT_EQ(statistics().find("class=\"transfers\""), std::string::npos);
  store_.transfers.uploadsAttempted = 1;
  EXPECT_EQ(statistics().find("empty-period"), std::string::npos);
  EXPECT_NE(statistics().find("class=\"transfers\""), std::string::npos);
}

}  // namespace
}  // namespace zolven
