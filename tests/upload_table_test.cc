// The uploaded files' table, counted as the reader counts: an upload whose
// short name its home slot holds is counted there, any other by the
// table's call. Every name once, in the order first uploaded, with all its
// uploads and the date of its first, however the names share slots.
#include "tally/upload_table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tally/period.h"
#include "tally_lookups.h"

namespace zolven {
namespace {

const unsigned char* bytesOf(const std::string& name) {
  return reinterpret_cast<const unsigned char*>(name.data());
}

// One upload as the reader counts it.
bool countUpload(UploadTable& table, const std::string& name,
                 const std::optional<CalendarDate>& date) {
  return countUploadAtHome(table, bytesOf(name), name.size()) ||
         countUploadedFile(table, bytesOf(name), name.size(), date);
}

// What the table must hold: the names in the order first uploaded, with
// their uploads and the date of the first.
struct Expected {
  std::vector<std::string> order;
  std::map<std::string, uint64_t> uploads;
  std::map<std::string, std::optional<CalendarDate>> first;

  void add(const std::string& name, const std::optional<CalendarDate>& date) {
    if (uploads[name]++ == 0) {
      order.push_back(name);
      first[name] = date;
    }
  }
};

std::string dateText(const std::optional<CalendarDate>& date) {
  return date ? isoDate(*date) : "none";
}

// The table, its counts brought in, against what it must hold; each name
// found again by findUploadedFile.
void expectHolds(UploadTable& table, const Expected& expected) {
  completeUploads(table);
  ASSERT_EQ(table.list.size(), expected.order.size());
  for (size_t i = 0; i < table.list.size(); ++i) {
    const UploadedFile& file = table.list[i];
    ASSERT_EQ(file.name, expected.order[i]) << "place " << i;
    EXPECT_EQ(file.uploads, expected.uploads.at(file.name)) << file.name;
    EXPECT_EQ(dateText(file.first), dateText(expected.first.at(file.name)))
        << file.name;
    EXPECT_EQ(findUploadedFile(table, bytesOf(file.name), file.name.size()),
              &file)
        << file.name;
  }
}

// Names of every length up to 40 bytes (so on both sides of the 12 that a
// slot holds whole), the empty one among them, and names that differ only
// in their last byte or only in their length.
std::vector<std::string> mixedNames(size_t count) {
  std::vector<std::string> names = {"", "A", "AB", "ABC", "ABCD"};
  for (size_t i = 0; names.size() < count; ++i) {
    std::string name = "F" + std::to_string(i) + ".";
    name.resize(1 + i % 40, static_cast<char>('A' + i % 26));
    names.push_back(name);
  }
  return names;
}

TEST(UploadTable, EveryNameOnceInTheOrderFirstUploaded) {
  const std::vector<std::string> names = mixedNames(3000);
  UploadTable table;
  table.wanted = true;
  Expected expected;
  // Each name comes again at steps of its own, among the others, dated or
  // not; the counts are brought in half way as well, and counting goes on.
  for (size_t round = 0; round < 8; ++round) {
    for (size_t i = 0; i < names.size(); ++i) {
      if ((i + round) % (1 + i % 5) != 0) continue;
      const std::optional<CalendarDate> date =
          (i + round) % 3 == 0
              ? std::nullopt
              : std::optional(
                    CalendarDate{1987, 10, static_cast<int32_t>(1 + round)});
      ASSERT_TRUE(countUpload(table, names[i], date));
      expected.add(names[i], date);
    }
    if (round == 3) expectHolds(table, expected);
  }
  expectHolds(table, expected);
  for (const char* never :
       {"NEVER.ZIP", "ABCDE", "A-NAME-NEVER-UPLOADED.ZIP"}) {
    const std::string name = never;
    EXPECT_EQ(findUploadedFile(table, bytesOf(name), name.size()), nullptr)
        << name;
  }
}

// A file's dates are kept in a form of their own: each date of the
// calendar's range comes back as it went in, and none stays none.
TEST(UploadTable, DatesComeBackAsTheyWereKept) {
  const std::optional<CalendarDate> cases[] = {
      std::nullopt,
      CalendarDate{1, 1, 1},
      CalendarDate{1987, 10, 19},
      CalendarDate{2000, 2, 29},
      CalendarDate{9999, 12, 31},
  };
  for (const std::optional<CalendarDate>& date : cases) {
    const std::optional<CalendarDate> back = KeptDate(date);
    EXPECT_EQ(dateText(back), dateText(date));
    EXPECT_EQ(static_cast<bool>(KeptDate(date)), date.has_value());
  }
}

TEST(UploadTable, NothingKeptUnlessWanted) {
  UploadTable table;
  EXPECT_TRUE(countUpload(table, "NEW.ZIP", std::nullopt));
  EXPECT_TRUE(countUpload(table, "NEW.ZIP", std::nullopt));
  completeUploads(table);
  EXPECT_TRUE(table.list.empty());
}

// A build with assertions catches the files read while uploads lie in
// their slots: the reports read them only after completeUploads.
TEST(UploadTableDeathTest, FilesReadBeforeTheirCountsAreCompleteAreCaught) {
  UploadTable table;
  table.wanted = true;
  ASSERT_TRUE(countUpload(table, "NEW.ZIP", std::nullopt));
  ASSERT_TRUE(countUpload(table, "NEW.ZIP", std::nullopt));
  EXPECT_DEBUG_DEATH(uploadedFiles(table), "countsInSlots");
  completeUploads(table);
  ASSERT_EQ(uploadedFiles(table).size(), 1u);
  EXPECT_EQ(uploadedFiles(table)[0].uploads, 2u);
}

// A slot counts 2^32 uploads of its name before its count wraps: the
// uploads past it go on in the file. The slot is given the count that 2^32
// - 2 uploads at home would leave there.
TEST(UploadTable, UploadsPastWhatASlotCountsGoOnInTheFile) {
  UploadTable table;
  table.wanted = true;
  const std::string name = "BUSY.ZIP";
  ASSERT_TRUE(countUpload(table, name, std::nullopt));
  ASSERT_TRUE(countUpload(table, name, std::nullopt));
  NearSlot* held = nullptr;
  for (size_t at = 0; at < table.index.slots.size(); ++at) {
    if (table.index.entries[at] != 0) held = &table.index.slots[at];
  }
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(held->newCount, 1u) << "the second upload is counted at home";
  held->newCount = UINT32_MAX - 1;
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(countUpload(table, name, std::nullopt));
  completeUploads(table);
  ASSERT_EQ(table.list.size(), 1u);
  EXPECT_EQ(table.list[0].uploads, (uint64_t{1} << 32) + 2);
}

// A million distinct names, as a log of a million uploads has: each kept
// once, at its place.
TEST(UploadTable, AMillionDistinctNames) {
  constexpr size_t kNames = 1000000;
  UploadTable table;
  table.wanted = true;
  std::string name;
  for (size_t i = 0; i < kNames; ++i) {
    name = "U" + std::to_string(i) + (i % 2 == 0 ? ".ZIP" : ".LONGER-NAME");
    ASSERT_TRUE(countUpload(table, name, std::nullopt));
  }
  name = "U76.ZIP";
  ASSERT_TRUE(countUpload(table, name, std::nullopt));
  completeUploads(table);
  ASSERT_EQ(table.list.size(), kNames);
  for (size_t i = 0; i < kNames; i += 999) {
    const std::string& file = table.list[i].name;
    ASSERT_EQ(file,
              "U" + std::to_string(i) + (i % 2 == 0 ? ".ZIP" : ".LONGER-NAME"));
    ASSERT_EQ(findUploadedFile(table, bytesOf(file), file.size()),
              &table.list[i]);
  }
  EXPECT_EQ(table.list[76].uploads, 2u);
}

}  // namespace
}  // namespace zolven
