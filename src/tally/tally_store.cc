// The tally store's file table: an open-addressing index over entries kept in
// first-appearance order, and the popularity sort of the entry list.
#include "tally/tally_store.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zolven {
namespace {

constexpr size_t kInitialIndexSlots = 1024;  // a power of two
constexpr uint64_t kSlotMask = 0xffffffffu;  // low half: entry slot + 1

uint64_t mix(uint64_t h) {
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ull;
  h ^= h >> 32;
  return h;
}

// A hash of the whole name, eight bytes at a time.
uint64_t hashName(const unsigned char* name, size_t length) {
  uint64_t h = 0x9e3779b97f4a7c15ull ^ length;
  while (length >= 8) {
    uint64_t word;
    std::memcpy(&word, name, 8);
    h = mix(h ^ word) * 0x9e3779b97f4a7c15ull;
    name += 8;
    length -= 8;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, name, length);
  return mix(mix(h ^ tail) ^ (h >> 7));
}

uint64_t tagOf(uint64_t hash) { return hash & ~kSlotMask; }

// Doubles the index; every entry goes back in by its stored hash.
void growIndex(TallyStore& store) {
  const size_t slots =
      store.fileIndex.empty() ? kInitialIndexSlots : store.fileIndex.size() * 2;
  std::vector<uint64_t> index(slots, 0);
  const size_t mask = slots - 1;
  for (size_t i = 0; i < store.fileStorage.size(); ++i) {
    const uint64_t hash = store.fileStorage[i].hash;
    size_t at = static_cast<size_t>(hash) & mask;
    while (index[at] != 0) at = (at + 1) & mask;
    index[at] = tagOf(hash) | (i + 1);
  }
  store.fileIndex.swap(index);
}

}  // namespace

void clearTallyStore(TallyStore& store) {
  store.entries.clear();
  store.fileStorage.clear();
  store.fileIndex.clear();
  std::memset(store.protocols, 0, sizeof store.protocols);
}

FileEntry* findOrAddFile(TallyStore& store, const unsigned char* name,
                         size_t length) {
  const uint64_t hash = hashName(name, length);
  try {
    // Keep the index at most half full.
    if ((store.fileStorage.size() + 1) * 2 > store.fileIndex.size()) {
      growIndex(store);
    }
    const size_t mask = store.fileIndex.size() - 1;
    size_t at = static_cast<size_t>(hash) & mask;
    for (uint64_t slot; (slot = store.fileIndex[at]) != 0;
         at = (at + 1) & mask) {
      if (tagOf(slot) != tagOf(hash)) continue;
      FileEntry& entry = store.fileStorage[(slot & kSlotMask) - 1];
      if (entry.hash == hash && entry.name.size() == length &&
          std::memcmp(entry.name.data(), name, length) == 0) {
        return &entry;
      }
    }
    FileEntry& entry = store.fileStorage.emplace_back();
    entry.name.assign(reinterpret_cast<const char*>(name), length);
    entry.hash = hash;
    store.entries.push_back(&entry);
    store.fileIndex[at] = tagOf(hash) | store.fileStorage.size();
    return &entry;
  } catch (const std::bad_alloc&) {
    // The entry may have been stored before its name or its place in the
    // list could be; drop it so every stored entry is listed and indexed.
    if (!store.fileStorage.empty() &&
        store.entries.size() < store.fileStorage.size()) {
      store.fileStorage.pop_back();
    }
    return nullptr;
  }
}

void countProtocol(TallyStore& store, Direction direction,
                   unsigned char letter) {
  if (letter >= 'A' && letter <= 'Z') {
    ++store.protocols[static_cast<int>(direction)][letter - 'A'];
  }
}

bool comesBefore(const FileEntry& a, const FileEntry& b) {
  if (a.count != b.count) return a.count > b.count;
  // std::string compares its bytes as unsigned char, shorter prefix first.
  return a.name < b.name;
}

void sortEntries(TallyStore& store) {
  std::sort(store.entries.begin(), store.entries.end(),
            [](const FileEntry* a, const FileEntry* b) {
              return comesBefore(*a, *b);
            });
}

}  // namespace zolven
