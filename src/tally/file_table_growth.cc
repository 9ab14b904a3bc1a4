// The file table's growth: the near index doubling until it becomes the
// far one, and the far index doubling.
#include <cassert>
#include <new>
#include <string>
#include <utility>

#include "tally/file_table.h"
#include "tally/file_table_internal.h"

namespace zolven {
using namespace file_table_internal;

// Doubles the far index. Each used slot goes to the new index by its tag
// alone, in the order of the old slots: homes keep their order when the
// index doubles, so the new index is written nearly in order and no entry
// is visited. The used slots are first moved together at the front of the
// old index, without a branch: half of them are empty, in no order that a
// branch predictor could learn.
void FileTable::growFarIndex() {
  const size_t slots = far_.size() * 2;
  if (slots > kSlotMask + 1) throw std::bad_alloc();  // homes come from tags
  IndexSlots<uint64_t> index(slots, memory_);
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
  countsInSlots_ = false;
}

// Gives the table a far index of `slots` slots in place of the near one,
// made from the entries, their counts brought up to date.
void FileTable::moveToFarIndex(size_t slots) {
  IndexSlots<uint64_t> index(slots, memory_);
  foldNearCounts();
  const size_t mask = slots - 1;
  for (size_t entry = 0; entry < storage_.size(); ++entry) {
    // Hashed once more from the name: a table this small has few of them.
    const std::string& name = storage_[entry].name;
    const uint64_t hash =
        keyOf(reinterpret_cast<const unsigned char*>(name.data()), name.size())
            .hash;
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
  near_ = regrownNearIndex(near_, slots, memory_);
}

void FileTable::clear() {
  storage_.clear();
  list_ = std::vector<FileEntry*>();
  near_ = NearIndex();
  far_ = IndexSlots<uint64_t>();
  waitingFirst_ = 0;
  waitingCount_ = 0;
  countsInSlots_ = false;
}

}  // namespace zolven
