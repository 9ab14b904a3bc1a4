// The end of the standard streams, on every platform.
#include "platform/standard_streams.h"

#include <cstdio>

#include "platform/program_name.h"

namespace zolven {

int closeStandardStreams(int status) {
  const bool outputWritten =
      std::ferror(stdout) == 0 && std::fclose(stdout) == 0;
  if (!outputWritten && status == 0) {
    std::fprintf(stderr, "%s: can't write to standard output\n", kProgramName);
    status = 1;
  }
  const bool errorWritten =
      std::ferror(stderr) == 0 && std::fclose(stderr) == 0;
  return errorWritten ? status : status == 0 ? 1 : status;
}

}  // namespace zolven
