// The popularity order of the entry list, as both reports list the files:
// higher count first, equal counts by their name bytes.
#pragma once

#include "tally/tally_store.h"

namespace zolven {

/// Sorts the entry list: higher count first, equal counts by name bytes;
/// every count is brought into its entry first. No download may wait
/// (countWaitingDownloads), which holds in every build.
void sortEntries(TallyStore& store);

/// True if `a` comes before `b` in popularity order.
bool comesBefore(const FileEntry& a, const FileEntry& b);

}  // namespace zolven
