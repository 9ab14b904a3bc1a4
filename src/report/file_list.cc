// The popular-file list and the uploaded files: a header, then rows of
// cells gathered on their way to the report stream.
#include "report/file_list.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "report/gathered_text.h"

namespace zolven {
namespace {

// A group header: "\n\n", the style's lead, the title, the style's end.
const char kGroupStart[] = "\n\n";
const char kDownloadedTitle[] = "Files Downloaded ";
const char* const kTimeSuffix[2] = {" Times", " Time"};  // [count == 1]
const char kUploadedTitle[] = "Files Uploaded";
const char kNoUpload[] = "none";

// Rows of five "   %-12s" cells, each row on a line of its own; a longer
// name is written whole.
const char kRowStart[] = "\n";
const char kCellLead[] = "   ";
constexpr size_t kCellWidth = 12;
constexpr int kCellsPerRow = 5;

// The cells under one header after another, in one report's style: the one
// rule of a cell and of a row.
class CellRows {
 public:
  CellRows(GatheredText& text, const FileListStyle& style)
      : text_(text),
        style_(style),
        rowLeadLength_(std::strlen(style.rowLead)) {}

  // The header of a group, "\n\n" and the title between the style's lead
  // and end; the next cell starts a row.
  void header(const char* title) {
    text_.puts(kGroupStart);
    text_.puts(style_.headerLead);
    text_.puts(title);
    cellsInRow_ = 0;
  }
  void headerEnd() { text_.puts(style_.headerEnd); }

  // One cell: a name of any length and any bytes goes out whole.
  void cell(const char* name, size_t length) {
    if (cellsInRow_ == 0) {
      text_.append(kRowStart, sizeof kRowStart - 1);
      text_.append(style_.rowLead, rowLeadLength_);
    }
    text_.append(kCellLead, sizeof kCellLead - 1);
    text_.append(name, length);
    if (length < kCellWidth) text_.fill(' ', kCellWidth - length);
    cellsInRow_ = (cellsInRow_ + 1) % kCellsPerRow;
  }

 private:
  GatheredText& text_;
  const FileListStyle& style_;
  const size_t rowLeadLength_;
  int cellsInRow_ = 0;
};

}  // namespace

size_t listedFileCount(const TallyStore& store, const ReportChoice& choice) {
  // The list is sorted, higher counts first: the listed files are a prefix,
  // found without reading every entry. A list length raises the lowest
  // count listed to that of the file in its place, so that the group it
  // falls in stays whole.
  const std::vector<FileEntry*>& entries = entryList(store);
  int64_t lowest = choice.minimumCount;
  if (choice.listLength != 0 && choice.listLength <= entries.size()) {
    lowest = std::max(lowest, entries[choice.listLength - 1]->count);
  }
  const auto end = std::partition_point(
      entries.begin(), entries.end(),
      [lowest](const FileEntry* entry) { return entry->count >= lowest; });
  return static_cast<size_t>(end - entries.begin());
}

void writeFileList(ReportStream& stream, const TallyStore& store,
                   const ReportChoice& choice, const FileListStyle& style) {
  GatheredText text(stream, LineEnds::CrLf);
  CellRows rows(text, style);
  int64_t previousCount = 0;
  visitListedFiles(store, listedFileCount(store, choice),
                   [&](size_t i, const FileEntry& entry) {
                     if (i == 0 || entry.count != previousCount) {
                       rows.header(kDownloadedTitle);
                       text.integer(entry.count);
                       text.puts(kTimeSuffix[entry.count == 1 ? 1 : 0]);
                       rows.headerEnd();
                       previousCount = entry.count;
                     }
                     rows.cell(entry.name.data(), entry.name.size());
                   });
}

void writeUploadList(ReportStream& stream, const UploadTable& uploads,
                     const FileListStyle& style) {
  GatheredText text(stream, LineEnds::CrLf);
  CellRows rows(text, style);
  rows.header(kUploadedTitle);
  rows.headerEnd();
  for (const UploadedFile& file : uploadedFiles(uploads)) {
    rows.cell(file.name.data(), file.name.size());
  }
  if (uploadedFiles(uploads).empty())
    rows.cell(kNoUpload, sizeof kNoUpload - 1);
}

}  // namespace zolven
