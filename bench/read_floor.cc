// The floor: the cost of reading a file through a 16,384-byte window and
// looking at every byte once, here by counting its line feeds.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: read_floor FILE\n", stderr);
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  char window[16384];
  unsigned long long lines = 0;
  for (;;) {
    const ssize_t got = ::read(fd, window, sizeof window);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      std::perror(argv[1]);
      return 1;
    }
    if (got == 0) break;
    const char* at = window;
    const char* const end = window + got;
    while ((at = static_cast<const char*>(std::memchr(
                at, '\n', static_cast<size_t>(end - at)))) != nullptr) {
      ++lines;
      ++at;
    }
  }
  ::close(fd);
  std::printf("%llu\n", lines);
  return 0;
}
