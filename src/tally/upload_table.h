// The successfully uploaded files of a run, each name once, in the order
// first uploaded. Uploads are few beside downloads, so they are kept apart
// from the download table: a list of files and an index of their places.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tally/calendar.h"
#include "tally/memory_seam.h"

namespace zolven {

/// One uploaded name: its bytes as the input holds them, its successful
/// uploads, and the date of the first of them (none when undated).
struct UploadedFile {
  std::string name;
  uint64_t uploads = 0;
  std::optional<CalendarDate> first;
};

/// A slot of the uploaded files' index: 0 (empty) or 1 + the index of a
/// file, and the hash of its name, so that a probe reads only the slots
/// until the hash agrees.
struct UploadPlace {
  uint64_t hash = 0;
  size_t place = 0;
};

/// The uploaded files. Names are kept only when `wanted` (a report that
/// lists them); the table is empty otherwise. `places` is an open-addressed
/// index of `files`, a power of two long and at most half full, where a
/// name's probe starts at the high bits of its hash; every file has
/// exactly one slot.
struct UploadTable {
  bool wanted = false;
  std::vector<UploadedFile> files;  // order first uploaded
  std::vector<UploadPlace> places;  // the index
  int placeShift = 64;              // 64 - log2(places.size())
  MemorySeam memory;  // every taking of the table's memory passes here
};

/// Counts a successful upload of the name (`length` bytes) made on `date`
/// (none: undated), when the table is wanted; the bytes are copied. False
/// when memory runs out; the table then holds what it held.
bool countUploadedFile(UploadTable& table, const unsigned char* name,
                       size_t length, const std::optional<CalendarDate>& date);

/// The file of this name, or nullptr if it was never uploaded.
const UploadedFile* findUploadedFile(const UploadTable& table,
                                     const unsigned char* name, size_t length);

}  // namespace zolven
