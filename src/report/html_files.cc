// The file tables of the web page: the popular files, one group of rows for
// each count, made to stay small for a list of millions of files, and the
// uploaded files.
#include "report/html_files.h"

#include <cstddef>
#include <string>

#include "report/file_list.h"
#include "report/html_charts.h"
#include "report/html_markup.h"
#include "tally/period.h"

namespace zolven {
namespace {

// A list may hold millions of files, so each count's files form a group (a
// tbody) that gives their bars' width once, and a file's row, like an
// uploaded file's, leaves out the end tags that HTML makes optional: rank
// (equal counts share one), name, count, bar.
const char kGroupLead[] = "<tbody style=\"--w:";
const char kGroupOpenEnd[] = "%\">\n";
// Files never downloaded (listed with /0) have no width, so no bar.
const char kBarlessGroup[] = "<tbody>\n";
const char kGroupEnd[] = "</tbody>\n";
const char kRowLead[] = "<tr><td>";
const char kCellLead[] = "<td>";
const char kFileRowEnd[] = "<td>\n";
const char kUploadRowEnd[] = "\n";

// A file's name as the page shows its bytes.
void writeName(HtmlText& page, const std::string& name) {
  page.text(reinterpret_cast<const unsigned char*>(name.data()), name.size());
}

}  // namespace

void writeHtmlFiles(HtmlText& page, const TallyStore& store,
                    const ReportChoice& choice) {
  openSection(page, "files", "Popular files");
  if (choice.minimumCount > 1) {
    sentence(page, "Files downloaded at least ",
             static_cast<uint64_t>(choice.minimumCount), " times.");
  }
  if (choice.listLength > 0) {
    sentence(page, "The ", choice.listLength,
             " most downloaded files, and any tied with the last of them.");
  }
  const size_t listed = listedFileCount(store, choice);
  if (listed == 0) {
    paragraph(page, "No files to list.");
    closeSection(page);
    return;
  }
  openTable(page, "files bars", "file-table");
  columnHeads(page, {"Rank", "File", "Downloads", kBarHead});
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
      if (entry.count > 0) {
        page.puts(kGroupLead);
        page.number(htmlBarPercent(static_cast<double>(entry.count), longest));
        page.puts(kGroupOpenEnd);
      } else {
        page.puts(kBarlessGroup);
      }
      rowHead = kRowLead;
      appendFigure(rowHead, i + 1);
      rowHead += kCellLead;
      rowTail = kCellLead;
      appendFigure(rowTail, static_cast<uint64_t>(entry.count));
      rowTail += kFileRowEnd;
    }
    page.append(rowHead.data(), rowHead.size());
    writeName(page, entry.name);
    page.append(rowTail.data(), rowTail.size());
  });
  closeTable(page);
  closeSection(page);
}

void writeHtmlUploads(HtmlText& page, const TallyStore& store) {
  const UploadTable& uploads = store.uploads;
  if (!uploads.wanted) return;
  openSection(page, "uploads", "Files uploaded");
  if (uploadedFiles(uploads).empty()) {
    paragraph(page, "No file was uploaded.");
    closeSection(page);
    return;
  }
  openTable(page, "uploads", "upload-table");
  columnHeads(page, {"File", "Uploads", "First upload"});
  openBody(page);
  for (const UploadedFile& file : uploadedFiles(uploads)) {
    page.puts(kRowLead);
    writeName(page, file.name);
    page.puts(kCellLead);
    page.figure(file.uploads);
    page.puts(kCellLead);
    if (file.first) {
      page.puts(isoDate(*file.first));
    } else {
      page.puts(kNoDate);
    }
    page.puts(kUploadRowEnd);
  }
  closeTable(page);
  closeSection(page);
}

}  // namespace zolven
