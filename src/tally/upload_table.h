// The successfully uploaded files of a run, each name once, in the order
// first uploaded. Uploads are few beside downloads, so they are kept apart
// from the download table: a name table of files, whose near slots hold a
// short name whole and count its uploads as the file table's near slots do.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "tally/calendar.h"
#include "tally/file_index.h"
#include "tally/memory_seam.h"
#include "tally/name_table.h"
#include "tally/rule_check.h"

namespace zolven {

/// A date or none, in 8 bytes where std::optional<CalendarDate> takes 16:
/// a table of many uploaded files keeps two of them a file. Read as that
/// optional is: tested, taken with *, or converted to it.
class KeptDate {
 public:
  KeptDate() = default;
  KeptDate(std::nullopt_t) {}
  KeptDate(const CalendarDate& date)
      : year_(date.year),
        month_(static_cast<uint8_t>(date.month)),
        day_(static_cast<uint8_t>(date.day)),
        known_(true) {
    // A month and a day of a calendar date each fit in a byte.
    assert(date.month >= 0 && date.month <= 255);
    assert(date.day >= 0 && date.day <= 255);
  }
  KeptDate(const std::optional<CalendarDate>& date) {
    if (date) *this = KeptDate(*date);
  }

  explicit operator bool() const { return known_; }
  CalendarDate operator*() const {
    assert(known_);
    return {year_, month_, day_};
  }
  operator std::optional<CalendarDate>() const {
    if (!known_) return std::nullopt;
    return **this;
  }

 private:
  int32_t year_ = 0;
  uint8_t month_ = 0;
  uint8_t day_ = 0;
  bool known_ = false;
};

/// One uploaded name: its bytes as the input holds them, its successful
/// uploads, and the date of the first of them (none when undated); while
/// the table is `byCalendar`, also the earliest date among them (none when
/// none was dated).
struct UploadedFile {
  std::string name;
  uint64_t uploads = 0;
  KeptDate first;
  KeptDate earliest = std::nullopt;
};

/// The uploaded files, a name table whose `list` is in the order first
/// uploaded. Names are kept only when `wanted` (a report that lists them);
/// the table is empty otherwise. A file's uploads are complete only after
/// completeUploads: until then some may lie in its slot.
struct UploadTable : NameTable<UploadedFile> {
  bool wanted = false;
  // Every upload's date is looked at, for the earliest: none is counted at
  // its home slot inline.
  bool byCalendar = false;
  // An upload was counted in a slot since completeUploads; followed only in
  // a build with assertions.
  bool countsInSlots = false;
};

/// Counts a successful upload of the name (`length` bytes, no zero byte)
/// made on `date` (none: undated), when the table is wanted; the bytes are
/// copied. False when memory runs out; the table then holds what it held.
bool countUploadedFile(UploadTable& table, const unsigned char* name,
                       size_t length, const std::optional<CalendarDate>& date);

/// 2^32 uploads counted in slot `at`: they go on in its file. Not inline:
/// it runs once in 2^32 uploads of a name.
[[gnu::noinline]] void carryUploadCount(UploadTable& table, size_t at);

/// Counts the upload in its slot at once when the name (`length` bytes, no
/// zero byte) is of 1 to 12 bytes and its home slot holds it: true then,
/// and false for every other upload, which countUploadedFile then counts.
/// Always inline, in the reader's loop: the hit is one load and no call,
/// so the loop keeps its registers; the rest leave it by the caller's call.
[[gnu::always_inline]] inline bool countUploadAtHome(UploadTable& table,
                                                     const unsigned char* name,
                                                     size_t length) {
  assert(length == 0 || std::memchr(name, 0, length) == nullptr);
  if (length - 1 >= kNearNameBytes || table.index.slots.empty() ||
      table.byCalendar) {
    return false;
  }
  const NameKey key = shortNameKey(name, length);
  const size_t at = table.index.slots.home(key.hash);
  NearSlot& slot = table.index.slots[at];
  if (slot.head != key.head || slot.tail != key.tail) return false;
  if (++slot.newCount == 0) [[unlikely]] {
    carryUploadCount(table, at);
  }
  if constexpr (kAssertions) table.countsInSlots = true;
  return true;
}

/// Brings the uploads counted in the slots into their files, which are
/// then complete.
void completeUploads(UploadTable& table);

/// The uploaded files, in the order first uploaded, as the reports read
/// them: every upload in its file, which holds after completeUploads.
inline const NameList<UploadedFile>& uploadedFiles(const UploadTable& table) {
  assert(!table.countsInSlots);
  return table.list;
}

}  // namespace zolven
