// File identity on POSIX systems: device and inode, links followed. Only
// regular files have one, as only they can be overwritten; standard output
// is matched against a name of any kind.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_identity.h"
#include "platform/link_target.h"

namespace zolven {
namespace {

FileIdentity identityOf(const struct stat& info) {
  return FileIdentity{static_cast<uint64_t>(info.st_dev),
                      static_cast<uint64_t>(info.st_ino)};
}

// The identity of an open descriptor's regular file.
std::optional<FileIdentity> regularIdentityOf(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return identityOf(info);
}

}  // namespace

std::optional<FileIdentity> fileIdentity(const std::string& name) {
  struct stat info;
  if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return identityOf(info);
}

std::optional<FileIdentity> standardOutputIdentity() {
  return regularIdentityOf(STDOUT_FILENO);
}

std::optional<FileIdentity> standardInputIdentity() {
  return regularIdentityOf(STDIN_FILENO);
}

bool namesStandardOutput(const std::string& name) {
  struct stat named;
  struct stat out;
  return ::stat(name.c_str(), &named) == 0 &&
         ::fstat(STDOUT_FILENO, &out) == 0 &&
         identityOf(named) == identityOf(out);
}

bool fileExists(const std::string& name) {
  struct stat info;
  return ::stat(name.c_str(), &info) == 0 ||
         (errno != ENOENT && errno != ENOTDIR);
}

bool sameDirectoryEntry(const std::string& first, const std::string& second) {
  const std::string a = followLinks(first);
  const std::string b = followLinks(second);
  const std::string aDirectory = directoryPart(a);
  const std::string bDirectory = directoryPart(b);
  if (a.compare(aDirectory.size(), std::string::npos, b, bDirectory.size(),
                std::string::npos) != 0) {
    return false;
  }
  struct stat aInfo;
  struct stat bInfo;
  return ::stat(aDirectory.empty() ? "." : aDirectory.c_str(), &aInfo) == 0 &&
         ::stat(bDirectory.empty() ? "." : bDirectory.c_str(), &bInfo) == 0 &&
         identityOf(aInfo) == identityOf(bInfo);
}

}  // namespace zolven
