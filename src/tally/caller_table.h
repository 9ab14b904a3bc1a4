// The callers of a run: each name once with its calls, downloads and
// uploads, the calls by hour, by weekday and by connect speed. Callers and
// speeds are name tables; the current caller of a file is a place in the
// callers' list, so that a transfer counted for it needs no lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tally/calendar.h"
#include "tally/name_table.h"

namespace zolven {

/// One caller: the name's bytes as the log holds them, and what was counted
/// for it. It is in the callers' order once anything is counted.
struct Caller {
  std::string name;
  uint64_t calls = 0;
  uint64_t downloads = 0;
  uint64_t uploads = 0;
};

/// A connect speed as the logon line writes it ("14400E", "Local") and the
/// calls counted with it.
struct ConnectSpeed {
  std::string name;
  uint64_t calls = 0;
};

inline constexpr int kHours = 24;
inline constexpr int kWeekdays = 7;  // Monday first

/// The callers, kept only when `wanted` (/C). `callers.list` holds every
/// name a logon line gave, counted or not; `order` the places of those
/// named by a counted call or transfer, in the order that first counted
/// each. The speeds' list is in the order first counted.
///
/// The current caller of a caller log's file is `current` (-1: none). The
/// successful transfers counted while it is current are its own: they are
/// the growth of the store's totals since it became current (`marks`),
/// settled to it when the next logon line or the file's end comes, so that
/// a transfer line costs nothing more.
struct CallerTable {
  bool wanted = false;
  NameTable<Caller> callers;
  NameTable<ConnectSpeed> speeds;
  std::vector<uint32_t> order;
  int64_t current = -1;
  uint64_t downloadsMark = 0;  // the successful downloads when it became so
  uint64_t uploadsMark = 0;    // and the successful uploads
  // The weekday (-1: none) of the last logon line's date text, which most
  // calls of a day share.
  uint64_t weekdayText = 0;
  int weekday = -2;  // -2: no text kept yet
  uint64_t calls = 0;
  uint64_t byHour[kHours] = {};
  uint64_t byWeekday[kWeekdays] = {};
};

/// The place of the caller of this name (`length` bytes, 1 or more, no zero
/// byte), added uncounted when new; -1 when memory runs out. Inline: a
/// short name the table holds costs no call.
inline int64_t callerOf(CallerTable& table, const unsigned char* name,
                        size_t length) {
  const int64_t place = findShortName(table.callers, name, length);
  return place >= 0 ? place : findOrAddName(table.callers, name, length);
}

/// Puts the caller at `place`, which has nothing counted yet, into the
/// order before its first count; false when memory runs out. Not inline:
/// once a caller.
[[gnu::noinline]] bool enterCallerOrder(CallerTable& table, size_t place);

/// What a counted call adds beside the caller's own count.
struct CallFacts {
  const unsigned char* speed = nullptr;  // none: no speed
  size_t speedLength = 0;
  int hour = -1;     // 0 to 23; any other: none
  int weekday = -1;  // 0 Monday to 6 Sunday; -1: none
};

/// Counts a call of the caller at `caller` (a place callerOf gave); false
/// when memory runs out, the table then as it was but for a speed made
/// uncounted. Inline, for each logon line: a speed is short, and found by
/// its slots alone.
inline bool countCall(CallerTable& table, int64_t caller,
                      const CallFacts& facts) {
  const auto place = static_cast<size_t>(caller);
  Caller& entry = table.callers.list[place];
  int64_t speed = -1;
  if (facts.speed != nullptr) {
    speed = findShortName(table.speeds, facts.speed, facts.speedLength);
    if (speed < 0) {
      speed = findOrAddName(table.speeds, facts.speed, facts.speedLength);
      if (speed < 0) return false;
    }
  }
  if ((entry.calls | entry.downloads | entry.uploads) == 0 &&
      !enterCallerOrder(table, place)) {
    return false;
  }
  ++entry.calls;
  ++table.calls;
  if (speed >= 0) ++table.speeds.list[static_cast<size_t>(speed)].calls;
  if (static_cast<unsigned>(facts.hour) < kHours) ++table.byHour[facts.hour];
  if (static_cast<unsigned>(facts.weekday) < kWeekdays) {
    ++table.byWeekday[facts.weekday];
  }
  return true;
}

/// Counts a counted transfer for the caller at `caller` (-1: nobody, and
/// nothing is counted); false when memory runs out.
bool countCallerTransfer(CallerTable& table, int64_t caller, bool upload);

/// Settles the successful transfers since the current caller became
/// current, of the store's totals now `downloads` and `uploads`, to it (to
/// nobody when there is none), and marks those totals. False when memory
/// runs out. Inline, for each logon line.
inline bool settleCurrentCaller(CallerTable& table, uint64_t downloads,
                                uint64_t uploads) {
  if (table.current >= 0) {
    const auto place = static_cast<size_t>(table.current);
    const uint64_t downloaded = downloads - table.downloadsMark;
    const uint64_t uploaded = uploads - table.uploadsMark;
    if ((downloaded | uploaded) != 0) {
      Caller& entry = table.callers.list[place];
      if ((entry.calls | entry.downloads | entry.uploads) == 0 &&
          !enterCallerOrder(table, place)) {
        return false;
      }
      entry.downloads += downloaded;
      entry.uploads += uploaded;
    }
  }
  table.downloadsMark = downloads;
  table.uploadsMark = uploads;
  return true;
}

/// The caller of a name in a transfer summary: callerOf, and -1 for an
/// empty name. False when memory runs out, else counts the transfer.
bool countNamedTransfer(CallerTable& table, const unsigned char* name,
                        size_t length, bool upload);

/// The day of the week of a date, 0 Monday to 6 Sunday.
int weekdayOf(const CalendarDate& date);

/// The weekday of the "MM-DD-YY" date text at `text` (8 bytes), -1 when it
/// is no calendar date; the last text's answer is kept.
inline int weekdayOfText(CallerTable& table, const unsigned char* text) {
  uint64_t word;
  std::memcpy(&word, text, sizeof word);
  if (word != table.weekdayText || table.weekday == -2) {
    const std::optional<CalendarDate> date = readRecordDate(text, 8);
    table.weekdayText = word;
    table.weekday = date ? weekdayOf(*date) : -1;
  }
  return table.weekday;
}

/// The counted callers in the order first counted.
std::vector<const Caller*> countedCallers(const CallerTable& table);

/// The speeds, most calls first, ties in the order first counted.
std::vector<const ConnectSpeed*> speedsByCalls(const CallerTable& table);

}  // namespace zolven
