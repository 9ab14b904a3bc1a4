// Fuzzes caller logs: any bytes through the reader, the caller-log parser,
// the tallies and both reports, with every invariant checked.
#include <cstddef>
#include <cstdint>

#include "log_fuzzing.h"
#include "record_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A caller record is one line of at most 64 bytes (65 with CR CR LF), or
  // a fixed block of 64.
  zolven::fuzzing::fuzzLog(data, size, zolven::InputKind::CallerLog,
                           zolven::parseCallerRecord,
                           zolven::fuzzing::kLongestCallerRecord);
  return 0;
}
