// The tally store's file table: an open-addressing index over entries kept in
// first-appearance order.
#include "tally/tally_store.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "platform/large_block.h"

namespace zolven {
namespace {

constexpr size_t kInitialIndexSlots = 1024;  // a power of two
constexpr uint64_t kSlotMask = 0xffffffffu;  // low half: entry slot + 1
// An index of this many slots or more, with the entries it names, outgrows
// the processor's nearer caches: the table then has the far index, and
// downloads are looked up ahead of time. A smaller one is a near index.
constexpr size_t kFarIndexSlots = size_t{1} << 15;
using tally_internal::hashWords;
using tally_internal::keyOf;
using tally_internal::kHashedTail;
using tally_internal::load4;
using tally_internal::load8;
using tally_internal::NameKey;

uint64_t mix(uint64_t h) {
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ull;
  h ^= h >> 32;
  return h;
}

}  // namespace

// Up to 16 bytes as two words that may overlap, never past the name's end;
// a longer name eight bytes at a time.
uint64_t tally_internal::hashOther(const unsigned char* name, size_t length) {
  uint64_t first = 0;
  uint64_t last = 0;
  if (length > 16) {
    uint64_t h = 0x9e3779b97f4a7c15ull ^ length;
    const unsigned char* const end = name + length;
    for (; end - name > 8; name += 8) {
      h = mix(h ^ load8(name)) * 0x9e3779b97f4a7c15ull;
    }
    first = h;
    last = load8(end - 8);
  } else if (length >= 8) {
    first = load8(name);
    last = load8(name + length - 8);
  }
  return hashWords(first, last ^ length);
}

namespace {

// The hash of the name in a used near slot.
uint64_t hashOfSlot(const NearSlot& slot) {
  return slot.tail == kHashedTail ? slot.head : hashWords(slot.head, slot.tail);
}

bool isEmpty(const NearSlot& slot) { return (slot.head | slot.tail) == 0; }

// True if the `length` bytes at `a` and `b` are the same; a short name is
// compared in two words that may overlap.
[[gnu::always_inline]] inline bool sameName(const unsigned char* a,
                                            const unsigned char* b,
                                            size_t length) {
  if (length > 16) return std::memcmp(a, b, length) == 0;
  if (length >= 8) {
    return load8(a) == load8(b) &&
           load8(a + length - 8) == load8(b + length - 8);
  }
  if (length >= 4) {
    return load4(a) == load4(b) &&
           load4(a + length - 4) == load4(b + length - 4);
  }
  for (size_t i = 0; i < length; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

bool isNamed(const FileEntry& entry, const unsigned char* name, size_t length) {
  return entry.name.size() == length &&
         sameName(reinterpret_cast<const unsigned char*>(entry.name.data()),
                  name, length);
}

uint64_t tagOf(uint64_t hash) { return hash & ~kSlotMask; }

// Doubles the far index. Each used slot goes to the new index by its tag
// alone, in the order of the old slots: homes keep their order when the
// index doubles, so the new index is written nearly in order and no entry
// is visited.
void growFarIndex(TallyStore& store) {
  const size_t slots = store.fileIndex.size() * 2;
  if (slots > kSlotMask + 1) throw std::bad_alloc();  // homes come from tags
  IndexSlots<uint64_t> index(slots);
  const size_t mask = slots - 1;
  for (size_t old = 0; old < store.fileIndex.size(); ++old) {
    const uint64_t slot = store.fileIndex[old];
    if (slot == 0) continue;
    size_t at = index.home(slot);
    while (index[at] != 0) at = (at + 1) & mask;
    index[at] = slot;
  }
  store.fileIndex.swap(index);
}

// The entry that the used near slot `at` stands for.
FileEntry& nearEntry(const TallyStore& store, size_t at) {
  return store.files[store.nearIndex.entries[at] - 1];
}

// Brings the counts of the near slots into their entries.
void foldNearCounts(TallyStore& store) {
  const NearIndex& near = store.nearIndex;
  for (size_t at = 0; at < near.slots.size(); ++at) {
    NearSlot& slot = near.slots[at];
    if (slot.newCount == 0) continue;
    nearEntry(store, at).count += slot.newCount;
    slot.newCount = 0;
  }
}

// Gives the table a far index of `slots` slots in place of the near one,
// made from the entries, their counts brought up to date.
void moveToFarIndex(TallyStore& store, size_t slots) {
  IndexSlots<uint64_t> index(slots);
  foldNearCounts(store);
  const size_t mask = slots - 1;
  for (size_t entry = 0; entry < store.files.size(); ++entry) {
    const uint64_t hash = entryAt(store, entry).hash;
    size_t at = index.home(hash);
    while (index[at] != 0) at = (at + 1) & mask;
    index[at] = tagOf(hash) | (entry + 1);
  }
  store.fileIndex.swap(index);
  store.nearIndex = NearIndex();
}

// Doubles the near index, or makes the first one; an index that grows to
// kFarIndexSlots becomes the far one. The slots keep their counts.
void growNearIndex(TallyStore& store) {
  NearIndex& near = store.nearIndex;
  const size_t slots =
      near.slots.empty() ? kInitialIndexSlots : near.slots.size() * 2;
  if (slots >= kFarIndexSlots) {
    moveToFarIndex(store, slots);
    return;
  }
  NearIndex index{IndexSlots<NearSlot>(slots), IndexSlots<uint32_t>(slots)};
  const size_t mask = slots - 1;
  for (size_t old = 0; old < near.slots.size(); ++old) {
    const NearSlot& slot = near.slots[old];
    if (isEmpty(slot)) continue;
    size_t at = index.slots.home(hashOfSlot(slot));
    while (!isEmpty(index.slots[at])) at = (at + 1) & mask;
    index.slots[at] = slot;
    index.entries[at] = near.entries[old];
  }
  near = std::move(index);
}

}  // namespace

template <typename Slot>
IndexSlots<Slot>::IndexSlots(size_t count)
    : memory_(count * sizeof(Slot)),
      count_(count),
      homeShift_(64u - static_cast<unsigned>(std::countr_zero(count))) {
  assert(std::has_single_bit(count));
  std::memset(memory_.data(), 0, count * sizeof(Slot));
}

template class IndexSlots<uint64_t>;
template class IndexSlots<NearSlot>;
template class IndexSlots<uint32_t>;

FileStorage::FileStorage(FileStorage&& other) noexcept
    : chunks_(std::move(other.chunks_)),
      pieces_(std::move(other.pieces_)),
      count_(other.count_) {
  other.chunks_.clear();
  other.pieces_.clear();
  other.count_ = 0;
}

FileStorage& FileStorage::operator=(FileStorage&& other) noexcept {
  if (this != &other) {
    clear();
    chunks_.swap(other.chunks_);
    pieces_.swap(other.pieces_);
    count_ = other.count_;
    other.count_ = 0;
  }
  return *this;
}

FileEntry& FileStorage::add(const unsigned char* name, size_t length,
                            uint64_t hash) {
  if (count_ == pieces_.size() * kPiece) {
    // The table doubles until it holds kChunk entries. Those are plain
    // memory: a small table would gain nothing from large pages, and a
    // large page would count in full at once.
    const size_t entries = std::clamp(count_, kPiece, kChunk);
    const size_t pieces = pieces_.size() + entries / kPiece;
    if (pieces > pieces_.capacity()) {
      pieces_.reserve(std::max(pieces, 2 * pieces_.capacity()));
    }
    auto* const first = static_cast<FileEntry*>(
        chunks_.emplace_back(entries * sizeof(FileEntry), count_ >= kChunk)
            .data());
    for (size_t at = 0; at < entries; at += kPiece) {
      pieces_.push_back(first + at);
    }
  }
  FileEntry* const entry = &(*this)[count_];
  new (entry) FileEntry{
      std::string(reinterpret_cast<const char*>(name), length), 0, hash};
  ++count_;
  return *entry;
}

void FileStorage::dropLast() {
  assert(count_ > 0);
  --count_;
  (*this)[count_].~FileEntry();
}

void FileStorage::clear() {
  while (count_ != 0) dropLast();
  pieces_.clear();
  chunks_.clear();
}

void clearTallyStore(TallyStore& store) {
  store.entries.clear();
  store.files.clear();
  store.nearIndex = NearIndex();
  store.fileIndex = IndexSlots<uint64_t>();
  store.pendingFirst = 0;
  store.pendingCount = 0;
  std::memset(store.protocols, 0, sizeof store.protocols);
}

namespace {

// Adds a name that the index does not hold, growing the index first when
// it would be more than half full. Kept apart from the lookup, which runs
// for every download, so that the lookup stays short. The far index needs
// only the key's hash.
[[gnu::noinline]] FileEntry* addFile(TallyStore& store,
                                     const unsigned char* name, size_t length,
                                     const NameKey& key) {
  try {
    const bool far = !store.fileIndex.empty();
    const size_t slots =
        far ? store.fileIndex.size() : store.nearIndex.slots.size();
    if ((store.files.size() + 1) * 2 > slots) {
      if (far) {
        growFarIndex(store);
      } else {
        growNearIndex(store);
      }
    }
    // The slot field holds the entry's slot + 1.
    if (store.files.size() >= kSlotMask) throw std::bad_alloc();
    // The slot counts as used only once the name and the list hold it; a
    // failure before leaves it free for the next name.
    size_t at;
    if (store.fileIndex.empty()) {
      const IndexSlots<NearSlot>& near = store.nearIndex.slots;
      const size_t mask = near.size() - 1;
      at = near.home(key.hash);
      while (!isEmpty(near[at])) at = (at + 1) & mask;
    } else {
      const size_t mask = store.fileIndex.size() - 1;
      at = store.fileIndex.home(key.hash);
      while (store.fileIndex[at] != 0) at = (at + 1) & mask;
    }
    FileEntry& entry = store.files.add(name, length, key.hash);
    try {
      store.entries.push_back(&entry);
    } catch (const std::bad_alloc&) {
      store.files.dropLast();
      throw;
    }
    const size_t stored = store.files.size();  // the entry's slot + 1
    if (store.fileIndex.empty()) {
      store.nearIndex.slots[at] = {key.head, key.tail, 0};
      store.nearIndex.entries[at] = static_cast<uint32_t>(stored);
    } else {
      store.fileIndex[at] = tagOf(key.hash) | stored;
    }
    return &entry;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

constexpr size_t kNotFound = ~size_t{0};

// The near slot of the name, or kNotFound. Inline in each caller: it is
// the path of every download of a small table. A name the slot holds is
// decided by the slot alone.
[[gnu::always_inline]] inline size_t findNear(const TallyStore& store,
                                              const unsigned char* name,
                                              size_t length,
                                              const NameKey& key) {
  const IndexSlots<NearSlot>& slots = store.nearIndex.slots;
  // At most half full, so the probe always meets an empty slot.
  const size_t mask = slots.size() - 1;
  for (size_t at = slots.home(key.hash);; at = (at + 1) & mask) {
    const NearSlot& slot = slots[at];
    if (slot.head == key.head && slot.tail == key.tail) {
      if (key.tail != kHashedTail) return at;
      if (isNamed(nearEntry(store, at), name, length)) return at;
    } else if (isEmpty(slot)) {
      return kNotFound;
    }
  }
}

// The entry of the name whose hash is `hash`, added if new, in the far
// index. Inline in each caller: it is the path of every download of a
// large table.
[[gnu::always_inline]] inline FileEntry* findOrAddFar(TallyStore& store,
                                                      const unsigned char* name,
                                                      size_t length,
                                                      uint64_t hash) {
  const size_t mask = store.fileIndex.size() - 1;
  for (size_t at = store.fileIndex.home(hash);; at = (at + 1) & mask) {
    const uint64_t slot = store.fileIndex[at];
    if (slot == 0) break;
    if (tagOf(slot) != tagOf(hash)) continue;
    FileEntry& entry = entryAt(store, (slot & kSlotMask) - 1);
    if (entry.hash == hash && isNamed(entry, name, length)) return &entry;
  }
  return addFile(store, name, length, NameKey{0, 0, hash});
}

// Counts the oldest waiting download; on failure drops all that wait.
bool settleOldest(TallyStore& store) {
  const PendingDownload& oldest = store.pending[store.pendingFirst];
  FileEntry* const entry =
      findOrAddFar(store, oldest.name, oldest.length, oldest.hash);
  store.pendingFirst = (store.pendingFirst + 1) % TallyStore::kPendingDownloads;
  --store.pendingCount;
  if (entry == nullptr) {
    store.pendingCount = 0;
    return false;
  }
  ++entry->count;
  return true;
}

// Queues a download of a large table (see countDownload).
[[gnu::noinline]] bool queueDownload(TallyStore& store,
                                     const unsigned char* name, size_t length,
                                     uint64_t hash) {
  constexpr size_t kRing = TallyStore::kPendingDownloads;
  // A download is looked up in three steps, each some downloads after the
  // one before: its index slot is asked for at once; half a ring later the
  // entry that slot names (the slot has arrived by then); a ring later it
  // is counted, with both at hand.
  constexpr size_t kEntryStep = kRing / 2;
  __builtin_prefetch(&store.fileIndex[store.fileIndex.home(hash)]);
  const size_t end = store.pendingFirst + store.pendingCount;
  store.pending[end % kRing] = {name, length, hash};
  ++store.pendingCount;
  if (store.pendingCount > kEntryStep) {
    const PendingDownload& ahead = store.pending[(end - kEntryStep) % kRing];
    const uint64_t slot = store.fileIndex[store.fileIndex.home(ahead.hash)];
    if (slot != 0 && tagOf(slot) == tagOf(ahead.hash)) {
      const FileEntry* entry = &entryAt(store, (slot & kSlotMask) - 1);
      __builtin_prefetch(entry);
      __builtin_prefetch(&entry->hash);
    }
  }
  if (store.pendingCount < kRing) return true;
  return settleOldest(store);
}

}  // namespace

FileEntry* findOrAddFile(TallyStore& store, const unsigned char* name,
                         size_t length) {
  assert(length == 0 || std::memchr(name, 0, length) == nullptr);
  const NameKey key = keyOf(name, length);
  if (!store.fileIndex.empty()) {
    return findOrAddFar(store, name, length, key.hash);
  }
  if (!store.nearIndex.slots.empty()) {
    const size_t at = findNear(store, name, length, key);
    if (at != kNotFound) return &nearEntry(store, at);
  }
  return addFile(store, name, length, key);
}

bool tally_internal::countDownloadKeyed(TallyStore& store,
                                        const unsigned char* name,
                                        size_t length, const NameKey& key) {
  if (!store.fileIndex.empty()) {
    return queueDownload(store, name, length, key.hash);
  }
  // A small table stays in the cache, where looking ahead would cost more
  // than it saves; nothing waits while it has the near index. The slot
  // takes the count, and its entry is not looked at until settleDownloads.
  if (!store.nearIndex.slots.empty()) {
    const size_t at = findNear(store, name, length, key);
    if (at != kNotFound) {
      // 2^32 downloads of one name go on in the entry.
      if (++store.nearIndex.slots[at].newCount == 0) {
        nearEntry(store, at).count += int64_t{1} << 32;
      }
      return true;
    }
  }
  FileEntry* const entry = addFile(store, name, length, key);
  if (entry == nullptr) return false;
  ++entry->count;
  return true;
}

bool settleNames(TallyStore& store) {
  while (store.pendingCount != 0) {
    if (!settleOldest(store)) return false;
  }
  return true;
}

bool settleDownloads(TallyStore& store) {
  if (!settleNames(store)) return false;
  foldNearCounts(store);
  return true;
}

}  // namespace zolven
