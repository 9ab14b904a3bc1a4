// The uploaded files' table: the list of files and its open-addressed
// index, keyed and hashed as the file table keys and hashes a name.
#include "tally/upload_table.h"

#include <algorithm>
#include <new>

namespace zolven {
namespace {

constexpr size_t kInitialSlots = 16;  // a power of two

// The slot of the name of this key: the one that holds it, or the empty
// slot where it belongs. The index is not empty. A slot of a short name
// decides by its key alone; one of any other name by its file's name.
size_t slotOf(const UploadTable& table, const unsigned char* name,
              size_t length, const NameKey& key) {
  const size_t mask = table.slots.size() - 1;
  for (size_t at = table.slots.home(key.hash);; at = (at + 1) & mask) {
    const UploadSlot& slot = table.slots[at];
    if (slot.place == 0) return at;
    if (slot.head == key.head && slot.tail == key.tail) {
      if (key.tail != kHashedTail) return at;
      const std::string& held = table.files[slot.place - 1].name;
      if (held.size() == length &&
          sameName(reinterpret_cast<const unsigned char*>(held.data()), name,
                   length)) {
        return at;
      }
    }
  }
}

// An index of twice the slots, every file placed again by its name's key;
// throws std::bad_alloc, the table then as it was.
void growSlots(UploadTable& table) {
  const size_t count = std::max(kInitialSlots, 2 * table.slots.size());
  // At most 2^32 slots, so that 1 + a file's index fits in a slot's place.
  if (uint64_t{count} > uint64_t{1} << 32) throw std::bad_alloc();
  IndexSlots<UploadSlot> slots(count, table.memory);
  const size_t mask = count - 1;
  for (size_t file = 0; file < table.files.size(); ++file) {
    const std::string& name = table.files[file].name;
    const NameKey key =
        keyOf(reinterpret_cast<const unsigned char*>(name.data()), name.size());
    size_t at = slots.home(key.hash);
    while (slots[at].place != 0) at = (at + 1) & mask;
    slots[at] = {key.head, key.tail, static_cast<uint32_t>(file + 1)};
  }
  table.slots.swap(slots);
}

}  // namespace

bool countUploadedFile(UploadTable& table, const unsigned char* name,
                       size_t length, const std::optional<CalendarDate>& date) {
  assert(length == 0 || std::memchr(name, 0, length) == nullptr);
  if (!table.wanted) return true;
  const NameKey key = keyOf(name, length);
  if (!table.slots.empty()) {
    const size_t place = table.slots[slotOf(table, name, length, key)].place;
    if (place != 0) {
      ++table.files[place - 1].uploads;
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
    if (2 * (table.files.size() + 1) > table.slots.size()) growSlots(table);
    table.memory.takeForName(length);
    std::string copy(reinterpret_cast<const char*>(name), length);
    table.slots[slotOf(table, name, length, key)] = {
        key.head, key.tail, static_cast<uint32_t>(table.files.size() + 1)};
    table.files.push_back({std::move(copy), 1, date});  // room made above
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

const UploadedFile* findUploadedFile(const UploadTable& table,
                                     const unsigned char* name, size_t length) {
  if (table.slots.empty()) return nullptr;
  const size_t place =
      table.slots[slotOf(table, name, length, keyOf(name, length))].place;
  return place == 0 ? nullptr : &table.files[place - 1];
}

}  // namespace zolven
