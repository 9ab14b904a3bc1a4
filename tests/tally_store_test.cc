// The tally store: one entry per distinct name, first-appearance order, the
// popularity order, and the protocol cells.
#include "tally/tally_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tally/popularity_sort.h"
#include "tally_lookups.h"
#include "test_support.h"

namespace zolven {
namespace {

FileEntry* add(TallyStore& store, const std::string& name, int64_t times = 1) {
  FileEntry* entry = findOrAddFile(
      store, reinterpret_cast<const unsigned char*>(name.data()), name.size());
  entry->count += times;
  return entry;
}

std::string order(const TallyStore& store) {
  std::string text;
  for (const FileEntry* entry : entryList(store)) {
    text += entry->name + "=" + std::to_string(entry->count) + " ";
  }
  return text;
}

TEST(TallyStore, OneEntryPerExactName) {
  TallyStore store;
  clearFilesAndProtocols(store);
  FileEntry* first = add(store, "FOO.ZIP");
  add(store, "FOX.ZIP");  // shares its first two bytes with FOO.ZIP
  add(store, "foo.zip");  // case matters
  EXPECT_EQ(add(store, "FOO.ZIP", 2), first);
  EXPECT_EQ(entryCount(store), 3);
  EXPECT_EQ(order(store), "FOO.ZIP=3 FOX.ZIP=1 foo.zip=1 ");
}

// Downloads counted through countDownload, the table small and then too
// big for the cache: after completeCounts every count is there, in the
// order of first appearance, and the names were copied before the bytes
// they came from changed.
TEST(TallyStore, CountedDownloadsAreCompleteInTheirOrder) {
  TallyStore store;
  constexpr int kNames = 60000;
  // Name i is counted 1 + i % 3 times, in three rounds over the names.
  std::string buffer;
  std::vector<std::pair<size_t, size_t>> downloads;  // offset, length
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < kNames; ++i) {
      if (i % 3 < round) continue;
      const std::string name = "N" + std::to_string(i);
      downloads.emplace_back(buffer.size(), name.size());
      buffer += name;
    }
  }
  for (const auto& [offset, length] : downloads) {
    ASSERT_TRUE(countDownload(
        store, reinterpret_cast<const unsigned char*>(buffer.data() + offset),
        length));
  }
  ASSERT_TRUE(completeCounts(store));
  buffer.assign(buffer.size(), 'x');
  ASSERT_EQ(entryCount(store), kNames);
  int wrong = 0;
  for (int i = 0; i < kNames; ++i) {
    const FileEntry& entry = *entryList(store)[static_cast<size_t>(i)];
    if (entry.name != "N" + std::to_string(i) || entry.count != 1 + i % 3) {
      ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);

  // Clearing drops what still waits.
  const std::string name = "LATE.ZIP";
  ASSERT_TRUE(countDownload(
      store, reinterpret_cast<const unsigned char*>(name.data()), name.size()));
  clearFilesAndProtocols(store);
  ASSERT_TRUE(completeCounts(store));
  EXPECT_EQ(entryCount(store), 0);
}

// countDownload copies what it keeps of a name: one buffer, written anew
// for every download, still gives each name its own count, in a table small
// and then large, for names up to the longest a transfer summary has.
TEST(TallyStore, CountedNamesMayChangeRightAfterTheCall) {
  TallyStore store;
  constexpr int kNames = 20000;
  const auto nameOf = [](int i) {
    // Lengths 1 to 147 in turn, the longest past what a download keeps in
    // the table while it waits; names cut short are shared by several
    // numbers.
    std::string name = std::to_string(i) + "-";
    name.resize(static_cast<size_t>(1 + i % 147), 'L');
    return name;
  };
  std::map<std::string, int64_t> wanted;
  unsigned char buffer[160];
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kNames; ++i) {
      const std::string name = nameOf(i);
      std::memcpy(buffer, name.data(), name.size());
      ASSERT_TRUE(countDownload(store, buffer, name.size()));
      ++wanted[name];
      std::memset(buffer, 'x', sizeof buffer);
    }
  }
  ASSERT_TRUE(completeCounts(store));
  std::map<std::string, int64_t> counted;
  for (const FileEntry* entry : entryList(store)) {
    counted[entry->name] += entry->count;
  }
  EXPECT_EQ(counted.size(), entryList(store).size());  // each name once
  EXPECT_TRUE(counted == wanted);
}

// Names that a small table keeps whole in its index (1 to 12 bytes) and
// names it keeps by their hash (none, or longer), next to each other: each
// counted through countDownload only under its own name, every count in
// its entry after completeCounts and not before, with or without other
// downloads in between.
TEST(TallyStore, ShortAndLongNamesCountApartInASmallTable) {
  const std::vector<std::string> names = {
      "",
      "A",
      "AB",
      "ABC",
      "ABCD",
      "ABCDEFG",
      "ABCDEFGH",  // a whole word
      "ABCDEFGHI",
      "ABCDEFGH.ZI",
      "ABCDEFGH.ZIP",   // 12 bytes, the longest kept whole
      "ABCDEFGH.ZIP1",  // 13, by its hash
      "ABCDEFGH.ZIQ",   // differs in its last byte only
      "BBCDEFGH.ZIP",   // and in its first only
      "\x80\xff",
      "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff",
      std::string(40, 'N'),
      std::string(41, 'N')};
  TallyStore store;
  std::string downloads;
  std::vector<std::pair<size_t, size_t>> counted;  // offset, length
  for (size_t round = 0; round < names.size(); ++round) {
    // Name i is counted names.size() - i times.
    for (size_t i = 0; i < names.size() - round; ++i) {
      counted.emplace_back(downloads.size(), names[i].size());
      downloads += names[i];
    }
  }
  for (const auto& [offset, length] : counted) {
    ASSERT_TRUE(countDownload(
        store,
        reinterpret_cast<const unsigned char*>(downloads.data() + offset),
        length));
  }
  ASSERT_TRUE(countWaitingDownloads(store));
  ASSERT_EQ(entryCount(store), static_cast<int64_t>(names.size()));
  ASSERT_TRUE(completeCounts(store));
  downloads.assign(downloads.size(), 'x');
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(entryList(store)[i]->name, names[i]);
    EXPECT_EQ(entryList(store)[i]->count,
              static_cast<int64_t>(names.size() - i))
        << "name " << i;
    EXPECT_EQ(add(store, names[i], 0), entryList(store)[i]) << "name " << i;
  }
  // Completed twice, nothing is counted twice.
  ASSERT_TRUE(completeCounts(store));
  EXPECT_EQ(entryList(store)[1]->count, static_cast<int64_t>(names.size() - 1));
}

TEST(TallyStore, KeepsLongNamesWholeAndTellsThemApart) {
  TallyStore store;
  const std::string longName(62, 'N');
  add(store, longName);
  add(store, longName.substr(0, 13));
  add(store, longName);
  EXPECT_EQ(entryCount(store), 2);
  EXPECT_EQ(entryList(store)[0]->name, longName);
  EXPECT_EQ(entryList(store)[0]->count, 2);
}

TEST(TallyStore, EmptyNameAndHighBytesAreNames) {
  TallyStore store;
  add(store, "");
  add(store, "\xff\x80");
  add(store, "");
  EXPECT_EQ(order(store), "=2 \xff\x80=1 ");
}

TEST(TallyStore, MillionNamesKeepFirstAppearanceOrder) {
  TallyStore store;
  for (int i = 0; i < 1000000; ++i) add(store, "F" + std::to_string(i));
  for (int i = 0; i < 1000000; i += 7) add(store, "F" + std::to_string(i));
  ASSERT_EQ(entryCount(store), 1000000);
  EXPECT_EQ(entryList(store)[123456]->name, "F123456");
  EXPECT_EQ(entryList(store)[7]->count, 2);
  EXPECT_EQ(entryList(store)[8]->count, 1);
}

// The entries are made in chunks that double from a small first one and
// then keep one large size: past every boundary of a piece or a chunk, each
// slot still names the entry made for it, where it was made, and no two
// entries share a byte.
TEST(TallyStore, EntriesStayWhereTheyWereMadeAcrossChunks) {
  TallyStore store;
  const size_t names = 3 * EntryStorage::kChunkEntries + 5;
  std::vector<const FileEntry*> made;
  for (size_t i = 0; i < names; ++i) {
    made.push_back(add(store, "F" + std::to_string(i)));
  }
  int wrong = 0;
  for (size_t slot = 0; slot < names; ++slot) {
    const FileEntry& entry = store.files.stored(slot);
    if (&entry != made[slot] || entry.name != "F" + std::to_string(slot)) {
      ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  std::vector<uintptr_t> addresses;
  for (const FileEntry* entry : made) {
    addresses.push_back(reinterpret_cast<uintptr_t>(entry));
  }
  std::sort(addresses.begin(), addresses.end());
  int overlapping = 0;
  for (size_t i = 1; i < addresses.size(); ++i) {
    if (addresses[i] - addresses[i - 1] < sizeof(FileEntry)) ++overlapping;
  }
  EXPECT_EQ(overlapping, 0);
}

// The sort changes only the entry list: a large table still finds each of
// its names after it, by a download or by a lookup, holds each once with
// its count, and lists a new name last.
TEST(TallyStore, LargeTableFindsItsNamesAgainAfterTheSort) {
  constexpr int kNames = 20000;
  const auto nameOf = [](int i) { return "N" + std::to_string(i); };
  const auto bytes = [](const std::string& name) {
    return reinterpret_cast<const unsigned char*>(name.data());
  };
  for (const bool byDownload : {true, false}) {
    SCOPED_TRACE(byDownload ? "download first" : "lookup first");
    TallyStore store;
    for (int i = 0; i < kNames; ++i) {
      const std::string name = nameOf(i);
      ASSERT_TRUE(countDownload(store, bytes(name), name.size()));
    }
    ASSERT_TRUE(completeCounts(store));
    sortEntries(store);
    if (!byDownload) add(store, nameOf(5), 0);
    for (int i = 0; i < kNames; i += 2) {
      const std::string name = nameOf(i);
      ASSERT_TRUE(countDownload(store, bytes(name), name.size()));
    }
    EXPECT_EQ(add(store, nameOf(7))->name, nameOf(7));
    add(store, "NEW.ZIP");
    ASSERT_TRUE(completeCounts(store));
    ASSERT_EQ(entryCount(store), kNames + 1);
    int wrong = 0;
    for (size_t slot = 0; slot < kNames; ++slot) {
      const FileEntry& entry = store.files.stored(slot);
      const int i = static_cast<int>(slot);
      if (entry.name != nameOf(i) ||
          entry.count != 1 + (i % 2 == 0) + (i == 7)) {
        ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(store.files.stored(kNames).name, "NEW.ZIP");
    EXPECT_EQ(entryList(store).back()->name, "NEW.ZIP");
  }
}

// Sorting while downloads wait to be counted would leave them out of the
// report without a sign: it ends the program, in every build.
TEST(TallyStoreDeathTest, SortWhileDownloadsWaitEndsTheProgram) {
  TallyStore store;
  for (int i = 0; i < 20000; ++i) {
    const std::string name = "N" + std::to_string(i);
    ASSERT_TRUE(countDownload(
        store, reinterpret_cast<const unsigned char*>(name.data()),
        name.size()));
  }
  ASSERT_TRUE(downloadsWait(store));
  EXPECT_DEATH(sortEntries(store),
               "internal error: the entries sorted while downloads wait");
  ASSERT_TRUE(countWaitingDownloads(store));
  EXPECT_FALSE(downloadsWait(store));
  sortEntries(store);
  EXPECT_EQ(entryCount(store), 20000);
}

// A build with assertions catches counts read before they are complete:
// the list of a large table while downloads wait, and a small table's
// counts while they lie in its index.
TEST(TallyStoreDeathTest, CountsReadBeforeTheyAreCompleteAreCaught) {
  for (const int names : {3, 20000}) {
    SCOPED_TRACE(names);
    TallyStore store;
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < names; ++i) {
        const std::string name = "N" + std::to_string(i);
        ASSERT_TRUE(countDownload(
            store, reinterpret_cast<const unsigned char*>(name.data()),
            name.size()));
      }
    }
    EXPECT_DEBUG_DEATH(entryList(store), "countsComplete");
    if (names > 3) {
      EXPECT_DEBUG_DEATH(entryCount(store), "downloadsWait");
    }
    ASSERT_TRUE(countWaitingDownloads(store));
    EXPECT_EQ(entryCount(store), names);
    ASSERT_TRUE(completeCounts(store));
    EXPECT_EQ(entryList(store).back()->count, 2);
  }
}

TEST(TallyStore, PopularityOrder) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int64_t>> added;
    std::string sorted;
  };
  const Case cases[] = {
      {"higher count first, then name",
       {{"B.ZIP", 3}, {"C.ZIP", 5}, {"A.ZIP", 3}},
       "C.ZIP=5 A.ZIP=3 B.ZIP=3 "},
      {"upper case before lower case",
       {{"a.zip", 1}, {"Z.ZIP", 1}},
       "Z.ZIP=1 a.zip=1 "},
      {"prefix first", {{"ABC", 1}, {"AB", 1}}, "AB=1 ABC=1 "},
      {"full stop, digits, letters",
       {{"A", 1}, {"1", 1}, {".", 1}},
       ".=1 1=1 A=1 "},
      {"bytes compare unsigned", {{"\x80", 1}, {"z", 1}}, "z=1 \x80=1 "},
      {"zero counts last", {{"X", 0}, {"Y", 2}}, "Y=2 X=0 "},
  };
  forEachRow(cases, [&](const Case& c) {
    TallyStore store;
    for (const auto& [name, count] : c.added) add(store, name, count);
    sortEntries(store);
    EXPECT_EQ(order(store), c.sorted);
  });
}

TEST(TallyStore, ProtocolCellsCountOnlyUpperCaseLetters) {
  TallyStore store;
  for (const int letter : {65, 90, 90, 122, 48, 32, 0xC1, 0x00, 64,
                           91}) {  // A Z Z z 0 blank ... @ [
    countProtocol(store, Direction::Upload, static_cast<unsigned char>(letter));
  }
  EXPECT_EQ(store.protocols[1][0], 1u);
  EXPECT_EQ(store.protocols[1][25], 2u);
  uint64_t total = 0;
  for (const auto& row : store.protocols) {
    for (const uint64_t cell : row) total += cell;
  }
  EXPECT_EQ(total, 3u);
}

TEST(TallyStore, ClearEmptiesFilesAndProtocolsOnly) {
  TallyStore store;
  add(store, "X");
  countProtocol(store, Direction::Download, 'X');
  store.transfers.downloadsAttempted = 4;
  store.input = InputKind::DownloadList;
  clearFilesAndProtocols(store);
  EXPECT_EQ(entryCount(store), 0);
  EXPECT_EQ(store.protocols[0]['X' - 'A'], 0u);
  EXPECT_EQ(store.transfers.downloadsAttempted, 4u);
  EXPECT_EQ(store.input, InputKind::DownloadList);
  add(store, "X");
  EXPECT_EQ(entryCount(store), 1);
}

}  // namespace
}  // namespace zolven
