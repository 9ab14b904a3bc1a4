// The successfully uploaded files of a run, each name once, in the order
// first uploaded. Uploads are few beside downloads, so they are kept apart
// from the download table, in plain standard containers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tally/memory_seam.h"
#include "tally/period.h"

namespace zolven {

/// One uploaded name: its bytes as the input holds them, its successful
/// uploads, and the date of the first of them (none when undated).
struct UploadedFile {
  std::string name;
  uint64_t uploads = 0;
  std::optional<CalendarDate> first;
};

/// The uploaded files. Names are kept only when `wanted` (a report that
/// lists them); the table is empty otherwise. `places` holds each name of
/// `files` once, with its index there, and nothing else.
struct UploadTable {
  bool wanted = false;
  std::vector<UploadedFile> files;                 // order first uploaded
  std::unordered_map<std::string, size_t> places;  // name -> index in files
  MemorySeam memory;  // every taking of the table's memory passes here
};

/// Counts a successful upload of the name (`length` bytes) made on `date`
/// (none: undated), when the table is wanted; the bytes are copied. False
/// when memory runs out; the table then holds what it held.
bool countUploadedFile(UploadTable& table, const unsigned char* name,
                       size_t length, const std::optional<CalendarDate>& date);

}  // namespace zolven
