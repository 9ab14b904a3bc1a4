// A table of names with counts: each distinct name once, in a list in the
// order first added, found through a near index whose slots hold a short
// name whole. The uploaded files and the callers are each such a table,
// with a record of their own counts; the memory of every table passes
// through its seam.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <utility>

#include "platform/large_block.h"
#include "tally/file_index.h"
#include "tally/memory_seam.h"

namespace zolven {

/// The records of a name table at places 0, 1, 2, ... in memory that never
/// moves: chunks of kFirstChunk records, then of as many as all before
/// them, so that the list doubles without copying a record, and a record
/// stays where it was made. A place is found by its chunk, the bit length
/// of place / kFirstChunk: one count of bits, one load. Chunk memory that
/// holds no record yet is only reserved.
template <typename Record>
class NameList {
 public:
  static constexpr size_t kFirstChunk = 16;  // a power of two

  NameList() = default;
  NameList(const NameList&) = delete;
  NameList& operator=(const NameList&) = delete;
  NameList(NameList&& other) noexcept { swap(other); }
  NameList& operator=(NameList&& other) noexcept {
    NameList(std::move(other)).swap(*this);
    return *this;
  }
  ~NameList() { clear(); }
  void swap(NameList& other) noexcept {
    for (size_t c = 0; c < kMaxChunks; ++c) chunks_[c].swap(other.chunks_[c]);
    std::swap(size_, other.size_);
    std::swap(chunkCount_, other.chunkCount_);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Record& operator[](size_t place) { return at(place); }
  const Record& operator[](size_t place) const { return at(place); }

  /// Room for one more record: a new chunk, its memory taken through
  /// `memory`, when the chunks are full. Throws std::bad_alloc, the list
  /// then as it was.
  void makeRoom(MemorySeam& memory) {
    if (size_ != capacity()) return;
    const size_t records = chunkCount_ == 0 ? kFirstChunk : size_;
    TableMemory chunk = memory.table(records * sizeof(Record), false);
    chunks_[chunkCount_++] = std::move(chunk);
  }
  /// Puts the record after the last one, in the room makeRoom made.
  Record& push(Record&& record) {
    assert(size_ < capacity());
    Record* const slot = address(size_);
    new (slot) Record(std::move(record));
    ++size_;
    return *slot;
  }
  /// Takes back every record and gives back the memory.
  void clear() {
    while (size_ != 0) address(--size_)->~Record();
    while (chunkCount_ != 0) chunks_[--chunkCount_] = TableMemory();
  }

  template <typename Value>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Record;
    using difference_type = std::ptrdiff_t;
    using pointer = Value*;
    using reference = Value&;
    Iterator() = default;
    Iterator(const NameList* list, size_t place) : list_(list), place_(place) {}
    Value& operator*() const { return list_->at(place_); }
    Value* operator->() const { return &list_->at(place_); }
    Iterator& operator++() {
      ++place_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++place_;
      return before;
    }
    bool operator==(const Iterator& other) const {
      return place_ == other.place_;
    }

   private:
    const NameList* list_ = nullptr;
    size_t place_ = 0;
  };
  Iterator<Record> begin() { return {this, 0}; }
  Iterator<Record> end() { return {this, size_}; }
  Iterator<const Record> begin() const { return {this, 0}; }
  Iterator<const Record> end() const { return {this, size_}; }

 private:
  // Chunk c > 0 holds the places from kFirstChunk << (c - 1) on.
  static constexpr size_t kMaxChunks = 64 - std::countr_zero(kFirstChunk) + 1;

  size_t capacity() const {
    return chunkCount_ == 0 ? 0 : kFirstChunk << (chunkCount_ - 1);
  }
  Record& at(size_t place) const {
    assert(place < size_);
    return *address(place);
  }
  // Where the record of this place is, or goes.
  Record* address(size_t place) const {
    const auto chunk =
        static_cast<unsigned>(std::bit_width(place / kFirstChunk));
    const size_t first = chunk == 0 ? 0 : kFirstChunk << (chunk - 1);
    return static_cast<Record*>(chunks_[chunk].data()) + (place - first);
  }

  TableMemory chunks_[kMaxChunks];
  size_t size_ = 0;
  unsigned chunkCount_ = 0;
};

/// The records of a name table, `Record` holding the name's bytes in its
/// `name` (a std::string) and whatever it counts. `index` is a near index
/// of `list` (its entries hold 1 + a record's place), at most half full;
/// every record has exactly one slot. The slots' own counts are the user's:
/// a table that counts in them says how they reach the records.
template <typename Record>
struct NameTable {
  NameList<Record> list;  // order first added
  NearIndex index;
  MemorySeam memory;  // every taking of the table's memory passes here
};

/// The slot of the name of this key: the one that holds it, or the empty
/// slot where it belongs. The index is not empty. A slot of a short name
/// decides by its key alone; one of any other name by its record's name.
template <typename Record>
size_t nameSlot(const NameTable<Record>& table, const unsigned char* name,
                size_t length, const NameKey& key) {
  const NearIndex& index = table.index;
  const size_t mask = index.slots.size() - 1;
  for (size_t at = index.slots.home(key.hash);; at = (at + 1) & mask) {
    const NearSlot& slot = index.slots[at];
    if (isEmpty(slot)) return at;
    if (slot.head == key.head && slot.tail == key.tail) {
      if (key.tail != kHashedTail) return at;
      const std::string& held = table.list[index.entries[at] - 1].name;
      if (held.size() == length &&
          sameName(reinterpret_cast<const unsigned char*>(held.data()), name,
                   length)) {
        return at;
      }
    }
  }
}

/// The place in the list of the name (`length` bytes, no zero byte), or -1
/// when the table has none of it.
template <typename Record>
int64_t findName(const NameTable<Record>& table, const unsigned char* name,
                 size_t length) {
  if (table.index.slots.empty()) return -1;
  const size_t at = nameSlot(table, name, length, keyOf(name, length));
  return static_cast<int64_t>(table.index.entries[at]) - 1;
}

/// Adds `record` for the name of this key, which the table does not hold,
/// after the last one, with its slot; returns its slot. Throws
/// std::bad_alloc, the table then as it was. The record's `name` is made
/// here from the bytes.
template <typename Record>
size_t addName(NameTable<Record>& table, const unsigned char* name,
               size_t length, const NameKey& key, Record record) {
  constexpr size_t kInitialSlots = 16;  // a power of two
  // Room for one more record and its slot before anything is added, so
  // that nothing needs to be taken back.
  table.list.makeRoom(table.memory);
  if (2 * (table.list.size() + 1) > table.index.slots.size()) {
    const size_t count = std::max(kInitialSlots, 2 * table.index.slots.size());
    // At most 2^32 slots, so that 1 + a record's place fits in an entry.
    if (uint64_t{count} > uint64_t{1} << 32) throw std::bad_alloc();
    table.index = regrownNearIndex(table.index, count, table.memory);
  }
  table.memory.takeForName(length);
  record.name.assign(reinterpret_cast<const char*>(name), length);
  const size_t at = nameSlot(table, name, length, key);
  table.index.slots[at] = {key.head, key.tail, 0};
  table.index.entries[at] = static_cast<uint32_t>(table.list.size() + 1);
  table.list.push(std::move(record));  // room made above
  return at;
}

/// The place in the list of a name of 1 to 12 bytes (no zero byte) that
/// the table holds, found by its slots alone, which hold such a name whole:
/// no call, and no read of a record. -1 for any other name, and for one
/// the table lacks: findOrAddName then finds or adds it.
template <typename Record>
[[gnu::always_inline]] inline int64_t findShortName(
    const NameTable<Record>& table, const unsigned char* name, size_t length) {
  if (length - 1 >= kNearNameBytes || table.index.slots.empty()) return -1;
  const NameKey key = shortNameKey(name, length);
  const IndexSlots<NearSlot>& slots = table.index.slots;
  const size_t mask = slots.size() - 1;
  for (size_t at = slots.home(key.hash);; at = (at + 1) & mask) {
    const NearSlot& slot = slots[at];
    if (slot.head == key.head && slot.tail == key.tail) {
      return static_cast<int64_t>(table.index.entries[at]) - 1;
    }
    if (isEmpty(slot)) return -1;
  }
}

/// The place of the name (`length` bytes, no zero byte) in the list, its
/// record made with nothing counted when new; -1 when memory runs out, the
/// table then as it was. Not inline: findShortName finds most names
/// before it, and the rest pay for the probe anyway.
template <typename Record>
[[gnu::noinline]] int64_t findOrAddName(NameTable<Record>& table,
                                        const unsigned char* name,
                                        size_t length) {
  assert(length == 0 || std::memchr(name, 0, length) == nullptr);
  const NameKey key = keyOf(name, length);
  if (!table.index.slots.empty()) {
    const size_t at = nameSlot(table, name, length, key);
    if (table.index.entries[at] != 0) return table.index.entries[at] - 1;
  }
  try {
    addName(table, name, length, key, Record{});
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return static_cast<int64_t>(table.list.size()) - 1;
}

}  // namespace zolven
