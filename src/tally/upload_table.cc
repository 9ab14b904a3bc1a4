// The uploaded files' table: a name table of files, whose near slots count
// the uploads of the names they hold.
#include "tally/upload_table.h"

#include <new>

namespace zolven {

bool countUploadedFile(UploadTable& table, const unsigned char* name,
                       size_t length, const std::optional<CalendarDate>& date) {
  assert(length == 0 || std::memchr(name, 0, length) == nullptr);
  if (!table.wanted) return true;
  const NameKey key = keyOf(name, length);
  if (!table.index.slots.empty()) {
    // A name that has its slot is counted there, as at its home: its file
    // and the entry that names it are not read.
    const size_t at = nameSlot(table, name, length, key);
    NearSlot& slot = table.index.slots[at];
    if (!isEmpty(slot)) {
      if (table.byCalendar) {
        KeptDate& earliest = table.list[table.index.entries[at] - 1].earliest;
        if (date && (!earliest || dayNumber(*date) < dayNumber(*earliest))) {
          earliest = date;
        }
      }
      if (++slot.newCount == 0) carryUploadCount(table, at);
      if constexpr (kAssertions) table.countsInSlots = true;
      return true;
    }
  }
  try {
    addName(table, name, length, key, UploadedFile{{}, 1, date, date});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void carryUploadCount(UploadTable& table, size_t at) {
  table.list[table.index.entries[at] - 1].uploads += uint64_t{1} << 32;
}

void completeUploads(UploadTable& table) {
  NearIndex& index = table.index;
  for (size_t at = 0; at < index.slots.size(); ++at) {
    NearSlot& slot = index.slots[at];
    if (slot.newCount == 0) continue;
    table.list[index.entries[at] - 1].uploads += slot.newCount;
    slot.newCount = 0;
  }
  table.countsInSlots = false;
}

}  // namespace zolven
