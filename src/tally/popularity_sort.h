// The popularity order of the entry list, as both reports list the files:
// higher count first, equal counts by their name bytes.
#pragma once

#include <string>
#include <vector>

#include "tally/tally_store.h"

namespace zolven {

/// Sorts the entry list: higher count first, equal counts by name bytes;
/// every count is brought into its entry first. No download may wait
/// (countWaitingDownloads), which holds in every build.
void sortEntries(TallyStore& store);

/// Sorts the entry list as sortEntries does, then takes out of it the
/// entries whose names, byte for byte, `excluded` holds (in any order),
/// counting them in `store.excludedFiles`.
void sortEntries(TallyStore& store, std::vector<std::string> excluded);

/// True if `a` comes before `b` in popularity order.
bool comesBefore(const FileEntry& a, const FileEntry& b);

}  // namespace zolven
