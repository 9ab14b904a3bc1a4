// The uploaded files' table.
#include "tally/upload_table.h"

#include <algorithm>
#include <new>

namespace zolven {

bool countUploadedFile(UploadTable& table, const unsigned char* name,
                       size_t length, const std::optional<CalendarDate>& date) {
  if (!table.wanted) return true;
  try {
    // The list of files has room for one more before the name is placed,
    // so that nothing needs to be taken back when the place is made.
    if (table.files.size() == table.files.capacity()) {
      table.memory.take();
      table.files.reserve(std::max<size_t>(16, 2 * table.files.capacity()));
    }
    table.memory.takeForName(length);
    std::string key(reinterpret_cast<const char*>(name), length);
    table.memory.take();  // the place: the map's node, and perhaps buckets
    const auto [place, added] =
        table.places.try_emplace(key, table.files.size());
    if (added) {
      // Room made above: it cannot throw.
      table.files.push_back({std::move(key), 0, date});
    }
    ++table.files[place->second].uploads;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace zolven
