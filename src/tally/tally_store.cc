// The tally store's operations that are not inline: the clearing of its file
// table and protocol cells.
#include "tally/tally_store.h"

#include <cstring>

namespace zolven {

void clearFilesAndProtocols(TallyStore& store) {
  store.files.clear();
  std::memset(store.protocols, 0, sizeof store.protocols);
}

}  // namespace zolven
