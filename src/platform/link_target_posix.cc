// Link targets on POSIX systems: readlink(2), one link at a time, as open(2)
// follows them, with the system's limit on the length of a chain.
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/link_target.h"

namespace zolven {
namespace {

constexpr int kMostLinks = 40;  // as the kernel's own limit (ELOOP)

}  // namespace

std::string directoryPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string followLinks(const std::string& name) {
  std::string path = name;
  for (int links = 0; links < kMostLinks; ++links) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    std::vector<char> target(static_cast<size_t>(info.st_size) + 256);
    const ssize_t length =
        ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size()) break;
    const std::string link(target.data(), static_cast<size_t>(length));
    path = link[0] == '/' ? link : directoryPart(path) + link;
  }
  return path;
}

}  // namespace zolven
