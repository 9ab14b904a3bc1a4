// Report files on POSIX systems, where binary and text mode are the same.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "report/report_stream.h"

namespace zolven {

std::FILE* openOutputFile(const std::string& name) {
  // As fopen "w" would, but without truncating: that waits for
  // emptyOutputFile.
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* const file = ::fdopen(fd, "wb");
  if (file == nullptr) ::close(fd);
  return file;
}

bool emptyOutputFile(std::FILE* file) {
  const int fd = ::fileno(file);
  struct stat status;
  if (::fstat(fd, &status) != 0) return false;
  // A device or a pipe has no content to drop.
  if (!S_ISREG(status.st_mode)) return true;
  return ::ftruncate(fd, 0) == 0;
}

std::FILE* standardOutput() { return stdout; }

}  // namespace zolven
