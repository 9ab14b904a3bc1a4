// The first bytes of a regular file on POSIX systems: opened without
// blocking, so that a FIFO in the file's place is no wait, and read with
// read(2).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_head.h"

namespace zolven {

std::optional<std::string> regularFileHead(const std::string& name,
                                           size_t limit) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string head(limit, '\0');
  size_t have = 0;
  while (have < limit) {
    const ssize_t got = ::read(fd, head.data() + have, limit - have);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    have += static_cast<size_t>(got);
  }
  ::close(fd);
  head.resize(have);
  return head;
}

}  // namespace zolven
