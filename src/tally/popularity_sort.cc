// The popularity order of the entry list: a radix sort of one 64-bit key an
// entry, ties settled by name, and a comparison sort where keys cannot serve.
#include "tally/popularity_sort.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/large_block.h"
#include "tally/file_table.h"
#include "tally/rule_check.h"
#include "tally/tally_store.h"

namespace zolven {
namespace {

// The widest digit of the radix sort: 2,048 buckets, whose counters and
// write positions stay in the nearest caches.
constexpr unsigned kMostDigitBits = 11;

// Names are read for their key up to this many bytes.
constexpr size_t kKeyNameBytes = 8;

// The key of an entry ends in its storage slot; above the slot stand the
// count, inverted, in as few bits as the highest count needs, and then as
// many of the name's first bytes as the bits left hold. A byte goes in as
// its rank among the bytes met in the names' first places, in byte order,
// and past the name's end as 0 (names hold no zero byte): a shorter name
// comes before the names it begins, and a byte takes only a few bits when
// the names use few bytes.
struct KeyShape {
  int64_t highestCount = 0;
  unsigned char rank[256] = {};  // 0 stays for the place past the name's end
  unsigned slotBits = 0;
  unsigned byteBits = 0;  // bits of one name byte's rank
  size_t keyBytes = 0;    // name bytes in the key
  // The bits above the slot, in digits as even as the widest digit allows.
  unsigned passes = 0;
  unsigned digitBits = 0;
  uint64_t digitMask = 0;
  uint64_t slotMask = 0;
};

// Step 1, the byte ranks and the count range, in the one visit of the
// entries, which lie scattered in memory: each slot's count goes to
// `counts` and its name's first kKeyNameBytes bytes, zero bytes after a
// shorter name, to `heads`, for the keys. Keys serve only when every slot
// number fits in 32 bits, no count is negative and the count and the slot
// fit in a key together; false otherwise.
bool shapeKeys(const EntryStorage& storage, KeyShape& shape, uint64_t* counts,
               unsigned char* heads) {
  const size_t n = storage.size();
  int64_t highest = 0;
  int64_t lowest = 0;
  bool keyByte[256] = {};  // bytes met in the first kKeyNameBytes of a name
  for (size_t slot = 0; slot < n; ++slot) {
    const FileEntry& entry = storage[slot];
    highest = std::max(highest, entry.count);
    lowest = std::min(lowest, entry.count);
    counts[slot] = static_cast<uint64_t>(entry.count);
    const std::string& name = entry.name;
    const size_t head = std::min(name.size(), kKeyNameBytes);
    unsigned char* const bytes = heads + slot * kKeyNameBytes;
    std::memset(bytes, 0, kKeyNameBytes);
    for (size_t i = 0; i < head; ++i) {
      const auto byte = static_cast<unsigned char>(name[i]);
      keyByte[byte] = true;
      bytes[i] = byte;
    }
  }
  const unsigned slotBits = static_cast<unsigned>(std::bit_width(n - 1));
  const unsigned countBits =
      static_cast<unsigned>(std::bit_width(static_cast<uint64_t>(highest)));
  if (n > 0xffffffffu || lowest < 0 || countBits + slotBits > 64) {
    return false;
  }
  unsigned topRank = 0;
  for (unsigned byte = 1; byte < 256; ++byte) {
    if (keyByte[byte]) shape.rank[byte] = static_cast<unsigned char>(++topRank);
  }
  shape.highestCount = highest;
  shape.slotBits = slotBits;
  shape.byteBits = static_cast<unsigned>(std::bit_width(topRank));
  const unsigned nameRoom = 64 - countBits - slotBits;
  shape.keyBytes =
      shape.byteBits == 0
          ? 0
          : std::min<size_t>(kKeyNameBytes, nameRoom / shape.byteBits);
  const unsigned sortBits =
      countBits + static_cast<unsigned>(shape.keyBytes) * shape.byteBits;
  shape.passes = (sortBits + kMostDigitBits - 1) / kMostDigitBits;
  shape.digitBits =
      shape.passes == 0 ? 0 : (sortBits + shape.passes - 1) / shape.passes;
  shape.digitMask = (uint64_t{1} << shape.digitBits) - 1;
  shape.slotMask = (uint64_t{1} << slotBits) - 1;
  return true;
}

// Step 2, the fallback: the plain comparison sort of the list as it is.
void sortByComparison(std::vector<FileEntry*>& entries) {
  std::sort(entries.begin(), entries.end(),
            [](const FileEntry* a, const FileEntry* b) {
              return comesBefore(*a, *b);
            });
}

// Step 3, the keys, in slot order, from the counts and the name bytes that
// step 1 took (a zero byte, past a name's end, has rank 0), so the order
// that comes out is the same whatever order the list had. The key of a
// slot takes the place of its count. `tally` gets how many keys have each
// value of each of their digits.
void buildKeys(const KeyShape& shape, size_t n, uint64_t* keys,
               const unsigned char* heads, std::vector<uint32_t>& tally) {
  for (size_t slot = 0; slot < n; ++slot) {
    const int64_t count = static_cast<int64_t>(keys[slot]);
    uint64_t key = static_cast<uint64_t>(shape.highestCount - count);
    const unsigned char* const bytes = heads + slot * kKeyNameBytes;
    for (size_t i = 0; i < shape.keyBytes; ++i) {
      key = key << shape.byteBits | shape.rank[bytes[i]];
    }
    key = key << shape.slotBits | slot;
    keys[slot] = key;
    uint64_t digits = key >> shape.slotBits;
    for (unsigned digit = 0; digit < shape.passes; ++digit) {
      ++tally[digit << shape.digitBits | (digits & shape.digitMask)];
      digits >>= shape.digitBits;
    }
  }
}

// Step 4, the least-significant-digit radix passes over memory read in
// order, without a visit to the entries, which lie scattered in memory.
// Returns the buffer, `keys` or `spare`, that holds the sorted keys.
uint64_t* sortKeys(const KeyShape& shape, size_t n, uint64_t* keys,
                   uint64_t* spare, std::vector<uint32_t>& tally) {
  for (unsigned digit = 0; digit < shape.passes; ++digit) {
    uint32_t* const bucket = &tally[digit << shape.digitBits];
    const unsigned shift = shape.slotBits + digit * shape.digitBits;
    // A digit that all keys share leaves the order as it is.
    if (bucket[keys[0] >> shift & shape.digitMask] == n) continue;
    uint32_t start = 0;
    for (size_t b = 0; b <= shape.digitMask; ++b) {
      const uint32_t keysWithDigit = bucket[b];
      bucket[b] = start;
      start += keysWithDigit;
    }
    for (size_t i = 0; i < n; ++i) {
      const uint64_t key = keys[i];
      spare[bucket[key >> shift & shape.digitMask]++] = key;
    }
    std::swap(keys, spare);
  }
  return keys;
}

// Step 5, ties by name: the keys settle almost every pair; runs of equal
// keys above the slot (the same count and the same first bytes) are sorted
// by their names' bytes, and the list is written anew from the slots, at
// `places`: each place once the key at the same place in `keys` is read,
// so the keys may lie in the list's own memory.
void writeListBreakingTies(const EntryStorage& storage, FileEntry** places,
                           const KeyShape& shape, uint64_t* keys) {
  const size_t n = storage.size();
  const uint64_t slotMask = shape.slotMask;
  const auto byName = [&storage, slotMask](uint64_t a, uint64_t b) {
    return storage[a & slotMask].name < storage[b & slotMask].name;
  };
  for (size_t first = 0; first < n;) {
    const uint64_t sortKey = keys[first] >> shape.slotBits;
    size_t last = first + 1;
    while (last < n && keys[last] >> shape.slotBits == sortKey) ++last;
    if (last - first > 1) {
      std::sort(keys + first, keys + last, byName);
    }
    for (size_t i = first; i < last; ++i) {
      FileEntry* const entry = &storage[keys[i] & slotMask];
      ::new (static_cast<void*>(places + i)) FileEntry*(entry);
    }
    first = last;
  }
}

// The list's memory made the keys' memory: a key and a pointer are of one
// size and alignment, and the list is written anew from the keys (step 5).
uint64_t* keysInListMemory(std::vector<FileEntry*>& list) {
  static_assert(sizeof(uint64_t) == sizeof(FileEntry*) &&
                alignof(uint64_t) <= alignof(FileEntry*));
  return std::launder(::new (static_cast<void*>(list.data()))
                          uint64_t[list.size()]);
}

// The list once more in slot order, after its memory held keys.
void listInSlotOrder(const EntryStorage& storage,
                     std::vector<FileEntry*>& list) {
  for (size_t slot = 0; slot < storage.size(); ++slot) {
    ::new (static_cast<void*>(list.data() + slot)) FileEntry*(&storage[slot]);
  }
}

// The sort of `list`, the entries of `storage` in any order, its memory
// taken through `memory`: keys where they serve, else by comparison. The
// keys take the list's own memory and one array more.
void sortList(const EntryStorage& storage, std::vector<FileEntry*>& list,
              MemorySeam& memory) {
  const size_t n = storage.size();
  if (n < 2) return;
  assert(list.size() == n);
  bool listHoldsKeys = false;
  try {
    // Large keys take a large block: a pass writes to two thousand places
    // at once, which then lie in a few pages. Until the keys are made, the
    // spare keys' memory holds the names' first bytes.
    TableMemory spareStore = memory.table(n * sizeof(uint64_t));
    uint64_t* const spare = static_cast<uint64_t*>(spareStore.data());
    static_assert(kKeyNameBytes == sizeof(uint64_t));
    unsigned char* const heads = reinterpret_cast<unsigned char*>(spare);
    uint64_t* keys = keysInListMemory(list);
    listHoldsKeys = true;
    KeyShape shape;
    if (!shapeKeys(storage, shape, keys, heads)) {
      listInSlotOrder(storage, list);
      sortByComparison(list);
      return;
    }
    memory.take();
    std::vector<uint32_t> tally(
        static_cast<size_t>(shape.passes) << shape.digitBits, 0);
    buildKeys(shape, n, keys, heads, tally);
    keys = sortKeys(shape, n, keys, spare, tally);
    writeListBreakingTies(storage, list.data(), shape, keys);
  } catch (const std::bad_alloc&) {
    // Memory for the keys ran out.
    if (listHoldsKeys) listInSlotOrder(storage, list);
    sortByComparison(list);
  }
}

}  // namespace

bool comesBefore(const FileEntry& a, const FileEntry& b) {
  if (a.count != b.count) return a.count > b.count;
  // std::string compares its bytes as unsigned char, shorter prefix first.
  return a.name < b.name;
}

void sortEntries(TallyStore& store) { store.files.sortByPopularity(); }

void sortEntries(TallyStore& store, std::vector<std::string> excluded) {
  store.files.sortByPopularity();
  if (excluded.empty()) return;
  std::sort(excluded.begin(), excluded.end());
  store.excludedFiles += store.files.leaveOut(excluded);
}

size_t FileTable::leaveOut(const std::vector<std::string>& names) {
  assert(std::is_sorted(names.begin(), names.end()));
  const auto kept = std::remove_if(
      list_.begin(), list_.end(), [&names](const FileEntry* entry) {
        return std::binary_search(names.begin(), names.end(), entry->name);
      });
  const auto left = static_cast<size_t>(list_.end() - kept);
  list_.erase(kept, list_.end());
  return left;
}

void FileTable::sortByPopularity() {
  // A download that still waits is missing from its entry's count, and a
  // new name's entry from the list: the reports would be wrong without a
  // sign of it.
  checkRule(waitingCount_ == 0,
            "the entries sorted while downloads wait to be counted");
  assert(list_.size() == storage_.size());
  foldNearCounts();
  sortList(storage_, list_, memory_);
}

}  // namespace zolven
