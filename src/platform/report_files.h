// What the report files ask of the file system: what a name is, exclusive
// creation, syncing, renaming, keeping an old file aside, and locks.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_identity.h"

namespace zolven {

/// What a report's name is when the run opens it.
enum class NamedKind {
  Missing,         // no file yet: a new one is made
  Regular,         // a regular file, replaced by a new one
  StandardOutput,  // the process's own standard output, under another name
  Stream,          // a device, a FIFO or a terminal: written directly
  Unusable,        // a directory, or a name that cannot be looked up
};

/// A report's name as found. For a file that is replaced: the path its
/// links lead to, resolved once, and what the new file takes over from it.
struct NamedFile {
  NamedKind kind = NamedKind::Unusable;
  std::string target;  // Missing, Regular: where the links lead
  uint32_t mode = 0;   // Regular: the permission bits
  uint32_t owner = 0;  // Regular: the user and group ids (POSIX)
  uint32_t group = 0;
};

/// How an old file was kept for the undoing of its replacement.
enum class KeptAside {
  Linked,   // a second name, or a copy, of it made: the old file is still
            // in place
  Moved,    // the old file was moved aside
  Missing,  // there was no old file
  Failed,
};

/// What came of making a second name of a file.
enum class LinkMade {
  Done,
  Missing,      // there is no file to link
  Taken,        // the second name exists
  Unsupported,  // no hard link here (FAT, a share), or refused
};

/// A lock taken by ReportFileSystem::lock; kNoLock where none is held.
using FileLock = intptr_t;
inline constexpr FileLock kNoLock = -1;

/// What came of taking a lock.
enum class LockTaken {
  Held,      // the lock is ours
  NoLocks,   // the file system has no locks, or no lock file can be made
  InTheWay,  // the lock file's name is taken by a file that is no lock
             // file (content, a link, no regular file, or one that does
             // not open)
};

/// What came of exchanging two files' names.
enum class Exchanged {
  Done,         // each name now holds the other's file
  Unsupported,  // not done: the system or the file system cannot exchange
                // names, or `to` is missing
  Failed,       // not done: `to` may not be replaced
};

/// The directories that the report files of a run lie in, each opened the
/// first time a file there is made (POSIX): every later making, renaming
/// and removal of a file there goes through that handle, wherever the
/// directory has moved since. Filled with the ending signals held; read by
/// the removal at a signal.
struct OpenedDirectories {
  struct Slot {
    std::atomic<char*> path{nullptr};  // with its separator; "" for "."
    intptr_t handle = -1;
    unsigned long process = 0;  // the process that opened it
  };
  Slot slots[4];

  OpenedDirectories() = default;
  OpenedDirectories(const OpenedDirectories&) = delete;
  OpenedDirectories& operator=(const OpenedDirectories&) = delete;
  ~OpenedDirectories();
};

/// The system's file operations for the report files. The class itself is
/// the system; a test derives from it to make single operations fail.
class ReportFileSystem {
 public:
  virtual ~ReportFileSystem() = default;

  /// What `name` is now, its symbolic links followed.
  virtual NamedFile inspect(const std::string& name);
  /// True if the existing file at `path` opens for writing (it is closed
  /// again, never truncated).
  virtual bool mayWrite(const std::string& path);
  /// Opens an existing device, FIFO or terminal for writing, in binary mode.
  virtual std::FILE* openDirectly(const std::string& name);
  /// Creates the file `path`, which must not exist (no link is followed),
  /// for writing in binary mode; nullptr with `taken` set if the name is
  /// taken.
  virtual std::FILE* createNew(const std::string& path, bool& taken);
  /// Gives a new file the permission bits of the old one, and its owner
  /// and group where the system allows it; false if the bits cannot be set.
  virtual bool takeOverPermissions(std::FILE* file, const NamedFile& old);
  /// Writes a file's data through to the disk; false if that failed.
  virtual bool syncToDisk(std::FILE* file);
  /// Puts the file `from` in the place of `to` in one step; false if it
  /// cannot (on Windows after waiting about two seconds for a program that
  /// holds `to` open).
  virtual bool replace(const std::string& from, const std::string& to);
  /// Puts the file `from` in the place of `to` and the old file of `to` in
  /// the place of `from`, in one step.
  virtual Exchanged exchange(const std::string& from, const std::string& to);
  /// Makes `aside` a second name of the file at `path`, a hard link.
  virtual LinkMade hardLink(const std::string& path, const std::string& aside);
  /// Keeps the file at `path` under the new name `aside` (a hard link where
  /// the file system has them, by hardLink; else on POSIX a copy, and on
  /// Windows the file moved); `taken` is
  /// set if `aside` exists. On Windows a file that a program holds open without
  /// delete sharing is waited for about two seconds, as at the replace, and
  /// then not kept (Failed).
  virtual KeptAside keepAside(const std::string& path, const std::string& aside,
                              bool& taken);
  /// Removes a file; false if it is still there.
  virtual bool remove(const std::string& path);
  /// True when a regular file has the name `path` now, looked up as the
  /// report files are made (on POSIX through the directory opened once):
  /// a report that replaced a file is found there before the run ends
  /// with success.
  virtual bool holdsRegularFile(const std::string& path);
  /// Removes a file at an ending signal: safe in a signal handler, and on
  /// Windows on the console handler's thread (removeFileNow).
  virtual void removeAtSignal(const char* path);
  /// Takes the advisory lock that the file `path` stands for (made if
  /// missing, and taken only if empty), released by the system if the
  /// process ends, into `lock`. While another process holds it this waits,
  /// and calls `waiting` once after a second. Called with the ending
  /// signals held (platform/ending_signals.h), so that no signal comes
  /// between the making of the file and its registration for removal; they
  /// are let in while it waits.
  virtual LockTaken lock(const std::string& path, void (*waiting)(void*),
                         void* context, FileLock& lock);
  /// Removes the file of a lock and releases it; false if the file is
  /// still there.
  virtual bool unlock(FileLock lock, const std::string& path);
  /// A number no other user can guess, for the names of temporary files.
  virtual uint64_t randomNumber();
  /// This process's id.
  virtual unsigned long processId();
  /// The checks of a report against the inputs (platform/file_identity.h).
  virtual std::optional<FileIdentity> identity(const std::string& name) {
    return fileIdentity(name);
  }
  virtual std::optional<FileIdentity> standardOutputIdentity() {
    return zolven::standardOutputIdentity();
  }
  virtual std::optional<FileIdentity> standardInputIdentity() {
    return zolven::standardInputIdentity();
  }
  virtual bool sameEntry(const std::string& first, const std::string& second) {
    return sameDirectoryEntry(first, second);
  }
  virtual bool isEntryOf(const std::string& entry, const std::string& name) {
    return isDirectoryEntryOf(entry, name);
  }
  virtual bool exists(const std::string& name) { return fileExists(name); }
  /// Where `name` leads, its links followed (platform/link_target.h).
  virtual std::string linkTarget(const std::string& name);
  /// The directory part of a path (platform/link_target.h).
  virtual std::string directoryOf(const std::string& path);

  /// The handle of `directory` (a directory part, "" for "."), opened the
  /// first time it is asked for; -1 if it does not open or no slot is free.
  /// Takes no memory once the directory is open.
  intptr_t openedDirectory(std::string_view directory);

 private:
  OpenedDirectories directories_;
};

/// Standard output, in binary mode where the platform has one.
std::FILE* binaryStandardOutput();

/// The system's own file operations.
ReportFileSystem& systemReportFiles();

/// Removes a file. Safe in a signal handler, and on Windows on the console
/// handler's thread: it allocates nothing.
void removeFileNow(const char* path);

/// The longest path the system takes, in bytes.
extern const size_t kLongestPath;

}  // namespace zolven
