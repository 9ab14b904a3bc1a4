// File identity on POSIX systems: device and inode, links followed;
// only regular files have one, as only they can be overwritten.
#include <sys/stat.h>
#include <unistd.h>

#include "run/file_identity.h"

namespace zolven {

namespace {

std::optional<FileIdentity> identityOf(int result, const struct stat& info) {
  if (result != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(info.st_dev),
                      static_cast<uint64_t>(info.st_ino)};
}

}  // namespace

std::optional<FileIdentity> fileIdentity(const std::string& name) {
  struct stat info;
  return identityOf(::stat(name.c_str(), &info), info);
}

std::optional<FileIdentity> standardInputIdentity() {
  struct stat info;
  return identityOf(::fstat(STDIN_FILENO, &info), info);
}

}  // namespace zolven
