// File identity on POSIX systems: device and inode, links followed;
// only regular files have one, as only they can be overwritten.
#include <sys/stat.h>

#include "run/file_identity.h"

namespace zolven {

std::optional<FileIdentity> fileIdentity(const std::string& name) {
  struct stat info;
  if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return FileIdentity{static_cast<uint64_t>(info.st_dev),
                      static_cast<uint64_t>(info.st_ino)};
}

}  // namespace zolven
