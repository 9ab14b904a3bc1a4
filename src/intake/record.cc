// Record-level messages, shared by both record parsers.
#include "intake/record.h"

#include <cinttypes>

#include "platform/program_name.h"

namespace zolven {

void writeRecordNotice(std::FILE* console, int64_t recordNumber,
                       const char* text, bool quiet) {
  std::fprintf(console, "%s%s: (line %" PRId64 ") %s\n", quiet ? "" : "\n",
               kProgramName, recordNumber, text);
}

}  // namespace zolven
