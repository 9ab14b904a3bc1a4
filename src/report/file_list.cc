// The popular-file list: rows gather in a buffer of their own and go to the
// report stream a few at a time.
#include "report/file_list.h"

#include <algorithm>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace zolven {
namespace {

// File list: a header for each group of equal counts, then rows of five
// "   %-12s" cells; a longer name is written whole.
const char kGroupHeaderFormat[] = "\n\n%sFiles Downloaded %" PRId64 " Time%s%s";
const char* const kTimeSuffix[2] = {"s", ""};  // [count == 1]
const char kRowStart[] = "\n";
const char kCellLead[] = "   ";
constexpr size_t kCellWidth = 12;
constexpr int kCellsPerRow = 5;

// Rows gather here and go to the stream a few at a time; a name too long
// for the room left is written on its own.
constexpr size_t kListBytes = 4096;
struct ListText {
  char bytes[kListBytes];
  size_t used = 0;
};

// Writes out what the list text holds and empties it.
void flushListText(ReportStream& stream, ListText& text) {
  streamWrite(stream, text.bytes, text.used);
  text.used = 0;
}

// Adds bytes to the list text, writing it out first when they do not fit.
void appendListText(ReportStream& stream, ListText& text, const char* bytes,
                    size_t length) {
  if (length > kListBytes - text.used) {
    flushListText(stream, text);
    if (length > kListBytes) {
      streamWrite(stream, bytes, length);
      return;
    }
  }
  std::memcpy(text.bytes + text.used, bytes, length);
  text.used += length;
}

// One cell: a name of any length and any bytes goes out whole.
void appendCell(ReportStream& stream, ListText& text, const std::string& name) {
  appendListText(stream, text, kCellLead, sizeof kCellLead - 1);
  appendListText(stream, text, name.data(), name.size());
  if (name.size() < kCellWidth) {
    const size_t fill = kCellWidth - name.size();
    if (fill > kListBytes - text.used) flushListText(stream, text);
    std::memset(text.bytes + text.used, ' ', fill);
    text.used += fill;
  }
}

}  // namespace

size_t listedFileCount(const TallyStore& store, const ReportChoice& choice) {
  // The list is sorted, higher counts first: the listed files are a prefix,
  // found without reading every entry.
  const auto end =
      std::partition_point(entryList(store).begin(), entryList(store).end(),
                           [&choice](const FileEntry* entry) {
                             return entry->count >= choice.minimumCount;
                           });
  return static_cast<size_t>(end - entryList(store).begin());
}

void writeFileList(ReportStream& stream, const TallyStore& store,
                   const ReportChoice& choice, const FileListStyle& style) {
  ListText text;
  const size_t rowLeadLength = std::strlen(style.rowLead);
  int64_t previousCount = 0;
  int cellsInRow = 0;
  visitListedFiles(
      store, listedFileCount(store, choice),
      [&](size_t i, const FileEntry& entry) {
        if (i == 0 || entry.count != previousCount) {
          flushListText(stream, text);
          streamPrintf(stream, kGroupHeaderFormat, style.headerLead,
                       entry.count, kTimeSuffix[entry.count == 1 ? 1 : 0],
                       style.headerEnd);
          previousCount = entry.count;
          cellsInRow = 0;
        }
        if (cellsInRow == 0) {
          appendListText(stream, text, kRowStart, sizeof kRowStart - 1);
          appendListText(stream, text, style.rowLead, rowLeadLength);
        }
        appendCell(stream, text, entry.name);
        cellsInRow = (cellsInRow + 1) % kCellsPerRow;
      });
  flushListText(stream, text);
}

}  // namespace zolven
