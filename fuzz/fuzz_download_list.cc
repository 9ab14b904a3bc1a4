// Fuzzes download lists: any bytes through the reader, the download-list
// parser, the tallies and both reports, with every invariant checked.
#include <cstddef>
#include <cstdint>

#include "intake/download_list_parser.h"
#include "log_fuzzing.h"
#include "record_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A longer line stops the run instead of being consumed; a transfer
  // summary line is the longest kind.
  zolven::fuzzing::fuzzLog(
      data, size, zolven::InputKind::DownloadList, zolven::parseDownloadRecord,
      zolven::download_list_internal::kMaxSummaryLineBytes);
  return 0;
}
