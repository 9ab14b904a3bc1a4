// The local date through localtime_r, which keeps no shared state.
#include <time.h>

#include "platform/local_date.h"

namespace zolven {

bool localDateOf(std::time_t moment, int32_t& year, int32_t& month,
                 int32_t& day) {
  struct tm parts {};
  // Null comes back when the year does not fit an int; the three outputs then keep their old
  // values.
  if (::localtime_r(&moment, &parts) == nullptr) return false;
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 1 give February 2024.
  year = static_cast<int32_t>(parts.tm_year) + 1900;
  month = static_cast<int32_t>(parts.tm_mon) + 1;
  day = static_cast<int32_t>(parts.tm_mday);
  return true;
}

bool localTimeOf(std::time_t moment, int32_t& hour, int32_t& minute) {
  struct tm parts {};
  if (::localtime_r(&moment, &parts) == nullptr) return false;
  // Both fields already count from 0, so neither needs an offset.
  hour = static_cast<int32_t>(parts.tm_hour);
  minute = static_cast<int32_t>(parts.tm_min);
  return true;
}

}  // namespace zolven
