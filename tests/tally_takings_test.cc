// Every taking of the tallies' memory passes their seams: what a store,
// from its making to its sort, takes from operator new, counted by the
// program's own operator new (failing_memory.cc), equals what its seams
// counted, so that a test failing the Nth taking of a seam reaches each
// one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>

#include "failing_memory.h"
#include "tally/period.h"
#include "tally/popularity_sort.h"
#include "tally/tally_store.h"
#include "tally/upload_table.h"

namespace zolven::testing_support {
namespace {

uint64_t seamTakings(TallyStore& store) {
  return store.files.memory().takings() + store.uploads.memory.takings() +
         store.monthMemory.takings();
}

// Names of 1 to 12 bytes, of 13 to 15 (inside a string's own room) and
// longer, in `count` distinct names; made in a buffer, so that only the
// store takes memory.
size_t nameOf(uint32_t i, char (&buffer)[64]) {
  const char* const shapes[] = {"F%u.ZIP", "MIDDLE-%07u", "A-LONG-NAME-%u.ZIP"};
  const int length = std::snprintf(buffer, sizeof buffer, shapes[i % 3], i);
  return static_cast<size_t>(length);
}

const unsigned char* bytesOf(const char* text) {
  return reinterpret_cast<const unsigned char*>(text);
}

TEST(TallyTakings, EveryTakingOfAStorePassesItsSeams) {
  struct Row {
    const char* name;
    uint32_t names;
  };
  // A small table, and one past its near index into large blocks.
  const Row rows[] = {{"small", 300}, {"large", 200000}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::optional<TallyStore> made;
    uint64_t seams = 0;
    const uint64_t before = processTakings();
    {
      TallyStore& store = made.emplace();
      startDating(store, ReportPeriod{}, true);
      store.uploads.wanted = true;
      clearFilesAndProtocols(store);
      char name[64];
      bool counted = true;
      for (uint32_t round = 0; round < 3; ++round) {
        for (uint32_t i = round; i < row.names; ++i) {
          const size_t length = nameOf(i, name);
          counted &= countDownload(store, bytesOf(name), length);
          if (i % 7 == round) {
            counted &= countUploadedFile(store.uploads, bytesOf(name), length,
                                         calendarDate(1987, 10, 1));
          }
        }
        for (int32_t month = 0; month < 30; month += 1 + round) {
          counted &= addToMonth(store, monthKey(1987, 1) + month,
                                TransferCounts{1, 1, 0, 0});
        }
      }
      counted &= completeCounts(store);
      sortEntries(store);
      seams = seamTakings(store);
      if (!counted) seams = UINT64_MAX;
    }
    const uint64_t taken = processTakings() - before;
    EXPECT_EQ(taken, seams);
    EXPECT_GT(seams, 0u);
  }
}

}  // namespace
}  // namespace zolven::testing_support
