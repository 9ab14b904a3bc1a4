// The popularity order of the entry list: higher count first, equal counts by
// name bytes.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/large_block.h"
#include "tally/tally_store.h"

namespace zolven {
namespace {

// The widest digit of the radix sort: 2,048 buckets, whose counters and
// write positions stay in the nearest caches.
constexpr unsigned kMostDigitBits = 11;

// Names are read for their key up to this many bytes.
constexpr size_t kKeyNameBytes = 8;

}  // namespace

bool comesBefore(const FileEntry& a, const FileEntry& b) {
  if (a.count != b.count) return a.count > b.count;
  // std::string compares its bytes as unsigned char, shorter prefix first.
  return a.name < b.name;
}

void sortEntries(TallyStore& store) {
  std::vector<FileEntry*>& entries = store.entries;
  const size_t n = store.files.size();  // the list holds every slot's entry
  const auto byEntries = [](const FileEntry* a, const FileEntry* b) {
    return comesBefore(*a, *b);
  };
  // A least-significant-digit radix sort of one 64-bit key an entry. The
  // key ends in the entry's storage slot; above the slot stand the count,
  // inverted, in as few bits as the highest count needs, and then as many of
  // the name's first bytes as the bits left hold. A byte goes in as its rank
  // among the bytes met in the names' first places, in byte order, and past
  // the name's end as 0 (names hold no zero byte): a shorter name comes
  // before the names it begins, and a byte takes only a few bits when the
  // names use few bytes. The digits are up to 11 bits. The keys settle almost
  // every pair in a few passes over memory read in order, without a visit
  // to the entries, which lie scattered in memory; names that share count
  // and key bytes are then sorted by their bytes. The entries are taken from
  // their storage, in slot order, and the list is written anew from the
  // sorted slots: the order is the same whatever order the list had.
  // The plain sort serves when a slot number would not fit in 32 bits, a
  // count is negative, the count and slot do not fit in a key together, the
  // list does not hold every stored entry, or memory for the keys runs out.
  if (entries.size() < 2) return;
  int64_t highest = 0;
  int64_t lowest = 0;
  bool keyByte[256] = {};  // bytes met in the first kKeyNameBytes of a name
  for (size_t slot = 0; slot < n; ++slot) {
    const FileEntry& entry = entryAt(store, slot);
    highest = std::max(highest, entry.count);
    lowest = std::min(lowest, entry.count);
    const std::string& name = entry.name;
    const size_t head = std::min(name.size(), kKeyNameBytes);
    for (size_t i = 0; i < head; ++i) {
      keyByte[static_cast<unsigned char>(name[i])] = true;
    }
  }
  const unsigned slotBits = static_cast<unsigned>(std::bit_width(n - 1));
  const unsigned countBits =
      static_cast<unsigned>(std::bit_width(static_cast<uint64_t>(highest)));
  if (entries.size() != n || n > 0xffffffffu || lowest < 0 ||
      countBits + slotBits > 64) {
    std::sort(entries.begin(), entries.end(), byEntries);
    return;
  }
  unsigned char rank[256] = {};  // 0 stays for the place past the name's end
  unsigned topRank = 0;
  for (unsigned byte = 1; byte < 256; ++byte) {
    if (keyByte[byte]) rank[byte] = static_cast<unsigned char>(++topRank);
  }
  const unsigned byteBits = static_cast<unsigned>(std::bit_width(topRank));
  const unsigned nameRoom = 64 - countBits - slotBits;
  const size_t keyBytes =
      byteBits == 0 ? 0 : std::min<size_t>(kKeyNameBytes, nameRoom / byteBits);
  const unsigned nameBits = static_cast<unsigned>(keyBytes) * byteBits;
  // The bits above the slot, in digits as even as the widest digit allows.
  const unsigned sortBits = countBits + nameBits;
  const unsigned passes = (sortBits + kMostDigitBits - 1) / kMostDigitBits;
  const unsigned digitBits = passes == 0 ? 0 : (sortBits + passes - 1) / passes;
  const uint64_t digitMask = (uint64_t{1} << digitBits) - 1;
  const uint64_t slotMask = (uint64_t{1} << slotBits) - 1;
  try {
    // Large keys take a large block: a pass writes to two thousand places
    // at once, which then lie in a few pages.
    const TableMemory keyStore(n * sizeof(uint64_t));
    const TableMemory keyStoreOut(n * sizeof(uint64_t));
    uint64_t* keys = static_cast<uint64_t*>(keyStore.data());
    uint64_t* keysOut = static_cast<uint64_t*>(keyStoreOut.data());
    // How many keys have each value of each of their digits.
    std::vector<uint32_t> tally(static_cast<size_t>(passes) << digitBits, 0);
    for (size_t slot = 0; slot < n; ++slot) {
      const FileEntry& entry = entryAt(store, slot);
      const std::string& name = entry.name;
      uint64_t key = static_cast<uint64_t>(highest - entry.count);
      for (size_t i = 0; i < keyBytes; ++i) {
        key =
            key << byteBits |
            (i < name.size() ? rank[static_cast<unsigned char>(name[i])] : 0u);
      }
      key = key << slotBits | slot;
      keys[slot] = key;
      for (unsigned digit = 0; digit < passes; ++digit) {
        ++tally[digit << digitBits |
                (key >> (slotBits + digit * digitBits) & digitMask)];
      }
    }
    for (unsigned digit = 0; digit < passes; ++digit) {
      uint32_t* const bucket = &tally[digit << digitBits];
      const unsigned shift = slotBits + digit * digitBits;
      // A digit that all keys share leaves the order as it is.
      if (bucket[keys[0] >> shift & digitMask] == n) continue;
      uint32_t start = 0;
      for (size_t b = 0; b <= digitMask; ++b) {
        const uint32_t keysWithDigit = bucket[b];
        bucket[b] = start;
        start += keysWithDigit;
      }
      for (size_t i = 0; i < n; ++i) {
        const uint64_t key = keys[i];
        keysOut[bucket[key >> shift & digitMask]++] = key;
      }
      std::swap(keys, keysOut);
    }
    // Equal keys above the slot: the same count and the same first bytes.
    const auto byName = [&store, slotMask](uint64_t a, uint64_t b) {
      return entryAt(store, a & slotMask).name <
             entryAt(store, b & slotMask).name;
    };
    for (size_t first = 0; first < n;) {
      const uint64_t sortKey = keys[first] >> slotBits;
      size_t last = first + 1;
      while (last < n && keys[last] >> slotBits == sortKey) ++last;
      if (last - first > 1) {
        std::sort(keys + first, keys + last, byName);
      }
      for (size_t i = first; i < last; ++i) {
        entries[i] = &entryAt(store, keys[i] & slotMask);
      }
      first = last;
    }
  } catch (const std::bad_alloc&) {
    std::sort(entries.begin(), entries.end(), byEntries);
  }
}

}  // namespace zolven
