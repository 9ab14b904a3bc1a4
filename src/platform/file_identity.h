// Whether two names, or a name and a standard stream, lead to the same file:
// the one test by which a report is kept from an input's place and a report
// named as the process's own standard output is written through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zolven {

/// What makes a file the same file under any of its names. A volume that
/// cannot be read (a standard stream under Wine) matches every volume, so
/// such a file is told apart by its file number alone: a doubtful pair is
/// taken for one file, never the other way round.
struct FileIdentity {
  uint64_t volume = 0;      // device, or volume serial number
  uint64_t file = 0;        // inode, or file index
  bool volumeKnown = true;  // false: `volume` could not be read
  bool operator==(const FileIdentity& other) const {
    return file == other.file &&
           (volume == other.volume || !volumeKnown || !other.volumeKnown);
  }
};

/// The identity of the named regular file; nothing if it does not exist,
/// is no regular file (a device, a pipe) or cannot be examined.
std::optional<FileIdentity> fileIdentity(const std::string& name);

/// The identity of the regular file that standard output writes to;
/// nothing for a terminal, a pipe or a device.
std::optional<FileIdentity> standardOutputIdentity();

/// The identity of the regular file that standard input reads, likewise.
std::optional<FileIdentity> standardInputIdentity();

/// True if the name leads to the very file that standard output writes to:
/// a regular file, or on POSIX any file (/dev/stdout on a terminal, or
/// /proc/self/fd/1). A report of that name is written through standard
/// output rather than replaced, so a stream whose volume cannot be read is
/// never taken for it.
bool namesStandardOutput(const std::string& name);

/// False only when nothing is found under the name (a link that leads
/// nowhere finds nothing); a file that cannot be examined exists.
bool fileExists(const std::string& name);

/// True if both names, their links followed, are the same name in the same
/// directory, whether a file of that name exists yet or not: in either case
/// where the directory finds its entries so (FAT). On Windows the
/// names are compared as the system resolves them: in either case, and
/// without the trailing dots and blanks that it drops.
bool sameDirectoryEntry(const std::string& first, const std::string& second);

/// True if `entry`, a link there not followed, is the directory entry that
/// `name` leads to once its links are followed; compared as
/// sameDirectoryEntry compares.
bool isDirectoryEntryOf(const std::string& entry, const std::string& name);

}  // namespace zolven
