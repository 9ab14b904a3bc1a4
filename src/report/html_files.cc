// The file table of the web page: one group of rows for each count, made to
// stay small for a list of millions of files.
#include "report/html_files.h"

#include <charconv>
#include <cstddef>
#include <string>

#include "report/file_list.h"
#include "report/html_charts.h"

namespace zolven {
namespace {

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
const char kNoFiles[] = "<p>No files to list.</p>\n";

// A number in decimal at the end of `out`.
template <typename Integer>
void appendNumber(std::string& out, Integer value) {
  char digits[24];
  const std::to_chars_result end =
      std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end.ptr);
}

}  // namespace

void writeHtmlFiles(HtmlText& page, const TallyStore& store,
                    const ReportChoice& choice) {
  page.puts(kFilesOpen);
  if (choice.minimumCount > 1) {
    page.puts(kMinimumLead);
    page.number(choice.minimumCount);
    page.puts(kMinimumEnd);
  }
  const size_t listed = listedFileCount(store, choice);
  if (listed == 0) {
    page.puts(kNoFiles);
    page.puts(kHtmlSectionEnd);
    return;
  }
  page.puts(kFileTableOpen);
  // The bars are scaled to the most downloaded file, the first.
  const double longest = static_cast<double>(entryList(store)[0]->count);
  // The files of one count share their rank, count and bar: the text
  // around the name is made once a group.
  std::string rowHead;
  std::string rowTail;
  int64_t previousCount = -1;
  visitListedFiles(store, listed, [&](size_t i, const FileEntry& entry) {
    if (i == 0 || entry.count != previousCount) {
      previousCount = entry.count;
      if (i != 0) page.puts(kGroupEnd);
      page.puts(kGroupLead);
      page.number(htmlBarPercent(static_cast<double>(entry.count), longest));
      page.puts(kGroupOpenEnd);
      rowHead = kFileRowLead;
      appendNumber(rowHead, i + 1);
      rowHead += kFileCellLead;
      rowTail = kFileCellLead;
      appendNumber(rowTail, entry.count);
      rowTail += kFileRowEnd;
    }
    page.puts(rowHead);
    page.text(reinterpret_cast<const unsigned char*>(entry.name.data()),
              entry.name.size());
    page.puts(rowTail);
  });
  page.puts(kHtmlTableEnd);
  page.puts(kHtmlSectionEnd);
}

}  // namespace zolven
