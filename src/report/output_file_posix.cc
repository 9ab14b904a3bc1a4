// Report files on POSIX systems, where binary and text mode are the same: a
// temporary file beside the report, fsync(2), then rename(2) over it.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/link_target.h"
#include "report/output_file.h"
#include "report/output_file_platform.h"

namespace zolven {
namespace {

// The signals that end a run early and must not leave a temporary file.
// One ignored when the run starts (nohup) stays ignored.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM};

extern "C" void removePendingFilesAndEnd(int signal) {
  removePendingFiles();
  // The signal's own action ends the process once this handler returns.
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
}

sigset_t endingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : kEndingSignals) sigaddset(&signals, signal);
  return signals;
}

// Creates the temporary file of `target` in the same directory (a rename
// never crosses file systems). Its permissions are those of a new file
// until the caller sets the old report's.
int createTemporary(const std::string& target, std::string& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary =
        temporaryName(target, static_cast<unsigned long>(::getpid()), attempt);
    const int fd = ::open(temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool openDirectly(const std::string& name, OutputFile& output) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  output.file = ::fdopen(fd, "wb");
  if (output.file == nullptr) ::close(fd);
  return output.file != nullptr;
}

}  // namespace

bool openOutputFile(const std::string& name, OutputFile& output) {
  output = OutputFile{};
  if (name.empty()) return false;  // names no file
  struct stat named;
  const bool exists = ::stat(name.c_str(), &named) == 0;
  if (!exists && errno != ENOENT) return false;
  struct stat out;
  if (exists && ::fstat(STDOUT_FILENO, &out) == 0 &&
      named.st_dev == out.st_dev && named.st_ino == out.st_ino) {
    // Our own standard output (/dev/stdout, /proc/self/fd/1 or the file it
    // was sent to): written where it writes, appending if it appends.
    output = standardOutputFile();
    return true;
  }
  // A device, a FIFO or a terminal has no content to keep. A directory does
  // not open for writing.
  if (exists && !S_ISREG(named.st_mode)) return openDirectly(name, output);

  output.target = followLinks(name);
  if (exists) {
    // A report we may not write is refused, not replaced behind our back.
    const int probe = ::open(output.target.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) return false;
    ::close(probe);
  }
  // No ending signal between the file's creation and its registration.
  holdEndingSignals(true);
  const int fd = createTemporary(output.target, output.temporary);
  if (fd >= 0) addPendingFile(output.temporary);
  holdEndingSignals(false);
  if (fd < 0) {
    output.temporary.clear();
    return false;
  }
  if (exists) {
    // The new report keeps the old one's owner (where we may give it away)
    // and its permission bits.
    if (named.st_uid != ::geteuid() || named.st_gid != ::getegid()) {
      [[maybe_unused]] const int given =
          ::fchown(fd, named.st_uid, named.st_gid);
    }
    if (::fchmod(fd, named.st_mode & 07777) != 0) {
      ::close(fd);
      discardOutputFile(output);
      return false;
    }
  }
  output.file = ::fdopen(fd, "wb");
  if (output.file == nullptr) {
    ::close(fd);
    discardOutputFile(output);
    return false;
  }
  return true;
}

OutputFile standardOutputFile() {
  OutputFile output;
  output.file = stdout;
  output.standardOutput = true;
  return output;
}

void catchEndingSignals() {
  // A file size limit makes the write fail (EFBIG) instead of ending the
  // run, so the run removes its temporary file and says it could not write.
  ::signal(SIGXFSZ, SIG_IGN);
  for (const int signal : kEndingSignals) {
    struct sigaction previous;
    if (::sigaction(signal, nullptr, &previous) != 0 ||
        previous.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action = {};
    action.sa_handler = removePendingFilesAndEnd;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

void holdEndingSignals(bool hold) {
  const sigset_t signals = endingSignals();
  ::sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &signals, nullptr);
}

void removeFile(const char* path) { ::unlink(path); }

bool syncToDisk(std::FILE* file) { return ::fsync(::fileno(file)) == 0; }

bool replaceFile(const std::string& temporary, const std::string& target) {
  return ::rename(temporary.c_str(), target.c_str()) == 0;
}

}  // namespace zolven
