// The successfully uploaded files of a run, each name once, in the order
// first uploaded. Uploads are few beside downloads, so they are kept apart
// from the download table: a list of files and an index of their places,
// whose slots hold a short name whole as the file table's near slots do.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tally/calendar.h"
#include "tally/file_index.h"
#include "tally/memory_seam.h"

namespace zolven {

/// One uploaded name: its bytes as the input holds them, its successful
/// uploads, and the date of the first of them (none when undated).
struct UploadedFile {
  std::string name;
  uint64_t uploads = 0;
  std::optional<CalendarDate> first;
};

/// A slot of the uploaded files' index: the name's key as NameKey gives it
/// (a name of 1 to 12 bytes whole, any other its hash and kHashedTail), so
/// that the slot alone decides a short name, and 1 + the index of its file.
/// All zero is an empty slot.
struct UploadSlot {
  uint64_t head;
  uint32_t tail;
  uint32_t place;  // 0: empty
};

/// The uploaded files. Names are kept only when `wanted` (a report that
/// lists them); the table is empty otherwise. `slots` is an open-addressed
/// index of `files`, at most half full, where a name's probe starts at its
/// home; every file has exactly one slot.
struct UploadTable {
  bool wanted = false;
  std::vector<UploadedFile> files;  // order first uploaded
  IndexSlots<UploadSlot> slots;     // the index
  MemorySeam memory;  // every taking of the table's memory passes here
};

/// Counts a successful upload of the name (`length` bytes, no zero byte)
/// made on `date` (none: undated), when the table is wanted; the bytes are
/// copied. False when memory runs out; the table then holds what it held.
bool countUploadedFile(UploadTable& table, const unsigned char* name,
                       size_t length, const std::optional<CalendarDate>& date);

/// Counts the upload at once when the name (`length` bytes, no zero byte)
/// is of 1 to 12 bytes and its home slot holds it: true then, and false
/// for every other upload, which countUploadedFile then counts. Always
/// inline, in the reader's loop: the hit is one load and no call, so the
/// loop keeps its registers; the rest leave it by the caller's call.
[[gnu::always_inline]] inline bool countUploadAtHome(UploadTable& table,
                                                     const unsigned char* name,
                                                     size_t length) {
  assert(length == 0 || std::memchr(name, 0, length) == nullptr);
  if (length - 1 >= kNearNameBytes || table.slots.empty()) return false;
  const NameKey key = shortNameKey(name, length);
  const UploadSlot& slot = table.slots[table.slots.home(key.hash)];
  if (slot.head != key.head || slot.tail != key.tail) return false;
  // Nothing waits on the file's count: the slot decided the upload.
  ++table.files[slot.place - 1].uploads;
  return true;
}

/// The file of this name, or nullptr if it was never uploaded.
const UploadedFile* findUploadedFile(const UploadTable& table,
                                     const unsigned char* name, size_t length);

}  // namespace zolven
