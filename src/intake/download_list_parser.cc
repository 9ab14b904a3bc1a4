// Download-list lines, out of line for callers other than the reader's loop;
// the parser itself is in the header.
#include "intake/download_list_parser.h"

namespace zolven {

RecordResult parseDownloadRecord(unsigned char* record, int64_t available,
                                 int64_t, TallyStore& store, std::FILE*) {
  if (store.dating.wanted) {
    return parseDownloadRecordInline<true>(record, available, store);
  }
  return parseDownloadRecordInline<false>(record, available, store);
}

}  // namespace zolven
