// The popular-file list over many rows: the rows gather in a buffer of their
// own, and the bytes must not depend on where its bounds fall.
#include "report/file_list.h"

#include <gtest/gtest.h>

#include <string>

#include "report/report_stream.h"
#include "tally/popularity_sort.h"
#include "tally/tally_store.h"
#include "test_support.h"

namespace zolven {
namespace {

std::string withCrLf(const std::string& text) {
  std::string out;
  for (const char byte : text) {
    if (byte == '\n') out += '\r';
    out += byte;
  }
  return out;
}

std::string writtenList(const TallyStore& store, int16_t minimumCount,
                        const FileListStyle& style) {
  return capturedReport(
      [&](ReportStream& stream) {
        writeFileList(stream, store, {minimumCount}, style);
      },
      100);  // the stream drains often as well
}

// The list as its rule reads: a header a count, five cells a row, each
// cell three blanks and the name, filled to twelve bytes.
std::string listByItsRule(const TallyStore& store, int16_t minimumCount,
                          const FileListStyle& style) {
  std::string list;
  int cells = 0;
  for (size_t i = 0; i < entryList(store).size(); ++i) {
    const FileEntry& entry = *entryList(store)[i];
    if (entry.count < minimumCount) break;
    if (i == 0 || entry.count != entryList(store)[i - 1]->count) {
      list += std::string("\n\n") + style.headerLead + "Files Downloaded " +
              std::to_string(entry.count) +
              (entry.count == 1 ? " Time" : " Times") + style.headerEnd;
      cells = 0;
    }
    if (cells == 0) list += std::string("\n") + style.rowLead;
    list += "   " + entry.name;
    if (entry.name.size() < 12) {
      list += std::string(12 - entry.name.size(), ' ');
    }
    cells = (cells + 1) % 5;
  }
  return withCrLf(list);
}

TEST(FileList, RowsCrossTheirBufferAnywhere) {
  const FileListStyle plain = {"", ":", ""};
  const FileListStyle coloured = {"\x1b[1;37m", "", "\x1b[1;34m"};
  // A first name of each length moves the later cells, fifteen bytes each,
  // over the buffer's end at every place; a name longer than the buffer and
  // a line feed inside a name come among them.
  for (size_t shift = 1; shift <= 15; ++shift) {
    SCOPED_TRACE(shift);
    TallyStore store;
    const auto addName = [&store](const std::string& name, int64_t count) {
      FileEntry* entry = findOrAddFile(
          store, reinterpret_cast<const unsigned char*>(name.data()),
          name.size());
      ASSERT_NE(entry, nullptr);
      entry->count = count;
    };
    addName(std::string(11 + shift, 'A'), 1);
    for (int i = 0; i < 700; ++i) addName("N" + std::to_string(i * 37), 1);
    addName("N5" + std::string(5000, 'L'), 1);
    addName("N6\nLF", 1);
    sortEntries(store);
    for (const FileListStyle& style : {plain, coloured}) {
      EXPECT_EQ(writtenList(store, 1, style), listByItsRule(store, 1, style));
    }
  }
}

}  // namespace
}  // namespace zolven
