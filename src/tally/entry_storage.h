// The file entries, one a distinct name, in a segmented array: slots in
// first-appearance order, in memory that never moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "platform/large_block.h"
#include "tally/memory_seam.h"

namespace zolven {

/// One distinct downloaded file name. The name holds every byte of it as
/// received (never a zero byte), with no case folding and no length cut.
struct FileEntry {
  std::string name;   // the name's bytes
  int64_t count = 0;  // successful downloads counted so far
};

/// The entries in slots 0, 1, 2, ... as they are made: a segmented array.
/// The memory comes in chunks that never move, so an entry stays where it
/// was made. The chunks start at kSegmentEntries entries and double up to
/// kChunkEntries, so that a small table stays small; from then on each
/// chunk holds kChunkEntries, and those later chunks are large blocks (a
/// table that big is read in no order of memory) that the entries fill to
/// their last large page. Every chunk is cut into
/// segments of kSegmentEntries, and a slot is found through its segment's
/// first entry: one shift, one load, whatever size the chunk has. Chunk
/// memory that holds no entry yet is only reserved.
class EntryStorage {
 public:
  static constexpr size_t kSegmentEntries = size_t{1} << 10;  // a power of 2
  static constexpr size_t kChunkEntries = size_t{1} << 18;    // a power of 2

  EntryStorage() = default;
  EntryStorage(const EntryStorage&) = delete;
  EntryStorage& operator=(const EntryStorage&) = delete;
  EntryStorage(EntryStorage&& other) noexcept;
  EntryStorage& operator=(EntryStorage&& other) noexcept;
  ~EntryStorage() { clear(); }

  size_t size() const { return count_; }
  FileEntry& operator[](size_t slot) const {
    return segments_[slot / kSegmentEntries][slot % kSegmentEntries];
  }
  /// Makes the entry of the name, with count 0, after the last one, its
  /// memory taken through `memory`; throws std::bad_alloc, and then holds
  /// the entries it held. Inline: a large table adds most of its names in a
  /// row, where a call weighs on each.
  FileEntry& add(const unsigned char* name, size_t length, MemorySeam& memory) {
    if (count_ == segments_.size() * kSegmentEntries) addChunk(memory);
    FileEntry* const entry = &(*this)[count_];
    memory.takeForName(length);
    new (entry)
        FileEntry{std::string(reinterpret_cast<const char*>(name), length), 0};
    ++count_;
    return *entry;
  }
  /// Takes back the last entry made.
  void dropLast();
  /// Takes back every entry and gives back the memory.
  void clear();

 private:
  // Makes room for kSegmentEntries entries or more after the last one.
  // Not inline: it runs once in 1,024 names, and inlined into add it would
  // make each of them longer.
  [[gnu::noinline]] void addChunk(MemorySeam& memory);

  // A large chunk's entries end where its last large page does.
  static_assert(kChunkEntries * sizeof(FileEntry) % kLargePageBytes == 0);

  std::vector<TableMemory> chunks_;
  std::vector<FileEntry*> segments_;  // the first entry of each segment
  size_t count_ = 0;
};

}  // namespace zolven
