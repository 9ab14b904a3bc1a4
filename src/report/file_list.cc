// The popular-file list and the uploaded files: a header, then rows of
// cells gathered on their way to the report stream.
#include "report/file_list.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

// The compact ranking: one header, then rows of two cells, the ranks and
// the counts right-aligned to the widest of them, the names in 12 bytes or
// whole; five blanks between the columns, two after a cell that a long
// name makes wider than its column.
const char kRankedTitle[] = "Most Downloaded Files";
const char kRankEnd[] = ". ";
constexpr size_t kRankedGap = 5;
constexpr size_t kLongCellGap = 2;
constexpr size_t kLeastRankDigits = 3;
constexpr size_t kLeastCountDigits = 4;

size_t decimalDigits(uint64_t value) {
  size_t digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// The rank of the entry at place `i` of the sorted list: one more than the
// number of entries with a higher count.
size_t rankAt(const std::vector<FileEntry*>& entries, size_t i) {
  const int64_t count = entries[i]->count;
  const auto first = std::partition_point(
      entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(i),
      [count](const FileEntry* entry) { return entry->count > count; });
  return static_cast<size_t>(first - entries.begin()) + 1;
}

struct RankedCells {
  GatheredText& text;
  const FileListStyle& style;
  size_t rankDigits;
  size_t countDigits;

  // The columns a cell with a name of 12 bytes or less takes.
  size_t width() const {
    return rankDigits + sizeof kRankEnd - 1 + kCellWidth + 1 + countDigits;
  }

  // Writes the cell of the entry at place `i`; answers the columns it
  // takes on the screen.
  size_t cell(const std::vector<FileEntry*>& entries, size_t i) const {
    const FileEntry& entry = *entries[i];
    const size_t rank = rankAt(entries, i);
    const auto count = static_cast<uint64_t>(entry.count);
    text.fill(' ', rankDigits - decimalDigits(rank));
    text.integer(rank);
    text.puts(kRankEnd);
    text.append(entry.name.data(), entry.name.size());
    const size_t name = std::max(entry.name.size(), kCellWidth);
    text.fill(
        ' ', name - entry.name.size() + 1 + countDigits - decimalDigits(count));
    text.puts(style.countLead);
    text.integer(count);
    text.puts(style.countEnd);
    return rankDigits + sizeof kRankEnd - 1 + name + 1 + countDigits;
  }
};

void writeRankedFileList(ReportStream& stream, const TallyStore& store,
                         const ReportChoice& choice,
                         const FileListStyle& style) {
  const size_t listed = listedFileCount(store, choice);
  if (listed == 0) return;
  const std::vector<FileEntry*>& entries = entryList(store);
  GatheredText text(stream, LineEnds::CrLf);
  text.puts(kGroupStart);
  text.puts(style.headerLead);
  text.puts(kRankedTitle);
  text.puts(style.headerEnd);
  const RankedCells cells{
      text, style, std::max(kLeastRankDigits, decimalDigits(listed)),
      std::max(kLeastCountDigits,
               decimalDigits(static_cast<uint64_t>(entries[0]->count)))};
  const size_t rows = (listed + 1) / 2;
  for (size_t row = 0; row < rows; ++row) {
    text.puts(kRowStart);
    text.puts(style.rowLead);
    const size_t width = cells.cell(entries, row);
    if (row + rows < listed) {
      const size_t column = cells.width() + kRankedGap;
      text.fill(' ',
                width + kLongCellGap <= column ? column - width : kLongCellGap);
      cells.cell(entries, row + rows);
    }
  }
}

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
  if (choice.compact) {
    writeRankedFileList(stream, store, choice, style);
    return;
  }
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
