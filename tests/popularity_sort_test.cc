// The popularity sort on tables large and small: every entry once, in
// popularity order, whatever the names' bytes, lengths and counts.
#include "tally/popularity_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tally/tally_store.h"
#include "tally_lookups.h"
#include "test_support.h"

namespace zolven {
namespace {

void add(TallyStore& store, const std::string& name, int64_t count) {
  FileEntry* entry = findOrAddFile(
      store, reinterpret_cast<const unsigned char*>(name.data()), name.size());
  ASSERT_NE(entry, nullptr);
  entry->count = count;
}

// Each stored entry appears once, and each comes strictly before the next.
void expectPopularityOrder(TallyStore& store, size_t names) {
  const std::vector<FileEntry*>& list = entryList(store);
  ASSERT_EQ(list.size(), names);
  std::vector<const FileEntry*> listed(list.begin(), list.end());
  std::vector<const FileEntry*> stored;
  for (size_t slot = 0; slot < store.files.size(); ++slot) {
    stored.push_back(&store.files.stored(slot));
  }
  std::sort(listed.begin(), listed.end());
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(listed, stored);
  for (size_t i = 1; i < list.size(); ++i) {
    if (!comesBefore(*list[i - 1], *list[i])) {
      ADD_FAILURE() << "place " << i << ": \"" << list[i - 1]->name
                    << "\"=" << list[i - 1]->count << " before \""
                    << list[i]->name << "\"=" << list[i]->count;
      return;
    }
  }
}

TEST(PopularitySort, RandomTablesComeOutInOrder) {
  struct Case {
    const char* name;
    size_t names;
    std::string bytes;  // the names' bytes; empty: any but zero
    size_t longest;     // name length, 0 to this
    int64_t highest;    // counts 0 to this, most of them low
  };
  const Case cases[] = {
      // Two bytes and long names: many names share count and first bytes.
      // The keys fill a large page.
      {"long shared heads, large table", 262144, "AB", 24, 3},
      {"board names", 20000, ".0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 12,
       11557},
      {"every byte value, short names", 30000, "", 5, 1000},
      // Counts this high leave room for hardly any name bytes in a key.
      {"high counts", 5000, "XYZ", 9, int64_t{1} << 45},
      {"two names", 2, "Q", 3, 1},
      {"slot numbers just over a power of two", 4097, "01", 14, 2},
  };
  std::mt19937_64 random(20261223);
  forEachRow(cases, [&](const Case& c) {
    TallyStore store;
    while (store.files.size() < c.names) {
      std::string name(random() % (c.longest + 1), ' ');
      for (char& byte : name) {
        byte = c.bytes.empty()
                   ? static_cast<char>(1 + random() % 255)
                   : c.bytes[static_cast<size_t>(random() % c.bytes.size())];
      }
      // Most counts are low, as downloads are, and a few are high.
      const uint64_t draw = random();
      const uint64_t top = static_cast<uint64_t>(c.highest);
      const uint64_t count = draw % 8 == 0
                                 ? (draw >> 3) % (top + 1)
                                 : (draw >> 3) % std::min<uint64_t>(3, top + 1);
      add(store, name, static_cast<int64_t>(count));
    }
    sortEntries(store);
    expectPopularityOrder(store, c.names);
    // Sorted again, from popularity order and without the table's index
    // (which the first sort took), the order is the same.
    const std::vector<FileEntry*> first = entryList(store);
    sortEntries(store);
    EXPECT_TRUE(entryList(store) == first);
  });
}

// Small tables at the edges of the keys: counts that leave no room for the
// slot beside them, a negative count, name bytes at the end of the key.
TEST(PopularitySort, EdgesOfTheKeys) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int64_t>> added;
  };
  const Case cases[] = {
      {"count and slot fill the key",
       {{"SAME.PREFIX.2", INT64_MAX}, {"SAME.PREFIX.1", INT64_MAX}}},
      {"count and slot overflow the key",
       {{"B", INT64_MAX}, {"A", 1}, {"C", INT64_MAX}, {"D", 0}, {"E", 5}}},
      {"negative count", {{"B", -1}, {"A", 2}, {"C", INT64_MIN}, {"D", 2}}},
      // z is met nowhere else, and sorts after A.
      {"a byte met only in the last key place",
       {{"AAAAAAAz", 1}, {"AAAAAAAA", 1}, {"AAAAAAA", 1}}},
      {"empty name and extreme bytes",
       {{"\xff", 1}, {"", 1}, {"\x01", 1}, {"\x01\x01", 1}}},
  };
  forEachRow(cases, [&](const Case& c) {
    TallyStore store;
    for (const auto& [name, count] : c.added) add(store, name, count);
    sortEntries(store);
    expectPopularityOrder(store, c.added.size());
  });
}

// Exclusion lists: the names they hold, byte for byte, leave the sorted
// list and its count, the rest keep their order; a name listed twice or
// never downloaded changes nothing.
TEST(PopularitySort, ExcludedNamesLeaveTheList) {
  TallyStore store;
  for (const auto& [name, count] :
       std::vector<std::pair<std::string, int64_t>>{{"AD.TXT", 9},
                                                    {"B.ZIP", 5},
                                                    {"b.zip", 5},
                                                    {"C.ZIP", 3},
                                                    {"D.ZIP", 1}}) {
    add(store, name, count);
  }
  sortEntries(store, {"D.ZIP", "AD.TXT", "NEVER.ZIP", "b.zip", "AD.TXT"});
  std::string kept;
  for (const FileEntry* entry : entryList(store)) kept += entry->name + " ";
  EXPECT_EQ(kept, "B.ZIP C.ZIP ");
  EXPECT_EQ(entryCount(store), 2);
  EXPECT_EQ(store.excludedFiles, 3u);
}

}  // namespace
}  // namespace zolven
