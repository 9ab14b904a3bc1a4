// Memory running out in the tally's tables, made to happen at each taking
// of memory in turn through their seam: every failure drops only what the
// operation says it drops, and the table stays whole and goes on counting.
#include "tally/memory_seam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tally/popularity_sort.h"
#include "tally/tally_store.h"
#include "tally/upload_table.h"
#include "tally_lookups.h"
#include "test_support.h"

namespace zolven {
namespace {

using Counts = std::unordered_map<std::string, int64_t>;

const unsigned char* bytesOf(const std::string& name) {
  return reinterpret_cast<const unsigned char*>(name.data());
}

// The names of downloads [begin, end) of `names`, with how often each
// comes, added to `counts`.
Counts tallied(const std::vector<std::string>& names, size_t begin, size_t end,
               Counts counts = {}) {
  for (size_t i = begin; i < end; ++i) ++counts[names[i]];
  return counts;
}

int64_t total(const Counts& counts) {
  int64_t sum = 0;
  for (const auto& [name, count] : counts) sum += count;
  return sum;
}

// What the file table holds, checked whole: the list names storage slot i
// at place i, each name once, and a lookup finds every name at its own
// entry and adds none.
Counts held(TallyStore& store) {
  const std::vector<FileEntry*>& list = entryList(store);
  EXPECT_EQ(list.size(), store.files.size());
  Counts counts;
  size_t misplaced = 0;
  size_t lost = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i < store.files.size() && list[i] != &store.files.stored(i)) {
      ++misplaced;
    }
    counts[list[i]->name] += list[i]->count;
  }
  EXPECT_EQ(counts.size(), list.size()) << "a name listed twice";
  const size_t before = list.size();
  for (size_t i = 0; i < before; ++i) {
    const FileEntry* const entry = list[i];
    if (findOrAddFile(store, bytesOf(entry->name), entry->name.size()) !=
        entry) {
      ++lost;
    }
  }
  EXPECT_EQ(misplaced, 0u);
  EXPECT_EQ(lost, 0u) << "names the index does not find at their entries";
  EXPECT_EQ(entryList(store).size(), before);
  return counts;
}

// Short names only, a table that stays small: no download waits.
std::vector<std::string> smallTableDownloads() {
  std::vector<std::string> names;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 300; ++i) {
      if (i % 3 < round) continue;
      names.push_back("S" + std::to_string(i));
    }
  }
  return names;
}

// A small table of names of every length from 1 to 40: the longer ones
// keep their bytes apart from the entry.
std::vector<std::string> namesOfEveryLength() {
  std::vector<std::string> names;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 120; ++i) {
      std::string name = std::to_string(i) + "-";
      name.resize(static_cast<size_t>(1 + i % 40), 'L');
      names.push_back(name);
    }
  }
  return names;
}

// A table that outgrows the near index, then new names that wait in the
// ring (some long enough to keep their bytes apart, some too long to wait
// at all), between downloads of names it has.
std::vector<std::string> largeTableDownloads() {
  std::vector<std::string> names;
  for (int i = 0; i < 8200; ++i) names.push_back("N" + std::to_string(i));
  const std::string tooLong(FileTable::kHeldNameBytes + 6, 'T');
  for (int i = 0; i < 240; ++i) {
    names.push_back("N" + std::to_string(i * 7));
    if (i % 4 == 0)
      names.push_back("NEW.LONGER.NAME." + std::to_string(100000 + i));
    if (i % 3 == 0) names.push_back("W" + std::to_string(i));
    if (i % 40 == 0) names.push_back(tooLong + std::to_string(i));
    if (i % 50 == 7) names.push_back(tooLong + "0");
  }
  return names;
}

// Every taking of the file table's memory made to fail in turn, while the
// downloads are counted: the download whose call fails is dropped, and with
// it, in a large table, the downloads still waiting, the oldest first, so
// that those counted are the ones before it but at most the ring's worth.
// The table is then whole and counts the downloads after it.
TEST(FileTableMemory, EachFailedTakingDropsOnlyTheDownloadsWaiting) {
  struct Case {
    const char* name;
    std::vector<std::string> downloads;
    size_t mostDropped;  // by one failure, the failing download included
  };
  const Case cases[] = {
      {"small table", smallTableDownloads(), 1},
      {"names of every length", namesOfEveryLength(), 1},
      {"large table", largeTableDownloads(), FileTable::kWaitingDownloads},
  };
  forEachRow(cases, [](const Case& c) {
    const std::vector<std::string>& downloads = c.downloads;
    const size_t n = downloads.size();
    for (uint64_t nth = 1;; ++nth) {
      SCOPED_TRACE("taking " + std::to_string(nth));
      TallyStore store;
      store.files.memory().failTaking(nth);
      size_t failed = n + 1;  // the failing download; n: completeCounts
      for (size_t i = 0; i < n && failed > n; ++i) {
        if (!countDownload(store, bytesOf(downloads[i]), downloads[i].size())) {
          failed = i;
        }
      }
      if (failed > n && !completeCounts(store)) failed = n;
      if (store.files.memory().failurePending()) {
        // Past the last taking: nothing failed, everything counted.
        ASSERT_EQ(failed, n + 1);
        EXPECT_TRUE(held(store) == tallied(downloads, 0, n));
        EXPECT_GT(nth, 1u);
        return;
      }
      ASSERT_LE(failed, n) << "a failed taking shows in a call's answer";
      ASSERT_TRUE(completeCounts(store));  // what was dropped stays dropped
      const Counts after = held(store);
      const size_t counted = static_cast<size_t>(total(after));
      ASSERT_LE(counted, failed);
      ASSERT_LE(failed + (failed < n) - counted, c.mostDropped);
      ASSERT_TRUE(after == tallied(downloads, 0, counted))
          << "the downloads counted are not the first " << counted;
      for (size_t i = failed + 1; i < n; ++i) {
        ASSERT_TRUE(
            countDownload(store, bytesOf(downloads[i]), downloads[i].size()));
      }
      ASSERT_TRUE(completeCounts(store));
      EXPECT_TRUE(held(store) == tallied(downloads, failed + 1, n,
                                         tallied(downloads, 0, counted)));
    }
  });
}

// Every taking of the sort's memory made to fail in turn: the sort falls
// back to comparing, and the list is in popularity order all the same.
TEST(FileTableMemory, SortWithoutMemoryForItsKeysSortsAllTheSame) {
  for (const int names : {5, 3000, 20000}) {
    SCOPED_TRACE(names);
    for (uint64_t nth = 1;; ++nth) {
      SCOPED_TRACE("taking " + std::to_string(nth));
      TallyStore store;
      for (int i = 0; i < names; ++i) {
        const std::string name = "F" + std::to_string(i);
        ASSERT_TRUE(countDownload(store, bytesOf(name), name.size()));
        if (i % 3 == 0) {
          ASSERT_TRUE(countDownload(store, bytesOf(name), name.size()));
        }
      }
      ASSERT_TRUE(completeCounts(store));
      store.files.memory().failTaking(nth);
      sortEntries(store);
      const std::vector<FileEntry*>& list = entryList(store);
      ASSERT_EQ(list.size(), static_cast<size_t>(names));
      size_t wrong = 0;
      for (size_t i = 1; i < list.size(); ++i) {
        if (!comesBefore(*list[i - 1], *list[i])) ++wrong;
      }
      EXPECT_EQ(wrong, 0u);
      EXPECT_EQ(list[0]->name, "F0");
      if (store.files.memory().failurePending()) break;
    }
  }
}

// Every taking of the uploads' table made to fail in turn: the upload whose
// call fails is not counted and the table holds what it held, each name
// once at its place, the uploads counted in its slots included; then it
// counts the uploads after it. Uploads are counted as the reader counts
// them: in the home slot when it holds the name, else by the table's call.
TEST(UploadTableMemory, EachFailedTakingLeavesTheTableAsItWas) {
  std::vector<std::string> uploads;
  for (int i = 0; i < 60; ++i) {
    std::string name = "UP" + std::to_string(i % 23) + "-";
    name.resize(static_cast<size_t>(3 + i % 23), 'U');
    uploads.push_back(name);
  }
  const auto dateOf = [](size_t i) {
    return std::optional<CalendarDate>(
        CalendarDate{1987, 10, static_cast<int32_t>(1 + i % 28)});
  };
  const auto count = [&](UploadTable& table, size_t i) {
    return countUploadAtHome(table, bytesOf(uploads[i]), uploads[i].size()) ||
           countUploadedFile(table, bytesOf(uploads[i]), uploads[i].size(),
                             dateOf(i));
  };
  // The table checked whole, its counts complete: each file once at its
  // place, with its count and the date of its first counted upload.
  const auto expectHolds = [&](UploadTable& table, const Counts& counts,
                               const std::vector<size_t>& counted) {
    completeUploads(table);
    size_t used = 0;
    for (size_t at = 0; at < table.index.slots.size(); ++at) {
      used += static_cast<size_t>(table.index.entries[at] != 0);
    }
    ASSERT_EQ(used, table.list.size());
    Counts found;
    for (size_t i = 0; i < table.list.size(); ++i) {
      const UploadedFile& file = table.list[i];
      EXPECT_EQ(findUploadedFile(table, bytesOf(file.name), file.name.size()),
                &file)
          << file.name;
      found[file.name] = static_cast<int64_t>(file.uploads);
      for (const size_t at : counted) {
        if (uploads[at] != file.name) continue;
        EXPECT_EQ((*file.first).day, dateOf(at)->day) << file.name;
        break;
      }
    }
    EXPECT_TRUE(found == counts);
  };
  for (uint64_t nth = 1;; ++nth) {
    SCOPED_TRACE("taking " + std::to_string(nth));
    UploadTable table;
    table.wanted = true;
    table.memory.failTaking(nth);
    size_t failed = uploads.size();
    for (size_t i = 0; i < uploads.size() && failed == uploads.size(); ++i) {
      if (!count(table, i)) failed = i;
    }
    std::vector<size_t> counted;
    for (size_t i = 0; i < failed; ++i) counted.push_back(i);
    if (table.memory.failurePending()) {
      ASSERT_EQ(failed, uploads.size());
      expectHolds(table, tallied(uploads, 0, uploads.size()), counted);
      break;
    }
    ASSERT_LT(failed, uploads.size()) << "a failed taking shows as false";
    expectHolds(table, tallied(uploads, 0, failed), counted);
    for (size_t i = failed + 1; i < uploads.size(); ++i) {
      ASSERT_TRUE(count(table, i));
      counted.push_back(i);
    }
    expectHolds(table,
                tallied(uploads, failed + 1, uploads.size(),
                        tallied(uploads, 0, failed)),
                counted);
  }
}

}  // namespace
}  // namespace zolven
