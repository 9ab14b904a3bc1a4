// File identity on POSIX systems: device and inode, links followed;
// only regular files have one, as only they can be overwritten.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/link_target.h"
#include "run/file_identity.h"

namespace zolven {
namespace {

std::optional<FileIdentity> identityOf(const struct stat& info) {
  return FileIdentity{static_cast<uint64_t>(info.st_dev),
                      static_cast<uint64_t>(info.st_ino)};
}

}  // namespace

// Nothing comes back for a missing name as well as for a directory or device, so isInputFile takes
// either as no input.
std::optional<FileIdentity> fileIdentity(const std::string& name) {
  struct stat info;
  if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return identityOf(info);
}

// Asks the open descriptor, since a redirected stream has no name here; a pipe or terminal gives
// nothing.
std::optional<FileIdentity> standardOutputIdentity() {
  struct stat info;
  if (::fstat(STDOUT_FILENO, &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return identityOf(info);
}

std::optional<FileIdentity> standardInputIdentity() {
  struct stat info;
  if (::fstat(STDIN_FILENO, &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return identityOf(info);
}

// Only ENOENT and ENOTDIR prove absence. Any other failure, such as EACCES, counts as existing, so
// readInputs reports an unreadable series member instead of ending the series quietly.
bool fileExists(const std::string& name) {
  struct stat info;
  return ::stat(name.c_str(), &info) == 0 ||
         (errno != ENOENT && errno != ENOTDIR);
}

// Works for names that do not exist yet, where fileIdentity has nothing to compare.
bool sameDirectoryEntry(const std::string& first, const std::string& second) {
  const std::string a = followLinks(first);
  const std::string b = followLinks(second);
  const std::string aDirectory = directoryPart(a);
  const std::string bDirectory = directoryPart(b);
  // Last components must match byte for byte; the directories may be spelt differently.
  if (a.compare(aDirectory.size(), std::string::npos, b, bDirectory.size(),
                std::string::npos) != 0) {
    return false;
  }
  struct stat aInfo;
  struct stat bInfo;
  // An empty directory part means the current one, so "CALLER2" and "./CALLER2" match. A directory
  // that cannot be examined gives false.
  return ::stat(aDirectory.empty() ? "." : aDirectory.c_str(), &aInfo) == 0 &&
         ::stat(bDirectory.empty() ? "." : bDirectory.c_str(), &bInfo) == 0 &&
         aInfo.st_dev == bInfo.st_dev && aInfo.st_ino == bInfo.st_ino;
}

}  // namespace zolven
