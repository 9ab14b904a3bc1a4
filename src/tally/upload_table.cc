// The uploaded files' table: the list of files and its open-addressed
// index, hashed as the file table hashes a name.
#include "tally/upload_table.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "tally/file_index.h"

namespace zolven {
namespace {

bool sameName(const UploadedFile& file, const unsigned char* name,
              size_t length) {
  return file.name.size() == length &&
         (length == 0 || std::memcmp(file.name.data(), name, length) == 0);
}

// The slot of the name of this hash: the one that holds it, or the empty
// slot where it belongs. The index is not empty.
size_t slotOf(const UploadTable& table, uint64_t hash,
              const unsigned char* name, size_t length) {
  const size_t mask = table.places.size() - 1;
  for (size_t at = static_cast<size_t>(hash >> table.placeShift);;
       at = (at + 1) & mask) {
    const UploadPlace& slot = table.places[at];
    if (slot.place == 0 ||
        (slot.hash == hash &&
         sameName(table.files[slot.place - 1], name, length))) {
      return at;
    }
  }
}

// An index of twice the slots, every file placed again; throws
// std::bad_alloc, the table then as it was.
void growPlaces(UploadTable& table) {
  const size_t slots = std::max<size_t>(16, 2 * table.places.size());
  table.memory.take();
  std::vector<UploadPlace> places(slots);
  int shift = 64;
  for (size_t s = slots; s > 1; s /= 2) --shift;
  const size_t mask = slots - 1;
  for (const UploadPlace& slot : table.places) {
    if (slot.place == 0) continue;
    size_t at = static_cast<size_t>(slot.hash >> shift);
    while (places[at].place != 0) at = (at + 1) & mask;
    places[at] = slot;
  }
  table.places.swap(places);
  table.placeShift = shift;
}

}  // namespace

bool countUploadedFile(UploadTable& table, const unsigned char* name,
                       size_t length, const std::optional<CalendarDate>& date) {
  if (!table.wanted) return true;
  const uint64_t hash = keyOf(name, length).hash;
  if (!table.places.empty()) {
    const size_t place = table.places[slotOf(table, hash, name, length)].place;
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
    if (2 * (table.files.size() + 1) > table.places.size()) growPlaces(table);
    table.memory.takeForName(length);
    std::string copy(reinterpret_cast<const char*>(name), length);
    table.places[slotOf(table, hash, name, length)] = {hash,
                                                       table.files.size() + 1};
    table.files.push_back({std::move(copy), 1, date});  // room made above
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

const UploadedFile* findUploadedFile(const UploadTable& table,
                                     const unsigned char* name, size_t length) {
  if (table.places.empty()) return nullptr;
  const uint64_t hash = keyOf(name, length).hash;
  const size_t place = table.places[slotOf(table, hash, name, length)].place;
  return place == 0 ? nullptr : &table.files[place - 1];
}

}  // namespace zolven
