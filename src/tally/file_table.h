// The file table: every distinct downloaded name with its count, found by
// name through the near or the far index (tally_store.h tells how).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tally/entry_storage.h"
#include "tally/file_index.h"
#include "tally/memory_seam.h"
#include "tally/rule_check.h"

namespace zolven {

/// The entries in storage slots, in first-appearance order, the entry list
/// that the reports read, and the index that finds a name's entry. What it
/// is handed it copies: no name it is given needs to outlive the call. The
/// list names storage slot i at place i until sortByPopularity, which
/// changes only the list: the index and the counting stay as they were.
class FileTable {
 public:
  /// Downloads of a large table wait this long to be counted; a power of 2.
  static constexpr size_t kWaitingDownloads = 32;
  /// The longest name a waiting download keeps in the table's own bytes; a
  /// longer one (only a transfer summary line has room for it) is counted
  /// at once, after the downloads before it.
  static constexpr size_t kHeldNameBytes = 64;

  size_t size() const { return storage_.size(); }
  /// The entry of storage slot `slot` (below size()).
  FileEntry& stored(size_t slot) const {
    assert(slot < storage_.size());
    return storage_[slot];
  }
  /// Every entry once, as tally_store.h's entryList tells.
  const std::vector<FileEntry*>& list() const { return list_; }

  /// The entry of the name (`length` bytes, no zero byte), added with count
  /// 0 if new (listed last); nullptr when memory runs out.
  FileEntry* findOrAdd(const unsigned char* name, size_t length);

  /// Counts a successful download of the name. False when memory runs out
  /// for an entry (this download's or an earlier one's); the downloads
  /// still waiting are then dropped. Inline: a download of a small table whose
  /// name its home slot holds is counted there at once. Every other download
  /// leaves it by a jump, with the hash in a register, so that the hit needs no
  /// stack frame.
  bool countDownload(const unsigned char* name, size_t length) {
    assert(length == 0 || std::memchr(name, 0, length) == nullptr);
    if (length - 1 >= kNearNameBytes) return countOtherName(name, length);
    const NameKey key = shortNameKey(name, length);
    if (!near_.slots.empty()) {
      const size_t at = near_.slots.home(key.hash);
      NearSlot& slot = near_.slots[at];
      if (slot.head == key.head && slot.tail == key.tail) {
        // The count is added to without a test of its own value first: such
        // a read would run ahead of the store of the download before, and
        // each time that was the same name the processor would redo the
        // lookup.
        if (++slot.newCount == 0) [[unlikely]] {
          carryNearCount(at);
        }
        noteSlotCount();
        return true;
      }
    }
    return countKeyed(name, length, key.hash);
  }

  /// Counts every download still waiting; false when memory runs out (the
  /// rest are then dropped). The list is complete after it.
  bool countWaitingDownloads();

  /// countWaitingDownloads, then every count into its entry; false when
  /// memory runs out.
  bool completeCounts();

  /// True while downloads wait to be counted (in a large table).
  bool downloadsWait() const { return waitingCount_ != 0; }

  /// True when no download waits and, in a build with assertions, every
  /// count is in its entry (a build without them does not follow the near
  /// slots' counts, which every download of a small table would pay for).
  bool countsComplete() const { return waitingCount_ == 0 && !countsInSlots_; }

  /// Puts the list in popularity order (popularity_sort.cc), every count
  /// brought into its entry first. No download may wait then
  /// (countWaitingDownloads), which holds in every build.
  void sortByPopularity();
  /// Takes the entries whose names `names` holds (sorted by bytes) out of
  /// the sorted list, the rest keeping their order; answers how many left.
  size_t leaveOut(const std::vector<std::string>& names);

  /// Drops every entry, the indexes and the downloads still waiting: the
  /// table is new, but for its memory seam.
  void clear();

  /// The seam through which every taking of the table's memory passes, the
  /// sort's included; tests make a taking fail there.
  MemorySeam& memory() { return memory_; }

 private:
  // 2^32 downloads of one name in near slot `at`: they go on in its entry.
  // Not inline: it runs once in 2^32 downloads of a name, and its code
  // would lengthen the inline hit.
  [[gnu::noinline]] void carryNearCount(size_t at);
  // countDownload of a name of 0 or more than 12 bytes, which no near slot
  // holds. Not inline, so that countDownload's inline part stays the hit.
  [[gnu::noinline]] bool countOtherName(const unsigned char* name,
                                        size_t length);
  bool countKeyed(const unsigned char* name, size_t length, uint64_t hash);
  // Not inline: the small table's path apart from the large one's, so that
  // a large table's downloads pay none of its register saves.
  [[gnu::noinline]] bool countNear(const unsigned char* name, size_t length);
  // Not inline, for the same reason: the large table's own path.
  [[gnu::noinline]] bool waitDownload(const unsigned char* name, size_t length,
                                      uint64_t hash);
  // Not inline: rare (a name of more than kHeldNameBytes), and inlined into
  // waitDownload it would make the ring's path save registers for it.
  [[gnu::noinline]] bool countLongName(const unsigned char* name, size_t length,
                                       uint64_t hash);
  // Always inline in the ring's step: a call there costs a large table's
  // every download the saves of the ring's state.
  [[gnu::always_inline]] inline bool countOldest();
  // Always inline in each caller: it is the probe of every small table's
  // download that misses its home slot.
  [[gnu::always_inline]] inline size_t findNear(const unsigned char* name,
                                                size_t length,
                                                const NameKey& key) const;
  // Always inline in each caller: it is the probe of every large table's
  // download.
  [[gnu::always_inline]] inline FileEntry* findOrAddFar(
      const unsigned char* name, size_t length, uint64_t hash);
  // Not inline: it runs once a name, and inlined it would lengthen each
  // lookup that finds its name.
  [[gnu::noinline]] FileEntry* addFile(const unsigned char* name, size_t length,
                                       const NameKey& key, size_t freeSlot);
  FileEntry& nearEntry(size_t at) const;
  // In a build with assertions: a count went to a near slot.
  void noteSlotCount() {
    if constexpr (kAssertions) countsInSlots_ = true;
  }
  void foldNearCounts();
  void moveToFarIndex(size_t slots);
  void growNearIndex();
  void growFarIndex();

  EntryStorage storage_;
  std::vector<FileEntry*> list_;  // the entry list, one pointer an entry
  NearIndex near_;                // while the table is small, else empty
  IndexSlots<uint64_t> far_;      // 0 = empty, else hash tag | (slot + 1)
  // The downloads of a large table not yet counted, in a ring, oldest
  // first: the hash of each name, its length and its bytes, copied.
  uint64_t waitingHashes_[kWaitingDownloads];
  size_t waitingLengths_[kWaitingDownloads];
  unsigned char waitingNames_[kWaitingDownloads][kHeldNameBytes];
  size_t waitingFirst_ = 0;  // ring position of the oldest
  size_t waitingCount_ = 0;
  // A near slot may hold a count that is not in its entry; followed only
  // in a build with assertions.
  bool countsInSlots_ = false;
  MemorySeam memory_;
};

}  // namespace zolven
