// Input files on POSIX systems: a plain read-only descriptor, which never
// denies other programs anything, read with read(2).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/input_file.h"

namespace zolven {
namespace {

class PosixInputFile final : public InputSource {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  ~PosixInputFile() override { ::close(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  int64_t length() override {
    struct stat info;
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<int64_t>(info.st_size);
  }

  int64_t read(unsigned char* buffer, int64_t capacity) override {
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, static_cast<size_t>(capacity));
      if (got >= 0) return static_cast<int64_t>(got);
      if (errno != EINTR) return -1;
    }
  }

 private:
  int fd_;
};

// The source of an opened descriptor; a directory is no source.
std::unique_ptr<InputSource> sourceOf(int fd) {
  if (fd < 0) return nullptr;
  struct stat info;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixInputFile>(fd);
}

}  // namespace

std::unique_ptr<InputSource> openInputFile(const std::string& name) {
  return sourceOf(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
}

std::unique_ptr<InputSource> openStandardInput() {
  // A copy of the descriptor, which the source may close.
  return sourceOf(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
}

}  // namespace zolven
