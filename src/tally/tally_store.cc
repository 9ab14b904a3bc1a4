// The tally store's file table: an open-addressing index over entries kept in
// first-appearance order.
#include "tally/tally_store.h"

#include <algorithm>
#include <bit>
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
// the processor's nearer caches: downloads are then looked up ahead of time.
constexpr size_t kFarIndexSlots = size_t{1} << 15;

uint64_t mix(uint64_t h) {
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ull;
  h ^= h >> 32;
  return h;
}

uint64_t load8(const unsigned char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

uint64_t load4(const unsigned char* bytes) {
  uint32_t word;
  std::memcpy(&word, bytes, 4);
  return word;
}

// A hash of the whole name. A name of up to 16 bytes, as nearly all are, is
// read as two words that may overlap, never past its end; a longer one
// eight bytes at a time.
[[gnu::always_inline]] inline uint64_t hashName(const unsigned char* name,
                                                size_t length) {
  uint64_t first;
  uint64_t last;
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
  } else if (length >= 4) {
    first = load4(name);
    last = load4(name + length - 4);
  } else if (length > 0) {
    first = name[0] | static_cast<uint64_t>(name[length / 2]) << 8 |
            static_cast<uint64_t>(name[length - 1]) << 16;
    last = 0;
  } else {
    first = 0;
    last = 0;
  }
  uint64_t h = (first ^ 0x9e3779b97f4a7c15ull) * 0xbf58476d1ce4e5b9ull;
  h ^= (last ^ length) * 0x94d049bb133111ebull;
  h ^= h >> 31;
  h *= 0xd6e8feb86659fd93ull;
  return h ^ (h >> 32);
}

// True if the `length` bytes at `a` and `b` are the same; a short name is
// compared in the two words that hashName reads.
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

uint64_t tagOf(uint64_t hash) { return hash & ~kSlotMask; }

// Doubles the index. Each used slot goes to the new index by its tag alone,
// in the order of the old slots: homes keep their order when the index
// doubles, so the new index is written nearly in order and no entry is
// visited.
void growIndex(TallyStore& store) {
  const size_t slots =
      store.fileIndex.empty() ? kInitialIndexSlots : store.fileIndex.size() * 2;
  if (slots > kSlotMask + 1) throw std::bad_alloc();  // homes come from tags
  IndexSlots index(slots);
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

}  // namespace

IndexSlots::IndexSlots(size_t count)
    : memory_(count * sizeof(uint64_t)),
      count_(count),
      homeShift_(64u - static_cast<unsigned>(std::countr_zero(count))) {
  std::memset(memory_.data(), 0, count * sizeof(uint64_t));
}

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
  store.fileIndex = IndexSlots();
  store.pendingFirst = 0;
  store.pendingCount = 0;
  std::memset(store.protocols, 0, sizeof store.protocols);
}

namespace {

// Adds a name that the index does not hold, growing the index first when
// it would be more than half full. Kept apart from the lookup, which runs
// for every download, so that the lookup stays short.
[[gnu::noinline]] FileEntry* addFile(TallyStore& store,
                                     const unsigned char* name, size_t length,
                                     uint64_t hash) {
  try {
    if ((store.files.size() + 1) * 2 > store.fileIndex.size()) {
      growIndex(store);
    }
    // The slot field holds the entry's slot + 1.
    if (store.files.size() >= kSlotMask) throw std::bad_alloc();
    const size_t mask = store.fileIndex.size() - 1;
    size_t at = store.fileIndex.home(hash);
    while (store.fileIndex[at] != 0) at = (at + 1) & mask;
    // The slot counts as used only once the name and the list hold it; a
    // failure before leaves it free for the next name.
    FileEntry& entry = store.files.add(name, length, hash);
    try {
      store.entries.push_back(&entry);
    } catch (const std::bad_alloc&) {
      store.files.dropLast();
      throw;
    }
    store.fileIndex[at] = tagOf(hash) | store.files.size();
    return &entry;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The entry of the name whose hash is `hash`, added if new. Inline in each
// caller: it is the path of every download.
[[gnu::always_inline]] inline FileEntry* findOrAddHashed(
    TallyStore& store, const unsigned char* name, size_t length,
    uint64_t hash) {
  const size_t slots = store.fileIndex.size();
  if (slots != 0) {
    // At most half full, so the probe always meets an empty slot.
    const size_t mask = slots - 1;
    for (size_t at = store.fileIndex.home(hash);; at = (at + 1) & mask) {
      const uint64_t slot = store.fileIndex[at];
      if (slot == 0) break;
      if (tagOf(slot) != tagOf(hash)) continue;
      FileEntry& entry = entryAt(store, (slot & kSlotMask) - 1);
      if (entry.hash == hash && entry.name.size() == length &&
          sameName(reinterpret_cast<const unsigned char*>(entry.name.data()),
                   name, length)) {
        return &entry;
      }
    }
  }
  return addFile(store, name, length, hash);
}

// Counts the oldest waiting download; on failure drops all that wait.
bool settleOldest(TallyStore& store) {
  const PendingDownload& oldest = store.pending[store.pendingFirst];
  FileEntry* const entry =
      findOrAddHashed(store, oldest.name, oldest.length, oldest.hash);
  store.pendingFirst = (store.pendingFirst + 1) % TallyStore::kPendingDownloads;
  --store.pendingCount;
  if (entry == nullptr) {
    store.pendingCount = 0;
    return false;
  }
  ++entry->count;
  return true;
}

}  // namespace

FileEntry* findOrAddFile(TallyStore& store, const unsigned char* name,
                         size_t length) {
  return findOrAddHashed(store, name, length, hashName(name, length));
}

namespace {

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

bool countDownload(TallyStore& store, const unsigned char* name,
                   size_t length) {
  const uint64_t hash = hashName(name, length);
  if (store.fileIndex.size() >= kFarIndexSlots) {
    return queueDownload(store, name, length, hash);
  }
  // A small table stays in the cache, where looking ahead would cost more
  // than it saves. The index only grows, so no download is waiting here.
  FileEntry* const entry = findOrAddHashed(store, name, length, hash);
  if (entry == nullptr) return false;
  ++entry->count;
  return true;
}

bool settleDownloads(TallyStore& store) {
  while (store.pendingCount != 0) {
    if (!settleOldest(store)) return false;
  }
  return true;
}

}  // namespace zolven
