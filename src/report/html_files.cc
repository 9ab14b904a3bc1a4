// The file tables of the web page: the popular files, one group of rows for
// each count, made to stay small for a list of millions of files, and the
// uploaded files.
#include "report/html_files.h"

#include <cstddef>
#include <string>

#include "report/file_list.h"
#include "report/html_charts.h"
#include "tally/period.h"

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
const char kLengthLead[] = "<p>The ";
const char kLengthEnd[] =
    " most downloaded files, and any tied with the last of them.</p>\n";

// The uploaded files: name, successful uploads, date of the first, in the
// order first uploaded; rows leave out their optional end tags, as the
// popular files' rows do.
const char kUploadsOpen[] =
    "<section aria-labelledby=\"uploads\">\n"
    "<h2 id=\"uploads\">Files uploaded</h2>\n";
const char kUploadTableOpen[] =
    "<table class=\"uploads\" id=\"upload-table\">\n"
    "<thead><tr><th scope=\"col\">File</th><th scope=\"col\">Uploads</th>"
    "<th scope=\"col\">First upload</th></tr></thead>\n"
    "<tbody>\n";
const char kUploadRowLead[] = "<tr><td>";
const char kUploadCellLead[] = "<td>";
const char kUploadRowEnd[] = "\n";
const char kNoUploadDate[] = "\u2014";  // no character of code page 437
const char kNoUploads[] = "<p>No file was uploaded.</p>\n";

}  // namespace

void writeHtmlFiles(HtmlText& page, const TallyStore& store,
                    const ReportChoice& choice) {
  page.puts(kFilesOpen);
  if (choice.minimumCount > 1) {
    page.puts(kMinimumLead);
    page.figure(static_cast<uint64_t>(choice.minimumCount));
    page.puts(kMinimumEnd);
  }
  if (choice.listLength > 0) {
    page.puts(kLengthLead);
    page.figure(choice.listLength);
    page.puts(kLengthEnd);
  }
  const size_t listed = listedFileCount(store, choice);
  if (listed == 0) {
    page.puts(kNoFiles);
    page.puts(kHtmlSectionEnd);
    return;
  }
  page.puts(kFileTableOpen);
  // The bars are scaled to the most downloaded file, the first.
  const double longest = static_cast<double>(store.entries[0]->count);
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
      appendFigure(rowHead, i + 1);
      rowHead += kFileCellLead;
      rowTail = kFileCellLead;
      appendFigure(rowTail, static_cast<uint64_t>(entry.count));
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

void writeHtmlUploads(HtmlText& page, const TallyStore& store) {
  const UploadTable& uploads = store.uploads;
  if (!uploads.wanted) return;
  page.puts(kUploadsOpen);
  if (uploads.files.empty()) {
    page.puts(kNoUploads);
    page.puts(kHtmlSectionEnd);
    return;
  }
  page.puts(kUploadTableOpen);
  for (const UploadedFile& file : uploads.files) {
    page.puts(kUploadRowLead);
    page.text(reinterpret_cast<const unsigned char*>(file.name.data()),
              file.name.size());
    page.puts(kUploadCellLead);
    page.figure(file.uploads);
    page.puts(kUploadCellLead);
    page.puts(file.first ? isoDate(*file.first) : kNoUploadDate);
    page.puts(kUploadRowEnd);
  }
  page.puts(kHtmlTableEnd);
  page.puts(kHtmlSectionEnd);
}

}  // namespace zolven
