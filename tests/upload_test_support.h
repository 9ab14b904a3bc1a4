// Uploaded files for the report tests: the table filled as the parsers
// fill it, one successful upload at a time.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tally/period.h"
#include "tally/upload_table.h"

namespace zolven {

/// One successful upload of `name` on `date` (none: undated).
struct Upload {
  std::string name;
  std::optional<CalendarDate> date;
};

/// Counts the uploads in their order into a table that is wanted, its
/// counts then complete, as the reports read them after the reading.
inline void addUploads(UploadTable& table, const std::vector<Upload>& uploads) {
  table.wanted = true;
  for (const Upload& upload : uploads) {
    ASSERT_TRUE(countUploadedFile(
        table, reinterpret_cast<const unsigned char*>(upload.name.data()),
        upload.name.size(), upload.date));
  }
  completeUploads(table);
}

}  // namespace zolven
