// Names looked up in the tallies without counting anything: a file entry
// found or made for a store of a test's own counts, an upload found again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tally/name_table.h"
#include "tally/tally_store.h"
#include "tally/upload_table.h"

namespace zolven {

/// Returns the entry of the name (`length` bytes, no zero byte among them),
/// adding it with count 0 if new; nullptr when memory runs out. For a store
/// made with counts of its own choosing (the reading counts through
/// countDownload). Its count holds the downloads of countDownload only
/// after completeCounts.
inline FileEntry* findOrAddFile(TallyStore& store, const unsigned char* name,
                                size_t length) {
  return store.files.findOrAdd(name, length);
}

/// The file of this name, or nullptr if it was never uploaded.
inline const UploadedFile* findUploadedFile(const UploadTable& table,
                                            const unsigned char* name,
                                            size_t length) {
  const int64_t at = findName(table, name, length);
  return at < 0 ? nullptr : &table.list[static_cast<size_t>(at)];
}

}  // namespace zolven
