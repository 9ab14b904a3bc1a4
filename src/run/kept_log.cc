// The look at an existing report file: its first bytes, through the
// platform, held against the lines only a log writes.
#include "run/kept_log.h"

#include <cstdio>

#include "intake/log_lines.h"
#include "platform/file_head.h"
#include "platform/program_name.h"

namespace zolven {

std::optional<int> keepLogInPlace(const std::string& name,
                                  const std::string& path) {
  const std::optional<std::string> head = regularFileHead(path, kLookedAtBytes);
  if (!head ||
      !holdsLogLine(reinterpret_cast<const unsigned char*>(head->data()),
                    head->size())) {
    return std::nullopt;
  }
  std::fprintf(stderr, "%s: %s holds a log, not a report: not replaced\n",
               kProgramName, name.c_str());
  return 1;
}

}  // namespace zolven
