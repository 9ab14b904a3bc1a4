// The callers' section of the plain and the graphic report: the calls and
// callers, the top callers, downloaders and uploaders side by side, the
// calls by hour and by weekday as bars, the connect speeds; and the ranked
// lists that every report of the callers shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "report/report_choice.h"
#include "report/report_stream.h"
#include "tally/caller_table.h"

namespace zolven {

/// What a ranked list of callers counts.
enum class CallerCount { Calls, Downloads, Uploads };

/// The count of `caller` that `which` names.
uint64_t countOf(const Caller& caller, CallerCount which);

/// The places a ranked list keeps without a list length.
inline constexpr uint32_t kDefaultPlaces = 10;

/// The callers with a count of `which` above 0, most first, ties in the
/// order first counted, cut as the file list is: at the count of the one
/// in place `listLength` (0: kDefaultPlaces), those tied with it kept.
std::vector<const Caller*> rankedCallers(const CallerTable& table,
                                         CallerCount which,
                                         uint32_t listLength);

/// The speeds with calls, most first, ties in the order first counted,
/// cut in the same way.
std::vector<const ConnectSpeed*> rankedSpeeds(const CallerTable& table,
                                              uint32_t listLength);

/// What sets one report's callers' section apart: the texts (colours, in
/// the graphic report) before its titles, its rows, and its bars, and after
/// a bar.
struct CallersStyle {
  const char* titleLead;
  const char* titleEnd;  // ":" in the plain report
  const char* rowLead;
  const char* barLead;
  const char* barEnd;
};

/// Writes the callers' section, which starts with an empty line; the hours,
/// weekdays and speeds only when a call was counted. Its last line has no
/// line end, as the file list's has none.
void writeCallersSection(ReportStream& stream, const CallerTable& table,
                         const ReportChoice& choice, const CallersStyle& style);

}  // namespace zolven
