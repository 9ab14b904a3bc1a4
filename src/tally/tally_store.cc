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
  // A file's reading ends here: its current caller's transfers are
  // settled, and the next file starts with none.
  CallerTable& callers = store.callers;
  const bool settled =
      settleCurrentCaller(callers, store.transfers.downloadsSuccessful,
                          store.transfers.uploadsSuccessful);
  callers.current = -1;
  return store.files.completeCounts() && settled;
}

std::string isoMonth(const MonthTally& month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", static_cast<int>(month.year),
                static_cast<int>(month.month));
  return text;
}

}  // namespace zolven
