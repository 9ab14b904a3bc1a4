// The popular-file list: which files it holds (the minimum count and the
// list length), and over many rows, with the uploaded files in the same
// cells: the rows gather in a buffer of their own, and the bytes must not
// depend on where its bounds fall.
#include "report/file_list.h"

#include <gtest/gtest.h>

#include <string>

#include "report/gathered_text.h"
#include "report/report_stream.h"
#include "tally/popularity_sort.h"
#include "tally/tally_store.h"
#include "tally_lookups.h"
#include "test_support.h"
#include "upload_test_support.h"

namespace zolven {
namespace {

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

// The uploaded files as their rule reads: one header, then the same cells.
std::string uploadsByTheirRule(const UploadTable& uploads,
                               const FileListStyle& style) {
  std::string list = std::string("\n\n") + style.headerLead + "Files Uploaded" +
                     style.headerEnd;
  int cells = 0;
  for (const UploadedFile& file : uploads.list) {
    if (cells == 0) list += std::string("\n") + style.rowLead;
    list += "   " + file.name;
    if (file.name.size() < 12) list += std::string(12 - file.name.size(), ' ');
    cells = (cells + 1) % 5;
  }
  return withCrLf(list);
}

std::string writtenUploads(const UploadTable& uploads,
                           const FileListStyle& style) {
  return capturedReport(
      [&](ReportStream& stream) { writeUploadList(stream, uploads, style); },
      100);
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
    addName("N5" + std::string(GatheredText::kBytes + 100, 'L'), 1);
    addName("N6\nLF", 1);
    sortEntries(store);
    for (const FileListStyle& style : {plain, coloured}) {
      EXPECT_EQ(writtenList(store, 1, style), listByItsRule(store, 1, style));
    }
    // The same names uploaded, each twice.
    UploadTable uploads;
    for (int round = 0; round < 2; ++round) {
      for (const FileEntry* entry : entryList(store)) {
        addUploads(uploads, {{entry->name, std::nullopt}});
      }
    }
    for (const FileListStyle& style : {plain, coloured}) {
      EXPECT_EQ(writtenUploads(uploads, style),
                uploadsByTheirRule(uploads, style));
    }
  }
}

// Counts 9, 7, 7, 7, 5, 3, 3, 1, 0 in popularity order: how many the list
// holds for a list length and a minimum count. A list length takes in every
// file tied with the one in its place; a minimum count above that count
// cuts further, one below it changes nothing.
TEST(FileList, ListLengthKeepsTheGroupAtItsCut) {
  struct Case {
    const char* name;
    uint32_t listLength;
    int16_t minimumCount;
    size_t listed;
  };
  const Case cases[] = {
      {"no list length", 0, 1, 8},
      {"no list length, minimum 0", 0, 0, 9},
      {"length 1 is the top file", 1, 1, 1},
      {"a cut inside a group keeps it whole", 2, 1, 4},
      {"a cut at a group's last file", 4, 1, 4},
      {"a group of one", 5, 1, 5},
      {"the second tie", 6, 1, 7},
      {"stricter minimum cuts before the length", 6, 4, 5},
      {"stricter minimum inside the group", 2, 8, 1},
      {"minimum above every count", 3, 10, 0},
      {"looser minimum leaves the cut", 3, 0, 4},
      {"negative minimum leaves the cut", 6, -5, 7},
      {"length at a file counted 0, minimum 1", 9, 1, 8},
      {"length at a file counted 0, minimum 0", 9, 0, 9},
      {"length past the end", 10, 1, 8},
      {"length past the end, minimum 0", 10, 0, 9},
      {"largest length", UINT32_MAX, 1, 8},
  };
  TallyStore store;
  addCountedFiles(store, {{"A", 9},
                          {"B", 7},
                          {"C", 7},
                          {"D", 7},
                          {"E", 5},
                          {"F", 3},
                          {"G", 3},
                          {"H", 1},
                          {"I", 0}});
  forEachRow(cases, [&](const Case& c) {
    EXPECT_EQ(listedFileCount(store, {c.minimumCount, c.listLength}), c.listed);
  });
  const TallyStore empty{};
  EXPECT_EQ(listedFileCount(empty, {1, 5}), 0u);
}

// The compact ranking: one header, two columns read downwards, ranks
// shared by equal counts, ranks and counts right-aligned to the widest, a
// long name whole, and the list's cut.
TEST(FileList, CompactRanking) {
  struct Case {
    const char* name;
    std::vector<CountedFile> files;
    uint32_t listLength;
    const char* expected;
  };
  const Case cases[] = {
      {"odd count: the last row has a left cell only",
       {{"A.ZIP", 3}, {"B.ZIP", 2}, {"C.ZIP", 1}},
       0,
       "\n\nMost Downloaded Files:"
       "\n  1. A.ZIP           3       3. C.ZIP           1"
       "\n  2. B.ZIP           2"},
      {"ties share the first rank and stay at the cut",
       {{"A", 5}, {"B", 4}, {"C", 4}, {"D", 4}, {"E", 1}},
       2,
       "\n\nMost Downloaded Files:"
       "\n  1. A               5       2. C               4"
       "\n  2. B               4       2. D               4"},
      {"a long name in the left column pushes its right cell",
       {{"A_VERY_LONG_NAME.ZIP", 2}, {"B", 1}},
       0,
       "\n\nMost Downloaded Files:"
       "\n  1. A_VERY_LONG_NAME.ZIP    2    2. B               1"},
      {"a count of five digits widens every count",
       {{"A", 12345}, {"B", 7}},
       0,
       "\n\nMost Downloaded Files:"
       "\n  1. A            12345       2. B                7"},
      {"nothing listed, no header", {}, 0, ""},
  };
  const FileListStyle plain = {"", ":", ""};
  forEachRow(cases, [&](const Case& c) {
    TallyStore store;
    addCountedFiles(store, c.files);
    ReportChoice choice{1, c.listLength};
    choice.compact = true;
    const std::string written = capturedReport(
        [&](ReportStream& stream) {
          writeFileList(stream, store, choice, plain);
        },
        100);
    std::string expected;
    for (const char* p = c.expected; *p != '\0'; ++p) {
      if (*p == '\n') expected += '\r';
      expected += *p;
    }
    EXPECT_EQ(written, expected);
  });
}

}  // namespace
}  // namespace zolven
