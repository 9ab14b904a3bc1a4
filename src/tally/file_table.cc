// The file table's lookups, its growth from the near index to the far one,
// and the ring of downloads that wait while their slots are fetched.
#include "tally/file_table.h"

#include <cassert>
#include <cstring>
#include <new>
#include <utility>

namespace zolven {
namespace {

constexpr size_t kInitialIndexSlots = 1024;  // a power of two
constexpr uint64_t kSlotMask = 0xffffffffu;  // low half: entry slot + 1
// An index of this many slots or more, with the entries it names, outgrows
// the processor's nearer caches: the table then has the far index, and
// downloads are looked up ahead of time. A smaller one is a near index.
constexpr size_t kFarIndexSlots = size_t{1} << 15;
constexpr size_t kNotFound = ~size_t{0};

// The hash of the name in a used near slot.
uint64_t hashOfSlot(const NearSlot& slot) {
  return slot.tail == kHashedTail ? slot.head : hashWords(slot.head, slot.tail);
}

// True for a near slot that stands for no entry.
bool isEmpty(const NearSlot& slot) { return (slot.head | slot.tail) == 0; }

// True if the entry's name is the `length` bytes at `name`.
bool isNamed(const FileEntry& entry, const unsigned char* name, size_t length) {
  return entry.name.size() == length &&
         sameName(reinterpret_cast<const unsigned char*>(entry.name.data()),
                  name, length);
}

// The high half of a hash, which a far slot keeps beside the entry's slot.
uint64_t tagOf(uint64_t hash) { return hash & ~kSlotMask; }

}  // namespace

// The entry that the used near slot `at` stands for.
FileEntry& FileTable::nearEntry(size_t at) const {
  return storage_[near_.entries[at] - 1];
}

// Doubles the far index. Each used slot goes to the new index by its tag
// alone, in the order of the old slots: homes keep their order when the
// index doubles, so the new index is written nearly in order and no entry
// is visited. The used slots are first moved together at the front of the
// old index, without a branch: half of them are empty, in no order that a
// branch predictor could learn.
void FileTable::growFarIndex() {
  const size_t slots = far_.size() * 2;
  if (slots > kSlotMask + 1) throw std::bad_alloc();  // homes come from tags
  IndexSlots<uint64_t> index(slots);
  size_t used = 0;
  for (size_t old = 0; old < far_.size(); ++old) {
    const uint64_t slot = far_[old];
    far_[used] = slot;
    used += static_cast<size_t>(slot != 0);
  }
  const size_t mask = slots - 1;
  for (size_t old = 0; old < used; ++old) {
    const uint64_t slot = far_[old];
    size_t at = index.home(slot);
    while (index[at] != 0) at = (at + 1) & mask;
    index[at] = slot;
  }
  far_.swap(index);
}

// Brings the counts of the near slots into their entries.
void FileTable::foldNearCounts() {
  for (size_t at = 0; at < near_.slots.size(); ++at) {
    NearSlot& slot = near_.slots[at];
    if (slot.newCount == 0) continue;
    nearEntry(at).count += slot.newCount;
    slot.newCount = 0;
  }
}

// Gives the table a far index of `slots` slots in place of the near one,
// made from the entries, their counts brought up to date.
void FileTable::moveToFarIndex(size_t slots) {
  IndexSlots<uint64_t> index(slots);
  foldNearCounts();
  const size_t mask = slots - 1;
  for (size_t entry = 0; entry < storage_.size(); ++entry) {
    const uint64_t hash = storage_[entry].hash;
    size_t at = index.home(hash);
    while (index[at] != 0) at = (at + 1) & mask;
    index[at] = tagOf(hash) | (entry + 1);
  }
  far_.swap(index);
  near_ = NearIndex();
}

// Doubles the near index, or makes the first one; an index that grows to
// kFarIndexSlots becomes the far one. The slots keep their counts.
void FileTable::growNearIndex() {
  const size_t slots =
      near_.slots.empty() ? kInitialIndexSlots : near_.slots.size() * 2;
  if (slots >= kFarIndexSlots) {
    moveToFarIndex(slots);
    return;
  }
  NearIndex index{IndexSlots<NearSlot>(slots), IndexSlots<uint32_t>(slots)};
  const size_t mask = slots - 1;
  for (size_t old = 0; old < near_.slots.size(); ++old) {
    const NearSlot& slot = near_.slots[old];
    if (isEmpty(slot)) continue;
    size_t at = index.slots.home(hashOfSlot(slot));
    while (!isEmpty(index.slots[at])) at = (at + 1) & mask;
    index.slots[at] = slot;
    index.entries[at] = near_.entries[old];
  }
  near_ = std::move(index);
}

void FileTable::clear() {
  storage_.clear();
  near_ = NearIndex();
  far_ = IndexSlots<uint64_t>();
  waitingFirst_ = 0;
  waitingCount_ = 0;
  lentSlots_ = 0;
}

TableMemory FileTable::lendFarIndex(size_t& bytes) {
  assert(waitingCount_ == 0);
  // Downloads that wait need the index: nothing is lent then.
  bytes = waitingCount_ == 0 ? far_.size() * sizeof(uint64_t) : 0;
  if (bytes == 0) return TableMemory();
  lentSlots_ = far_.size();
  return far_.takeMemory();
}

// Makes the far index anew, as large as the one lent out, from the entries;
// throws std::bad_alloc and then stays without one.
void FileTable::restoreFarIndex() {
  assert(lentSlots_ != 0 && far_.empty() && near_.slots.empty());
  moveToFarIndex(lentSlots_);
  lentSlots_ = 0;
}

// Adds a name that the index does not hold, growing the index first when
// it would be more than half full. Kept apart from the lookup, which runs
// for every download, so that the lookup stays short. The far index needs
// only the key's hash. `freeSlot` is the empty far slot where the lookup's
// probe ended, or kNotFound: an index that does not grow keeps it free.
FileEntry* FileTable::addFile(const unsigned char* name, size_t length,
                              const NameKey& key, std::vector<FileEntry*>& list,
                              size_t freeSlot) {
  try {
    const bool far = !far_.empty();
    const size_t slots = far ? far_.size() : near_.slots.size();
    if ((storage_.size() + 1) * 2 > slots) {
      if (far) {
        growFarIndex();
      } else {
        growNearIndex();
      }
      freeSlot = kNotFound;
    }
    // The slot field holds the entry's slot + 1.
    if (storage_.size() >= kSlotMask) throw std::bad_alloc();
    // The slot counts as used only once the name and the list hold it; a
    // failure before leaves it free for the next name.
    size_t at = freeSlot;
    if (at != kNotFound) {
      assert(!far_.empty() && far_[at] == 0);
    } else if (far_.empty()) {
      const size_t mask = near_.slots.size() - 1;
      at = near_.slots.home(key.hash);
      while (!isEmpty(near_.slots[at])) at = (at + 1) & mask;
    } else {
      const size_t mask = far_.size() - 1;
      at = far_.home(key.hash);
      while (far_[at] != 0) at = (at + 1) & mask;
    }
    FileEntry& entry = storage_.add(name, length, key.hash);
    try {
      list.push_back(&entry);
    } catch (const std::bad_alloc&) {
      storage_.dropLast();
      throw;
    }
    const size_t stored = storage_.size();  // the entry's slot + 1
    if (far_.empty()) {
      near_.slots[at] = {key.head, key.tail, 0};
      near_.entries[at] = static_cast<uint32_t>(stored);
    } else {
      far_[at] = tagOf(key.hash) | stored;
    }
    return &entry;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The near slot of the name, or kNotFound. Inline in each caller: it is
// the path of every download of a small table. A name the slot holds is
// decided by the slot alone.
size_t FileTable::findNear(const unsigned char* name, size_t length,
                           const NameKey& key) const {
  // At most half full, so the probe always meets an empty slot.
  const size_t mask = near_.slots.size() - 1;
  for (size_t at = near_.slots.home(key.hash);; at = (at + 1) & mask) {
    const NearSlot& slot = near_.slots[at];
    if (slot.head == key.head && slot.tail == key.tail) {
      if (key.tail != kHashedTail) return at;
      if (isNamed(nearEntry(at), name, length)) return at;
    } else if (isEmpty(slot)) {
      return kNotFound;
    }
  }
}

// The entry of the name whose hash is `hash`, added if new, in the far
// index. Inline in each caller: it is the path of every download of a
// large table.
FileEntry* FileTable::findOrAddFar(const unsigned char* name, size_t length,
                                   uint64_t hash,
                                   std::vector<FileEntry*>& list) {
  const size_t mask = far_.size() - 1;
  size_t at = far_.home(hash);
  for (;; at = (at + 1) & mask) {
    const uint64_t slot = far_[at];
    if (slot == 0) break;
    if (tagOf(slot) != tagOf(hash)) continue;
    FileEntry& entry = stored((slot & kSlotMask) - 1);
    if (entry.hash == hash && isNamed(entry, name, length)) return &entry;
  }
  return addFile(name, length, NameKey{0, 0, hash}, list, at);
}

// Counts the oldest waiting download; on failure drops all that wait.
// Inline in the ring's step, where a call cost a twentieth of a large
// table's downloads.
bool FileTable::countOldest(std::vector<FileEntry*>& list) {
  const size_t oldest = waitingFirst_;
  FileEntry* const entry =
      findOrAddFar(waitingNames_[oldest], waitingLengths_[oldest],
                   waitingHashes_[oldest], list);
  waitingFirst_ = (waitingFirst_ + 1) % kWaitingDownloads;
  --waitingCount_;
  if (entry == nullptr) {
    waitingCount_ = 0;
    return false;
  }
  ++entry->count;
  return true;
}

// Counts a download of a large table whose name is too long to wait in the
// ring: after the downloads before it, at once. Out of line, so that the
// ring's path saves no registers for it.
bool FileTable::countLongName(const unsigned char* name, size_t length,
                              uint64_t hash, std::vector<FileEntry*>& list) {
  if (!countWaitingDownloads(list)) return false;
  FileEntry* const entry = findOrAddFar(name, length, hash, list);
  if (entry == nullptr) return false;
  ++entry->count;
  return true;
}

// Puts a download of a large table in the ring, its name copied, and
// counts the oldest once the ring is full. A download is looked up in three
// steps, each some downloads after the one before: its index slot is asked
// for at once; half a ring later the entry that slot names (the slot has
// arrived by then); a ring later it is counted, with both at hand.
bool FileTable::waitDownload(const unsigned char* name, size_t length,
                             uint64_t hash, std::vector<FileEntry*>& list) {
  if (length > kHeldNameBytes) [[unlikely]] {
    return countLongName(name, length, hash, list);
  }
  constexpr size_t kRing = kWaitingDownloads;
  constexpr size_t kEntryStep = kRing / 2;
  __builtin_prefetch(&far_[far_.home(hash)]);
  const size_t waiting = waitingCount_ + 1;
  const size_t newest = (waitingFirst_ + waitingCount_) % kRing;
  waitingHashes_[newest] = hash;
  waitingLengths_[newest] = length;
  holdName(waitingNames_[newest], name, length);
  waitingCount_ = waiting;
  if (waiting > kEntryStep) {
    const uint64_t ahead = waitingHashes_[(newest - kEntryStep) % kRing];
    const uint64_t slot = far_[far_.home(ahead)];
    if (slot != 0 && tagOf(slot) == tagOf(ahead)) {
      const FileEntry* entry = &stored((slot & kSlotMask) - 1);
      __builtin_prefetch(entry);
      __builtin_prefetch(&entry->hash);
    }
  }
  if (waiting < kRing) return true;
  return countOldest(list);
}

FileEntry* FileTable::findOrAdd(const unsigned char* name, size_t length,
                                std::vector<FileEntry*>& list) {
  assert(length == 0 || std::memchr(name, 0, length) == nullptr);
  const NameKey key = keyOf(name, length);
  if (lentSlots_ != 0) [[unlikely]] {
    try {
      restoreFarIndex();
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  if (!far_.empty()) return findOrAddFar(name, length, key.hash, list);
  if (!near_.slots.empty()) {
    const size_t at = findNear(name, length, key);
    if (at != kNotFound) return &nearEntry(at);
  }
  return addFile(name, length, key, list, kNotFound);
}

// countDownload with the name's key taken: all but a near slot's hit at its
// home. A small table stays in the cache, where looking ahead would cost
// more than it saves: nothing waits while it has the near index. The slot
// takes the count, and its entry is not looked at until completeCounts.
bool FileTable::countKeyed(const unsigned char* name, size_t length,
                           const NameKey& key, std::vector<FileEntry*>& list) {
  if (!far_.empty()) return waitDownload(name, length, key.hash, list);
  return countNear(name, length, key, list);
}

// countKeyed for a table without the far index (or with it lent out, which
// it makes anew first). Apart from it, so that a
// large table's downloads pass through countKeyed without the register
// saves that this path needs.
bool FileTable::countNear(const unsigned char* name, size_t length,
                          const NameKey& key, std::vector<FileEntry*>& list) {
  if (lentSlots_ != 0) [[unlikely]] {
    try {
      restoreFarIndex();
    } catch (const std::bad_alloc&) {
      return false;
    }
    return waitDownload(name, length, key.hash, list);
  }
  if (!near_.slots.empty()) {
    const size_t at = findNear(name, length, key);
    if (at != kNotFound) {
      // 2^32 downloads of one name go on in the entry.
      if (++near_.slots[at].newCount == 0) {
        nearEntry(at).count += int64_t{1} << 32;
      }
      return true;
    }
  }
  FileEntry* const entry = addFile(name, length, key, list, kNotFound);
  if (entry == nullptr) return false;
  ++entry->count;
  return true;
}

bool FileTable::countWaitingDownloads(std::vector<FileEntry*>& list) {
  while (waitingCount_ != 0) {
    if (!countOldest(list)) return false;
  }
  return true;
}

bool FileTable::completeCounts(std::vector<FileEntry*>& list) {
  if (!countWaitingDownloads(list)) return false;
  foldNearCounts();
  return true;
}

}  // namespace zolven
