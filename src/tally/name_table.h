// A table of names with counts: each distinct name once, in a list in the
// order first added, found through a near index whose slots hold a short
// name whole. The uploaded files and the callers are each such a table,
// with a record of their own counts; the memory of every table passes
// through its seam.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "tally/file_index.h"
#include "tally/memory_seam.h"

namespace zolven {

/// The records of a name table, `Record` holding the name's bytes in its
/// `name` (a std::string) and whatever it counts. `index` is a near index
/// of `list` (its entries hold 1 + a record's place), at most half full;
/// every record has exactly one slot. The slots' own counts are the user's:
/// a table that counts in them says how they reach the records.
template <typename Record>
struct NameTable {
  std::vector<Record> list;  // order first added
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
  if (table.list.size() == table.list.capacity()) {
    table.memory.take();
    table.list.reserve(std::max<size_t>(16, 2 * table.list.capacity()));
  }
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
  table.list.push_back(std::move(record));  // room made above
  return at;
}

/// The place of the name (`length` bytes, no zero byte) in the list, its
/// record made with nothing counted when new; -1 when memory runs out, the
/// table then as it was.
template <typename Record>
int64_t findOrAddName(NameTable<Record>& table, const unsigned char* name,
                      size_t length) {
  assert(length == 0 || std::memchr(name, 0, length) == nullptr);
  const NameKey key = keyOf(name, length);
  if (!table.index.slots.empty()) {
    // A short name that its home slot holds is found by the slot alone.
    const size_t home = table.index.slots.home(key.hash);
    const NearSlot& slot = table.index.slots[home];
    if (slot.head == key.head && slot.tail == key.tail &&
        key.tail != kHashedTail) {
      return table.index.entries[home] - 1;
    }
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
