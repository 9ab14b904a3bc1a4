// Fuzzes download lists: any bytes through the reader, the download-list
// parser, the tallies and both reports, with every invariant checked.
#include <cstddef>
#include <cstdint>

#include "intake/download_list_parser.h"
#include "log_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A longer line stops the run instead of being consumed.
  zolven::fuzzing::fuzzLog(data, size, zolven::LogFormat::DownloadList,
                           zolven::parseDownloadRecord, 63);
  return 0;
}
