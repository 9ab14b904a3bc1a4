// Report files on POSIX systems, where binary and text mode are the same.
#include <cstdio>

#include "report/report_stream.h"

namespace zolven {

std::FILE* openOutputFile(const std::string& name) {
  return std::fopen(name.c_str(), "wb");
}

std::FILE* standardOutput() { return stdout; }

}  // namespace zolven
