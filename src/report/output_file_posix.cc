// Report files on POSIX systems, where binary and text mode are the same: a
// temporary file beside the report, fsync(2), then rename(2) over it.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/link_target.h"
#include "report/output_file.h"

namespace zolven {
namespace {

// The signals that end a run early and must not leave a temporary file.
// One ignored when the run starts (nohup) stays ignored.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM};

// The temporary files not yet committed. A signal handler can reach only
// static storage, so this is the program's one mutable global: each slot
// holds a copy of a path, made before the slot is filled and freed only
// after it is emptied.
constexpr size_t kPendingSlots = 4;
std::atomic<char*> pendingFiles[kPendingSlots];
static_assert(std::atomic<char*>::is_always_lock_free);

extern "C" void removePendingFilesAndEnd(int signal) {
  for (std::atomic<char*>& slot : pendingFiles) {
    if (const char* const path = slot.load()) ::unlink(path);
  }
  // The signal's own action ends the process once this handler returns.
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
}

void catchEndingSignals() {
  static bool caught = false;
  if (caught) return;
  caught = true;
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

void addPendingFile(const std::string& path) {
  catchEndingSignals();
  char* const copy = ::strdup(path.c_str());
  for (std::atomic<char*>& slot : pendingFiles) {
    char* empty = nullptr;
    if (copy != nullptr && slot.compare_exchange_strong(empty, copy)) return;
  }
  std::free(copy);
}

void dropPendingFile(const std::string& path) {
  for (std::atomic<char*>& slot : pendingFiles) {
    char* const held = slot.load();
    if (held != nullptr && path == held) {
      slot.store(nullptr);
      std::free(held);
      return;
    }
  }
}

// Blocks the ending signals for its lifetime, so that a run ends either
// before its reports are renamed or after all of them are.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kEndingSignals) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~EndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Creates the temporary file of `target` in the same directory (a rename
// never crosses file systems), named after the report and the process so
// that one left by a SIGKILL tells what it is. Its permissions are those of
// a new file until the caller sets the old report's.
int createTemporary(const std::string& target, std::string& temporary) {
  // A long name is shortened so the suffix does not make it too long.
  const std::string directory = directoryPart(target);
  const std::string base = target.substr(directory.size(), 200);
  const std::string stem =
      directory + base + ".zolven-" + std::to_string(::getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary =
        stem + (attempt == 0 ? "" : "-" + std::to_string(attempt)) + ".tmp";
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
  const int fd = createTemporary(output.target, output.temporary);
  if (fd < 0) {
    output.temporary.clear();
    return false;
  }
  addPendingFile(output.temporary);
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

bool closeOutputFile(OutputFile& output) {
  if (output.file == nullptr) return false;
  bool written = std::fflush(output.file) == 0 && std::ferror(output.file) == 0;
  if (output.standardOutput) {
    output.file = nullptr;
    return written;
  }
  if (!output.temporary.empty() && ::fsync(::fileno(output.file)) != 0) {
    written = false;
  }
  if (std::fclose(output.file) != 0) written = false;
  output.file = nullptr;
  return written;
}

OutputFile* commitOutputFiles(std::initializer_list<OutputFile*> outputs) {
  const EndingSignalsHeld held;
  for (OutputFile* const output : outputs) {
    if (output->temporary.empty()) continue;
    if (::rename(output->temporary.c_str(), output->target.c_str()) != 0) {
      return output;
    }
    dropPendingFile(output->temporary);
    output->temporary.clear();
  }
  return nullptr;
}

void discardOutputFile(OutputFile& output) {
  if (output.file != nullptr && !output.standardOutput) {
    std::fclose(output.file);
  }
  output.file = nullptr;
  if (!output.temporary.empty()) {
    ::unlink(output.temporary.c_str());
    dropPendingFile(output.temporary);
    output.temporary.clear();
  }
}

}  // namespace zolven
