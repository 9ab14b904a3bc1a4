// Report files on POSIX systems, each made, renamed and removed relative to
// its directory opened once (openat(2) and the other *at calls): open(2)
// with O_EXCL, fsync(2), renameat(2), renameat2(2) to exchange two names
// where Linux has it, linkat(2) to keep an old file (a copy where there are
// no hard links), flock(2) on a lock file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ending_signals.h"
#include "platform/file_identity.h"
#include "platform/link_target.h"
#include "platform/report_files.h"

#if defined(__has_include)
#if __has_include(<sys/random.h>)
#include <sys/random.h>
#define ZOLVEN_HAS_GETRANDOM 1
#endif
#endif

namespace zolven {
namespace {

// Whether a held lock file is still the file of its name: an open
// descriptor against the name itself, links not followed, which the names
// that file_identity.h compares cannot ask.
bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file named by its directory's handle and its last part, or where the
// directory has no handle by its whole path. `name` points into the path
// it was made of; finding it takes no memory, so that the steps of a
// commit cannot run out of it between their renames.
struct Entry {
  int directory = AT_FDCWD;
  const char* name = nullptr;
};

Entry entryOf(ReportFileSystem& files, const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t directory = slash == std::string::npos ? 0 : slash + 1;
  const intptr_t handle =
      files.openedDirectory(std::string_view(path).substr(0, directory));
  if (handle < 0) return Entry{AT_FDCWD, path.c_str()};
  return Entry{static_cast<int>(handle), path.c_str() + directory};
}

std::FILE* streamOf(int fd) {
  if (fd < 0) return nullptr;
  std::FILE* const file = ::fdopen(fd, "wb");
  if (file == nullptr) ::close(fd);
  return file;
}

// Waits for a lock another process holds: tries again every 50 ms, says so
// once after a second, and then waits for the system to hand it over.
bool waitForLock(int fd, void (*waiting)(void*), void* context) {
  for (int tries = 0; tries < 20; ++tries) {
    const struct timespec pause = {0, 50 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
  }
  waiting(context);
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Waits for another process's lock with the ending signals let in: a run
// that waits ends at once when told to.
bool waitForLockLettingSignalsIn(int fd, void (*waiting)(void*),
                                 void* context) {
  releaseEndingSignals();
  const bool locked = waitForLock(fd, waiting, context);
  holdEndingSignals();
  return locked;
}

// Writes all of `size` bytes, across short writes and interruptions.
bool writeAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t wrote = ::write(fd, bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes += wrote;
    size -= static_cast<size_t>(wrote);
  }
  return true;
}

// Copies the regular file `path` to the new file `aside`, with its
// permission bits where the file system keeps them, through to the disk.
KeptAside copyAside(const Entry& path, const Entry& aside, bool& taken) {
  const int from =
      ::openat(path.directory, path.name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (from < 0) return errno == ENOENT ? KeptAside::Missing : KeptAside::Failed;
  struct stat info;
  if (::fstat(from, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(from);
    return KeptAside::Failed;
  }
  const int to = ::openat(aside.directory, aside.name,
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (to < 0) {
    taken = errno == EEXIST;
    ::close(from);
    return KeptAside::Failed;
  }
  bool copied = true;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      copied = got == 0;
      break;
    }
    if (!writeAll(to, buffer, static_cast<size_t>(got))) {
      copied = false;
      break;
    }
  }
  [[maybe_unused]] const int moded =
      ::fchmod(to, static_cast<mode_t>(info.st_mode & 07777));
  copied = copied && ::fsync(to) == 0;
  copied = ::close(to) == 0 && copied;
  ::close(from);
  if (!copied) {
    ::unlinkat(aside.directory, aside.name, 0);
    return KeptAside::Failed;
  }
  return KeptAside::Linked;
}

}  // namespace

const size_t kLongestPath = PATH_MAX - 1;

OpenedDirectories::~OpenedDirectories() {
  const unsigned long self = static_cast<unsigned long>(::getpid());
  for (Slot& slot : slots) {
    char* const path = slot.path.exchange(nullptr);
    if (path != nullptr && slot.process == self) {
      ::close(static_cast<int>(slot.handle));
    }
    std::free(path);
  }
}

intptr_t ReportFileSystem::openedDirectory(std::string_view directory) {
  // A forked process has its own files to make: its parent's slots are not
  // its own.
  const unsigned long self = static_cast<unsigned long>(::getpid());
  OpenedDirectories::Slot* free = nullptr;
  for (OpenedDirectories::Slot& slot : directories_.slots) {
    const char* const path = slot.path.load();
    if (path == nullptr || slot.process != self) {
      if (free == nullptr) free = &slot;
    } else if (directory == path) {
      return slot.handle;
    }
  }
  if (free == nullptr) return -1;
  char* const copy = static_cast<char*>(std::malloc(directory.size() + 1));
  if (copy == nullptr) return -1;
  std::memcpy(copy, directory.data(), directory.size());
  copy[directory.size()] = '\0';
  const int handle = ::open(directory.empty() ? "." : copy,
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) {
    std::free(copy);
    return -1;
  }
  std::free(free->path.exchange(nullptr));
  free->handle = handle;
  free->process = self;
  free->path.store(copy);
  return handle;
}

NamedFile ReportFileSystem::inspect(const std::string& name) {
  NamedFile named;
  struct stat info;
  if (::stat(name.c_str(), &info) != 0) {
    if (errno == ENOENT) {
      named.kind = NamedKind::Missing;
      named.target = linkTarget(name);
    }
    return named;
  }
  if (namesStandardOutput(name)) {
    // /dev/stdout, /proc/self/fd/1 or the file standard output was sent to.
    named.kind = NamedKind::StandardOutput;
  } else if (S_ISDIR(info.st_mode)) {
    named.kind = NamedKind::Unusable;
  } else if (!S_ISREG(info.st_mode)) {
    named.kind = NamedKind::Stream;
  } else {
    named.kind = NamedKind::Regular;
    named.target = linkTarget(name);
    named.mode = static_cast<uint32_t>(info.st_mode & 07777);
    named.owner = static_cast<uint32_t>(info.st_uid);
    named.group = static_cast<uint32_t>(info.st_gid);
  }
  return named;
}

bool ReportFileSystem::mayWrite(const std::string& path) {
  // Non-blocking, should a FIFO have taken the file's place.
  const Entry entry = entryOf(*this, path);
  const int fd =
      ::openat(entry.directory, entry.name, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::FILE* ReportFileSystem::openDirectly(const std::string& name) {
  return streamOf(::open(name.c_str(), O_WRONLY | O_CLOEXEC));
}

std::FILE* ReportFileSystem::createNew(const std::string& path, bool& taken) {
  const Entry entry = entryOf(*this, path);
  const int fd = ::openat(entry.directory, entry.name,
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  taken = fd < 0 && errno == EEXIST;
  return streamOf(fd);
}

bool ReportFileSystem::takeOverPermissions(std::FILE* file,
                                           const NamedFile& old) {
  const int fd = ::fileno(file);
  if (old.owner != ::geteuid() || old.group != ::getegid()) {
    [[maybe_unused]] const int given = ::fchown(
        fd, static_cast<uid_t>(old.owner), static_cast<gid_t>(old.group));
  }
  if (::fchmod(fd, static_cast<mode_t>(old.mode)) == 0) return true;
  // A file system that keeps no modes (FAT: ENOSYS through FUSE, EPERM in
  // the kernel's driver) gives every file the same ones: nothing to keep.
  return errno == ENOSYS || errno == EPERM || errno == EOPNOTSUPP ||
         errno == ENOTSUP;
}

bool ReportFileSystem::syncToDisk(std::FILE* file) {
  return ::fsync(::fileno(file)) == 0;
}

bool ReportFileSystem::replace(const std::string& from, const std::string& to) {
  const Entry a = entryOf(*this, from);
  const Entry b = entryOf(*this, to);
  return ::renameat(a.directory, a.name, b.directory, b.name) == 0;
}

Exchanged ReportFileSystem::exchange(const std::string& from,
                                     const std::string& to) {
#if defined(RENAME_EXCHANGE)
  const Entry a = entryOf(*this, from);
  const Entry b = entryOf(*this, to);
  if (::renameat2(a.directory, a.name, b.directory, b.name, RENAME_EXCHANGE) ==
      0) {
    return Exchanged::Done;
  }
  // Refused as a rename over the old file would be: it cannot be replaced.
  if (errno == EACCES || errno == EPERM || errno == EBUSY || errno == EROFS) {
    return Exchanged::Failed;
  }
  // No old file to exchange with, an older kernel, a file system that
  // cannot (EINVAL, EXDEV on some overlays): the old file is kept the other
  // way.
  return Exchanged::Unsupported;
#else
  (void)from;
  (void)to;
  return Exchanged::Unsupported;
#endif
}

LinkMade ReportFileSystem::hardLink(const std::string& path,
                                    const std::string& aside) {
  const Entry a = entryOf(*this, path);
  const Entry b = entryOf(*this, aside);
  if (::linkat(a.directory, a.name, b.directory, b.name, 0) == 0) {
    return LinkMade::Done;
  }
  if (errno == ENOENT) return LinkMade::Missing;
  if (errno == EEXIST) return LinkMade::Taken;
  // EPERM, EXDEV, ENOTSUP: FAT and some shares have no hard links.
  return LinkMade::Unsupported;
}

KeptAside ReportFileSystem::keepAside(const std::string& path,
                                      const std::string& aside, bool& taken) {
  taken = false;
  switch (hardLink(path, aside)) {
    case LinkMade::Done:
      return KeptAside::Linked;
    case LinkMade::Missing:
      return KeptAside::Missing;
    case LinkMade::Taken:
      taken = true;
      return KeptAside::Failed;
    case LinkMade::Unsupported:
      break;
  }
  // A file system without hard links (FAT, some shares): the old file is
  // copied, so that its own name holds it until the new file takes that
  // name in one rename.
  return copyAside(entryOf(*this, path), entryOf(*this, aside), taken);
}

bool ReportFileSystem::remove(const std::string& path) {
  const Entry entry = entryOf(*this, path);
  return ::unlinkat(entry.directory, entry.name, 0) == 0 || errno == ENOENT;
}

bool ReportFileSystem::holdsRegularFile(const std::string& path) {
  const Entry entry = entryOf(*this, path);
  struct stat info;
  return ::fstatat(entry.directory, entry.name, &info, 0) == 0 &&
         S_ISREG(info.st_mode);
}

void ReportFileSystem::removeAtSignal(const char* path) {
  // Allocates nothing: the slot whose directory holds the file, or its path.
  const unsigned long self = static_cast<unsigned long>(::getpid());
  for (const OpenedDirectories::Slot& slot : directories_.slots) {
    const char* const directory = slot.path.load();
    if (directory == nullptr || slot.process != self) continue;
    const size_t length = std::strlen(directory);
    if (std::strncmp(path, directory, length) == 0 &&
        std::strchr(path + length, '/') == nullptr) {
      ::unlinkat(static_cast<int>(slot.handle), path + length, 0);
      return;
    }
  }
  removeFileNow(path);
}

LockTaken ReportFileSystem::lock(const std::string& path,
                                 void (*waiting)(void*), void* context,
                                 FileLock& lock) {
  lock = kNoLock;
  const Entry entry = entryOf(*this, path);
  for (;;) {
    // Read-only, so that a lock file another user made serves as well; a
    // symbolic link in its place is not followed, nor does a FIFO block.
    const int fd = ::openat(
        entry.directory, entry.name,
        O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
      // A name that is there but does not open (a link, a directory, a
      // file we may not read) is in the way; a lock file that cannot be
      // made (a directory we may not write) means no lock.
      struct stat there;
      return ::fstatat(entry.directory, entry.name, &there,
                       AT_SYMLINK_NOFOLLOW) == 0
                 ? LockTaken::InTheWay
                 : LockTaken::NoLocks;
    }
    // A file of that name with content, or no regular file, is no lock
    // file of ours: it is left alone.
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        opened.st_size != 0) {
      ::close(fd);
      return LockTaken::InTheWay;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 &&
        (errno != EWOULDBLOCK ||
         !waitForLockLettingSignalsIn(fd, waiting, context))) {
      // ENOLCK, EOPNOTSUPP: a file system without locks.
      ::close(fd);
      return LockTaken::NoLocks;
    }
    // The holder removes the file before it lets go: a lock on a file that
    // no longer has this name guards nothing, and is taken anew.
    struct stat held;
    struct stat named;
    if (::fstat(fd, &held) == 0 &&
        ::fstatat(entry.directory, entry.name, &named, AT_SYMLINK_NOFOLLOW) ==
            0 &&
        sameFile(held, named)) {
      lock = fd;
      return LockTaken::Held;
    }
    ::close(fd);
  }
}

bool ReportFileSystem::unlock(FileLock lock, const std::string& path) {
  const Entry entry = entryOf(*this, path);
  const bool removed =
      ::unlinkat(entry.directory, entry.name, 0) == 0 || errno == ENOENT;
  ::close(static_cast<int>(lock));
  return removed;
}

uint64_t ReportFileSystem::randomNumber() {
  uint64_t number = 0;
#ifdef ZOLVEN_HAS_GETRANDOM
  if (::getrandom(&number, sizeof number, 0) ==
      static_cast<ssize_t>(sizeof number)) {
    return number;
  }
#endif
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    const ssize_t got = ::read(fd, &number, sizeof number);
    ::close(fd);
    if (got == static_cast<ssize_t>(sizeof number)) return number;
  }
  // No source of randomness: the clock at its finest. The name may then be
  // guessed, but the file is still created only where no file is.
  struct timespec now = {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  number = static_cast<uint64_t>(now.tv_nsec) * 0x9e3779b97f4a7c15u ^
           static_cast<uint64_t>(now.tv_sec) << 32;
  return number;
}

unsigned long ReportFileSystem::processId() {
  return static_cast<unsigned long>(::getpid());
}

std::string ReportFileSystem::linkTarget(const std::string& name) {
  return followLinks(name);
}

std::string ReportFileSystem::directoryOf(const std::string& path) {
  return directoryPart(path);
}

ReportFileSystem& systemReportFiles() {
  static ReportFileSystem system;
  return system;
}

std::FILE* binaryStandardOutput() { return stdout; }

void removeFileNow(const char* path) { ::unlink(path); }

}  // namespace zolven
