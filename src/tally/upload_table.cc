// The uploaded files' table: the list of files and its near index, keyed
// and hashed as the file table keys and hashes a name.
#include "tally/upload_table.h"

#include <algorithm>
#include <new>
#include <utility>

namespace zolven {
namespace {

constexpr size_t kInitialSlots = 16;  // a power of two

// The slot of the name of this key: the one that holds it, or the empty
// slot where it belongs. The index is not empty. A slot of a short name
// decides by its key alone; one of any other name by its file's name.
size_t slotOf(const UploadTable& table, const unsigned char* name,
              size_t length, const NameKey& key) {
  const NearIndex& index = table.index;
  const size_t mask = index.slots.size() - 1;
  for (size_t at = index.slots.home(key.hash);; at = (at + 1) & mask) {
    const NearSlot& slot = index.slots[at];
    if (isEmpty(slot)) return at;
    if (slot.head == key.head && slot.tail == key.tail) {
      if (key.tail != kHashedTail) return at;
      const std::string& held = table.files[index.entries[at] - 1].name;
      if (held.size() == length &&
          sameName(reinterpret_cast<const unsigned char*>(held.data()), name,
                   length)) {
        return at;
      }
    }
  }
}

// An index of twice the slots, every slot placed again with its count;
// throws std::bad_alloc, the table then as it was.
void growIndex(UploadTable& table) {
  const NearIndex& old = table.index;
  const size_t count = std::max(kInitialSlots, 2 * old.slots.size());
  // At most 2^32 slots, so that 1 + a file's index fits in an entry.
  if (uint64_t{count} > uint64_t{1} << 32) throw std::bad_alloc();
  table.index = regrownNearIndex(old, count, table.memory);
}

}  // namespace

bool countUploadedFile(UploadTable& table, const unsigned char* name,
                       size_t length, const std::optional<CalendarDate>& date) {
  assert(length == 0 || std::memchr(name, 0, length) == nullptr);
  if (!table.wanted) return true;
  const NameKey key = keyOf(name, length);
  if (!table.index.slots.empty()) {
    // A name that has its slot is counted there, as at its home: its file
    // and the entry that names it are not read.
    const size_t at = slotOf(table, name, length, key);
    NearSlot& slot = table.index.slots[at];
    if (!isEmpty(slot)) {
      if (table.byCalendar) {
        std::optional<CalendarDate>& earliest =
            table.files[table.index.entries[at] - 1].earliest;
        if (date && (!earliest || dayNumber(*date) < dayNumber(*earliest))) {
          earliest = date;
        }
      }
      if (++slot.newCount == 0) carryUploadCount(table, at);
      if constexpr (kAssertions) table.countsInSlots = true;
      return true;
    }
  }
  try {
    // Room for one more file and its slot before anything is added, so
    // that nothing needs to be taken back.
    if (table.files.size() == table.files.capacity()) {
      table.memory.take();
      table.files.reserve(std::max<size_t>(16, 2 * table.files.capacity()));
    }
    if (2 * (table.files.size() + 1) > table.index.slots.size()) {
      growIndex(table);
    }
    table.memory.takeForName(length);
    std::string copy(reinterpret_cast<const char*>(name), length);
    const size_t at = slotOf(table, name, length, key);
    table.index.slots[at] = {key.head, key.tail, 0};
    table.index.entries[at] = static_cast<uint32_t>(table.files.size() + 1);
    table.files.push_back({std::move(copy), 1, date, date});  // room made
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void carryUploadCount(UploadTable& table, size_t at) {
  table.files[table.index.entries[at] - 1].uploads += uint64_t{1} << 32;
}

void completeUploads(UploadTable& table) {
  NearIndex& index = table.index;
  for (size_t at = 0; at < index.slots.size(); ++at) {
    NearSlot& slot = index.slots[at];
    if (slot.newCount == 0) continue;
    table.files[index.entries[at] - 1].uploads += slot.newCount;
    slot.newCount = 0;
  }
  table.countsInSlots = false;
}

const UploadedFile* findUploadedFile(const UploadTable& table,
                                     const unsigned char* name, size_t length) {
  if (table.index.slots.empty()) return nullptr;
  const size_t at = slotOf(table, name, length, keyOf(name, length));
  if (isEmpty(table.index.slots[at])) return nullptr;
  return &table.files[table.index.entries[at] - 1];
}

}  // namespace zolven
