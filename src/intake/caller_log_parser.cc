// Placeholder until the caller-log parser lands: every record is one line.
#include "intake/caller_log_parser.h"

#include <cstring>

namespace zolven {

RecordResult parseCallerRecord(unsigned char* record, int64_t available,
                               int64_t, TallyStore&, std::FILE*) {
  const void* lineFeed = std::memchr(record, '\n', static_cast<size_t>(available));
  if (lineFeed == nullptr) return {available, RecordStop::None};
  return {static_cast<const unsigned char*>(lineFeed) - record + 1,
          RecordStop::None};
}

}  // namespace zolven
