// File identity on POSIX systems: device and inode, links followed. Only
// regular files have one, as only they can be overwritten; standard output
// is matched against a name of any kind.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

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

unsigned char lowerAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(static_cast<unsigned char>(a[i])) !=
        lowerAscii(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The name with the case of its ASCII letters swapped.
std::string swappedCase(std::string_view name) {
  std::string swapped(name);
  for (char& c : swapped) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') c = static_cast<char>(u - 'a' + 'A');
    if (u >= 'A' && u <= 'Z') c = static_cast<char>(u - 'A' + 'a');
  }
  return swapped;
}

bool hasAsciiLetter(std::string_view name) {
  for (const char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  }
  return false;
}

// Whether `directory` lists `name` (with its separator, "" for ".").
bool listed(const std::string& directory, std::string_view name) {
  DIR* const listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return false;
  bool found = false;
  while (const struct dirent* const entry = ::readdir(listing)) {
    if (name == entry->d_name) found = true;
  }
  ::closedir(listing);
  return found;
}

// Whether a spelling of a name that the directory does not list still
// finds a file: the directory finds its entries in either case.
bool foundUnlisted(const std::string& directory, std::string_view name) {
  struct stat info;
  return ::lstat((directory + std::string(name)).c_str(), &info) == 0 &&
         !listed(directory, name);
}

// Whether the directory finds its entries in either case (FAT, a share, a
// directory that folds case), for two names that differ only so: false if
// it lists both, else asked with the spelling it does not list of a name
// it does, or with the swapped case of another entry if it lists neither.
// A directory with no entry to ask is taken as exact. The inode numbers
// cannot tell: a FAT driver may give each spelling of a name its own.
bool foldsCase(const std::string& directory, std::string_view first,
               std::string_view second) {
  DIR* const listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return false;
  bool firstListed = false;
  bool secondListed = false;
  std::string probe;
  while (const struct dirent* const entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    firstListed = firstListed || name == first;
    secondListed = secondListed || name == second;
    if (probe.empty() && name != "." && name != ".." && hasAsciiLetter(name)) {
      probe = name;
    }
  }
  ::closedir(listing);
  if (firstListed && secondListed) return false;
  if (firstListed) return foundUnlisted(directory, second);
  if (secondListed) return foundUnlisted(directory, first);
  return !probe.empty() && foundUnlisted(directory, swappedCase(probe));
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

namespace {

// Whether two paths, links already followed, are one directory entry.
bool sameEntryOfPaths(const std::string& a, const std::string& b) {
  const std::string aDirectory = directoryPart(a);
  const std::string bDirectory = directoryPart(b);
  const std::string_view aName = std::string_view(a).substr(aDirectory.size());
  const std::string_view bName = std::string_view(b).substr(bDirectory.size());
  if (!equalIgnoringAsciiCase(aName, bName)) return false;
  struct stat aInfo;
  struct stat bInfo;
  if (::stat(aDirectory.empty() ? "." : aDirectory.c_str(), &aInfo) != 0 ||
      ::stat(bDirectory.empty() ? "." : bDirectory.c_str(), &bInfo) != 0 ||
      !(identityOf(aInfo) == identityOf(bInfo))) {
    return false;
  }
  return aName == bName || foldsCase(aDirectory, aName, bName);
}

}  // namespace

bool sameDirectoryEntry(const std::string& first, const std::string& second) {
  return sameEntryOfPaths(followLinks(first), followLinks(second));
}

bool isDirectoryEntryOf(const std::string& entry, const std::string& name) {
  return sameEntryOfPaths(entry, followLinks(name));
}

}  // namespace zolven
