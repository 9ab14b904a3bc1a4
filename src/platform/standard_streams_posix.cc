// Standard streams on POSIX systems: open(2) takes the lowest free
// descriptor, so /dev/null opened while 0, 1 or 2 is closed lands there.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/standard_streams.h"

namespace zolven {

void openClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened =
        ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // Every lower descriptor is open by now, so the null device is `fd`.
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

}  // namespace zolven
