// The popularity order of the entry list: higher count first, equal counts by
// name bytes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tally/tally_store.h"

namespace zolven {

bool comesBefore(const FileEntry& a, const FileEntry& b) {
  if (a.count != b.count) return a.count > b.count;
  // std::string compares its bytes as unsigned char, shorter prefix first.
  return a.name < b.name;
}

void sortEntries(TallyStore& store) {
  std::vector<FileEntry*>& entries = store.entries;
  const size_t n = store.fileCount;  // the list holds every slot's entry
  const auto byEntries = [](const FileEntry* a, const FileEntry* b) {
    return comesBefore(*a, *b);
  };
  // A least-significant-digit radix sort of one 64-bit key an entry, a byte
  // a pass, carrying the entry's storage slot along: the count, inverted,
  // in as few high bytes as the highest count needs, then the name's first
  // bytes in the rest. Names hold no zero byte, so a prefix filled up with
  // zeros puts a shorter name before the names it begins. The keys settle
  // almost every pair in a few passes over memory read in order, without a
  // visit to the entries, which lie scattered in memory; names that share
  // count and prefix are then sorted by their bytes. The entries are taken
  // from their storage, in slot order, and the list is written anew from
  // the sorted slots: the order is the same whatever order the list had.
  // The plain sort serves when a slot number would not fit in 32 bits, a
  // count is negative, the list does not hold every stored entry, or memory
  // for the keys runs out.
  int64_t highest = 0;
  int64_t lowest = 0;
  for (size_t slot = 0; slot < n; ++slot) {
    const int64_t count = entryAt(store, slot).count;
    highest = std::max(highest, count);
    lowest = std::min(lowest, count);
  }
  if (n > 0xffffffffu || lowest < 0 || entries.size() != n) {
    std::sort(entries.begin(), entries.end(), byEntries);
    return;
  }
  unsigned countBytes = 1;
  while (countBytes < 8 &&
         (static_cast<uint64_t>(highest) >> (8 * countBytes)) != 0) {
    ++countBytes;
  }
  const unsigned prefixBytes = 8 - countBytes;
  try {
    std::vector<uint64_t> keys(n);
    std::vector<uint32_t> slots(n);
    std::vector<uint64_t> keysOut(n);
    std::vector<uint32_t> slotsOut(n);
    // How many keys have each value of each of their eight bytes.
    std::vector<size_t> tally(8 * 256, 0);
    for (size_t slot = 0; slot < n; ++slot) {
      const FileEntry& entry = entryAt(store, slot);
      uint64_t key = static_cast<uint64_t>(highest - entry.count);
      const std::string& name = entry.name;
      for (size_t i = 0; i < prefixBytes; ++i) {
        key = key << 8 |
              (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
      }
      keys[slot] = key;
      slots[slot] = static_cast<uint32_t>(slot);
      for (unsigned digit = 0; digit < 8; ++digit) {
        ++tally[digit * 256 + (key >> (8 * digit) & 0xff)];
      }
    }
    for (unsigned digit = 0; digit < 8 && n != 0; ++digit) {
      size_t* const bucket = &tally[digit * 256];
      const unsigned shift = 8 * digit;
      // A byte that all keys share leaves the order as it is.
      if (bucket[keys[0] >> shift & 0xff] == n) continue;
      size_t start = 0;
      for (size_t b = 0; b < 256; ++b) {
        const size_t keysWithByte = bucket[b];
        bucket[b] = start;
        start += keysWithByte;
      }
      for (size_t i = 0; i < n; ++i) {
        const size_t to = bucket[keys[i] >> shift & 0xff]++;
        keysOut[to] = keys[i];
        slotsOut[to] = slots[i];
      }
      keys.swap(keysOut);
      slots.swap(slotsOut);
    }
    keysOut = {};
    slotsOut = {};
    // Equal keys: the same count and the same first bytes.
    for (size_t first = 0; first < n;) {
      size_t last = first + 1;
      while (last < n && keys[last] == keys[first]) ++last;
      if (last - first > 1) {
        std::sort(slots.begin() + static_cast<std::ptrdiff_t>(first),
                  slots.begin() + static_cast<std::ptrdiff_t>(last),
                  [&store](uint32_t a, uint32_t b) {
                    return entryAt(store, a).name < entryAt(store, b).name;
                  });
      }
      first = last;
    }
    for (size_t i = 0; i < n; ++i) entries[i] = &entryAt(store, slots[i]);
  } catch (const std::bad_alloc&) {
    std::sort(entries.begin(), entries.end(), byEntries);
  }
}

}  // namespace zolven
