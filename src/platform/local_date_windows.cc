// The local date on Windows. TZ in the C runtime's own form ("EST5EDT",
// "UTC0": three letters, then the hours) is taken by localtime_s, which
// keeps no shared state; without TZ, or with one the runtime cannot read (a
// zone name, "Europe/Berlin", which it would take as UTC), the date is the
// system's zone's, which Wine takes from the Unix TZ.
#include <stdlib.h>
#include <time.h>
#include <windows.h>

#include "platform/local_date.h"

namespace zolven {
namespace {

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// True unless TZ is set in a form the C runtime does not read.
bool runtimeReadsZone() {
  char value[64];
  size_t length = 0;
  const errno_t got = ::getenv_s(&length, value, sizeof value, "TZ");
  if (got == 0 && length == 0) return true;  // not set
  if (got != 0 || length < 5) return false;  // length counts the NUL
  return isLetter(value[0]) && isLetter(value[1]) && isLetter(value[2]) &&
         (value[3] == '+' || value[3] == '-' ||
          (value[3] >= '0' && value[3] <= '9'));
}

}  // namespace

bool localDateOf(std::time_t moment, int32_t& year, int32_t& month,
                 int32_t& day) {
  if (runtimeReadsZone()) {
    struct tm parts {};
    if (::localtime_s(&parts, &moment) != 0) return false;
    year = static_cast<int32_t>(parts.tm_year) + 1900;
    month = static_cast<int32_t>(parts.tm_mon) + 1;
    day = static_cast<int32_t>(parts.tm_mday);
    return true;
  }
  // Seconds from 1601 to 1970, and 100-nanosecond steps in a second.
  constexpr long long kEpochSeconds = 11644473600LL;
  constexpr long long kStepsPerSecond = 10000000LL;
  constexpr long long kLatestSeconds = 0x7fffffffffffffffLL / kStepsPerSecond;
  const long long since1601 = static_cast<long long>(moment) + kEpochSeconds;
  if (since1601 < 0 || since1601 > kLatestSeconds) return false;
  const unsigned long long steps =
      static_cast<unsigned long long>(since1601) * kStepsPerSecond;
  FILETIME universal;
  universal.dwLowDateTime = static_cast<DWORD>(steps);
  universal.dwHighDateTime = static_cast<DWORD>(steps >> 32);
  SYSTEMTIME utc;
  SYSTEMTIME local;
  if (!::FileTimeToSystemTime(&universal, &utc) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return false;
  }
  year = local.wYear;
  month = local.wMonth;
  day = local.wDay;
  return true;
}

bool localTimeOf(std::time_t moment, int32_t& hour, int32_t& minute) {
  struct tm parts {};
  if (::localtime_s(&parts, &moment) != 0) return false;
  hour = static_cast<int32_t>(parts.tm_hour);
  minute = static_cast<int32_t>(parts.tm_min);
  return true;
}

}  // namespace zolven
