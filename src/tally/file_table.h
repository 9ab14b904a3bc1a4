// The file table: every distinct downloaded name with its count, found by
// name through the near or the far index (tally_store.h tells how).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tally/entry_storage.h"
#include "tally/file_index.h"

namespace zolven {

/// The entries in storage slots, in first-appearance order, and the index
/// that finds a name's entry. What it is handed it copies: no name it is
/// given needs to outlive the call. The entry list a caller keeps (in
/// first-appearance order while input is read) is passed to each operation
/// that may add an entry, which appends it there.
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

  /// The entry of the name (`length` bytes, no zero byte), added with count
  /// 0 if new; nullptr when memory runs out.
  FileEntry* findOrAdd(const unsigned char* name, size_t length,
                       std::vector<FileEntry*>& list);

  /// Counts a successful download of the name. False when memory runs out
  /// for an entry (this download's or an earlier one's); the downloads
  /// still waiting are then dropped. Inline: a download of a small table
  /// whose name its home slot holds is counted there at once. Every other
  /// download leaves it by a jump, with the hash in a register, so that the
  /// hit needs no stack frame: with one (the key passed in memory, a call
  /// out for a long name's hash) every download paid for it, and a list ran
  /// 6 % slower, a log of mostly transfer lines 5 %.
  bool countDownload(const unsigned char* name, size_t length,
                     std::vector<FileEntry*>& list) {
    assert(length == 0 || std::memchr(name, 0, length) == nullptr);
    if (length - 1 >= kNearNameBytes) return countOtherName(name, length, list);
    const NameKey key = shortNameKey(name, length);
    if (!near_.slots.empty()) {
      const size_t at = near_.slots.home(key.hash);
      NearSlot& slot = near_.slots[at];
      if (slot.head == key.head && slot.tail == key.tail) {
        // The count is added to without a test of its own value first: such
        // a read ran ahead of the store of the download before, and each
        // time that was the same name the processor had to redo the lookup
        // (a download list ran 29 % slower with it).
        if (++slot.newCount == 0) [[unlikely]] {
          carryNearCount(at);
        }
        return true;
      }
    }
    return countKeyed(name, length, key.hash, list);
  }

  /// Counts every download still waiting; false when memory runs out (the
  /// rest are then dropped).
  bool countWaitingDownloads(std::vector<FileEntry*>& list);

  /// countWaitingDownloads, then every count into its entry; false when
  /// memory runs out.
  bool completeCounts(std::vector<FileEntry*>& list);

  /// Drops every entry, the indexes and the downloads still waiting.
  void clear();

  /// Lends the far index's memory for scratch use once the counts are
  /// complete (no download waits): the memory moves to the caller, with
  /// its size in `bytes`, and the table makes a new index from its entries
  /// at its next lookup. An empty block (0 bytes) while the table has the
  /// near index or none.
  TableMemory lendFarIndex(size_t& bytes);

 private:
  // 2^32 downloads of one name in near slot `at`: they go on in its entry.
  [[gnu::noinline]] void carryNearCount(size_t at);
  // countDownload of a name of 0 or more than 12 bytes, which no near
  // slot holds.
  [[gnu::noinline]] bool countOtherName(const unsigned char* name,
                                        size_t length,
                                        std::vector<FileEntry*>& list);
  bool countKeyed(const unsigned char* name, size_t length, uint64_t hash,
                  std::vector<FileEntry*>& list);
  [[gnu::noinline]] bool countNear(const unsigned char* name, size_t length,
                                   std::vector<FileEntry*>& list);
  [[gnu::noinline]] bool waitDownload(const unsigned char* name, size_t length,
                                      uint64_t hash,
                                      std::vector<FileEntry*>& list);
  [[gnu::noinline]] bool countLongName(const unsigned char* name, size_t length,
                                       uint64_t hash,
                                       std::vector<FileEntry*>& list);
  [[gnu::always_inline]] inline bool countOldest(std::vector<FileEntry*>& list);
  [[gnu::always_inline]] inline size_t findNear(const unsigned char* name,
                                                size_t length,
                                                const NameKey& key) const;
  [[gnu::always_inline]] inline FileEntry* findOrAddFar(
      const unsigned char* name, size_t length, uint64_t hash,
      std::vector<FileEntry*>& list);
  [[gnu::noinline]] FileEntry* addFile(const unsigned char* name, size_t length,
                                       const NameKey& key,
                                       std::vector<FileEntry*>& list,
                                       size_t freeSlot);
  FileEntry& nearEntry(size_t at) const;
  void foldNearCounts();
  void moveToFarIndex(size_t slots);
  void growNearIndex();
  void growFarIndex();
  void restoreFarIndex();

  EntryStorage storage_;
  NearIndex near_;            // while the table is small, else empty
  IndexSlots<uint64_t> far_;  // 0 = empty, else hash tag | (slot + 1)
  // The downloads of a large table not yet counted, in a ring, oldest
  // first: the hash of each name, its length and its bytes, copied.
  uint64_t waitingHashes_[kWaitingDownloads];
  size_t waitingLengths_[kWaitingDownloads];
  unsigned char waitingNames_[kWaitingDownloads][kHeldNameBytes];
  size_t waitingFirst_ = 0;  // ring position of the oldest
  size_t waitingCount_ = 0;
  size_t lentSlots_ = 0;  // slots of a far index lent out, else 0
};

}  // namespace zolven
