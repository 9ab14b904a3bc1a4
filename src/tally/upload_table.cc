// The uploaded files' table.
#include "tally/upload_table.h"

#include <new>

namespace zolven {

bool countUploadedFile(UploadTable& table, const unsigned char* name,
                       size_t length, const std::optional<CalendarDate>& date) {
  if (!table.wanted) return true;
  try {
    std::string key(reinterpret_cast<const char*>(name), length);
    const auto [place, added] =
        table.places.try_emplace(key, table.files.size());
    if (added) {
      try {
        table.files.push_back({std::move(key), 0, date});
      } catch (const std::bad_alloc&) {
        table.places.erase(place);
        throw;
      }
    }
    ++table.files[place->second].uploads;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace zolven
