// The tally store's operations that are not inline: the clearing of its file
// table and protocol cells, the completing of its counts, and the ISO text
// of a month.
#include "tally/tally_store.h"

#include <cstdio>
#include <cstring>

namespace zolven {

void clearFilesAndProtocols(TallyStore& store) {
  store.files.clear();
  std::memset(store.protocols, 0, sizeof store.protocols);
}

bool completeCounts(TallyStore& store) {
  completeUploads(store.uploads);
  return store.files.completeCounts();
}

std::string isoMonth(const MonthTally& month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", static_cast<int>(month.year),
                static_cast<int>(month.month));
  return text;
}

}  // namespace zolven
