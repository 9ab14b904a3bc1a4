// The file table's lookups and the ring of downloads that wait while their
// slots are fetched; its growth is in file_table_growth.cc.
#include "tally/file_table.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <utility>

#include "tally/file_table_internal.h"

namespace zolven {
using namespace file_table_internal;
namespace {

// True if the entry's name is the `length` bytes at `name`.
bool isNamed(const FileEntry& entry, const unsigned char* name, size_t length) {
  return entry.name.size() == length &&
         sameName(reinterpret_cast<const unsigned char*>(entry.name.data()),
                  name, length);
}

}  // namespace

// The entry that the used near slot `at` stands for.
FileEntry& FileTable::nearEntry(size_t at) const {
  return storage_[near_.entries[at] - 1];
}

// Adds a name that the index does not hold, growing the index first when
// it would be more than half full. The far index needs only the key's
// hash. `freeSlot` is the empty far slot where the lookup's probe ended, or
// kNotFound: an index that does not grow keeps it free.
FileEntry* FileTable::addFile(const unsigned char* name, size_t length,
                              const NameKey& key, size_t freeSlot) {
  try {
    // The list grows before the index does: grown just after the index
    // gave its old memory back, the list would take memory where the
    // allocator keeps what it is given back, and that memory would stay
    // resident beside it.
    if (list_.size() == list_.capacity()) {
      memory_.take();
      list_.reserve(std::max<size_t>(64, 2 * list_.capacity()));
    }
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
    // failure before leaves it free for the next name. The list has room
    // for the entry before the entry is made, so that nothing needs to be
    // taken back.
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
    FileEntry& entry = storage_.add(name, length, memory_);
    list_.push_back(&entry);                // room made above: it cannot throw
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
                                   uint64_t hash) {
  const size_t mask = far_.size() - 1;
  size_t at = far_.home(hash);
  for (;; at = (at + 1) & mask) {
    const uint64_t slot = far_[at];
    if (slot == 0) break;
    if (tagOf(slot) != tagOf(hash)) continue;
    FileEntry& entry = stored((slot & kSlotMask) - 1);
    if (isNamed(entry, name, length)) return &entry;
  }
  return addFile(name, length, NameKey{0, 0, hash}, at);
}

// Counts the oldest waiting download; on failure drops all that wait.
bool FileTable::countOldest() {
  const size_t oldest = waitingFirst_;
  FileEntry* const entry = findOrAddFar(
      waitingNames_[oldest], waitingLengths_[oldest], waitingHashes_[oldest]);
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
// ring: after the downloads before it, at once.
bool FileTable::countLongName(const unsigned char* name, size_t length,
                              uint64_t hash) {
  if (!countWaitingDownloads()) return false;
  FileEntry* const entry = findOrAddFar(name, length, hash);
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
                             uint64_t hash) {
  if (length > kHeldNameBytes) [[unlikely]] {
    return countLongName(name, length, hash);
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
      __builtin_prefetch(&entry->count);
    }
  }
  if (waiting < kRing) return true;
  return countOldest();
}

FileEntry* FileTable::findOrAdd(const unsigned char* name, size_t length) {
  assert(length == 0 || std::memchr(name, 0, length) == nullptr);
  const NameKey key = keyOf(name, length);
  if (!far_.empty()) return findOrAddFar(name, length, key.hash);
  if (!near_.slots.empty()) {
    const size_t at = findNear(name, length, key);
    if (at != kNotFound) return &nearEntry(at);
  }
  return addFile(name, length, key, kNotFound);
}

bool FileTable::countOtherName(const unsigned char* name, size_t length) {
  return countKeyed(name, length, hashOther(name, length));
}

// countDownload with the name's hash taken: all but a near slot's hit at its
// home. A small table stays in the cache, where looking ahead would cost
// more than it saves: nothing waits while it has the near index. The slot
// takes the count, and its entry is not looked at until completeCounts.
bool FileTable::countKeyed(const unsigned char* name, size_t length,
                           uint64_t hash) {
  if (!far_.empty()) return waitDownload(name, length, hash);
  return countNear(name, length);
}

void FileTable::carryNearCount(size_t at) {
  nearEntry(at).count += int64_t{1} << 32;
}

// countKeyed for a table without the far index. Apart from it, so that a
// large table's downloads pass through countKeyed without the register
// saves that this path needs; the key is taken again here, which only a
// miss of the home slot pays.
bool FileTable::countNear(const unsigned char* name, size_t length) {
  const NameKey key = keyOf(name, length);
  if (!near_.slots.empty()) {
    const size_t at = findNear(name, length, key);
    if (at != kNotFound) {
      if (++near_.slots[at].newCount == 0) carryNearCount(at);
      noteSlotCount();
      return true;
    }
  }
  FileEntry* const entry = addFile(name, length, key, kNotFound);
  if (entry == nullptr) return false;
  ++entry->count;
  return true;
}

bool FileTable::countWaitingDownloads() {
  while (waitingCount_ != 0) {
    if (!countOldest()) return false;
  }
  return true;
}

bool FileTable::completeCounts() {
  if (!countWaitingDownloads()) return false;
  foldNearCounts();
  return true;
}

}  // namespace zolven
