// The calendar date of a moment in the local time zone.
#pragma once

#include <cstdint>
#include <ctime>

namespace zolven {

/// The local year, month (1 to 12) and day (1 to 31) of `moment`; false
/// when the system cannot tell them.
bool localDateOf(std::time_t moment, int32_t& year, int32_t& month,
                 int32_t& day);

/// The local hour (0 to 23) and minute of `moment`; false when the system
/// cannot tell them.
bool localTimeOf(std::time_t moment, int32_t& hour, int32_t& minute);

}  // namespace zolven
