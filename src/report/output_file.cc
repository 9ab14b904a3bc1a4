// Report files on every platform: opening, closing, committing and
// discarding a temporary file, the lock of a pair, and the pending files
// that an ending signal removes. The system calls go through
// ReportFileSystem (platform/report_files.h).
#include "report/output_file.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ending_signals.h"
#include "platform/link_target.h"
#include "platform/program_name.h"

namespace zolven {
namespace {

// How many names are tried for one temporary file before the run gives up.
constexpr int kNameAttempts = 100;

// The longest part of a report's name kept in the names beside it.
constexpr size_t kLongestKeptName = 200;

// The temporary and lock files not yet committed or released, each with
// the file system it lives on. A signal handler can reach only static
// storage, so this is the program's one mutable global: each slot holds a
// copy of a path, made before the slot is filled and freed only after it is
// emptied, both while the ending signals are held back.
struct PendingSlot {
  std::atomic<char*> path{nullptr};
  std::atomic<ReportFileSystem*> files{nullptr};
};
PendingSlot pendingFiles[kPendingSlots];
static_assert(std::atomic<char*>::is_always_lock_free);
static_assert(std::atomic<ReportFileSystem*>::is_always_lock_free);

// Holds the ending signals back for the life of a scope.
struct SignalHold {
  SignalHold() { holdEndingSignals(); }
  ~SignalHold() { releaseEndingSignals(); }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;
};

void catchSignalsOnce() {
  static const bool caught = (catchEndingSignals(removePendingFiles), true);
  (void)caught;
}

// Registers `path` for removal at a signal; false, nothing registered, if
// no copy can be made or every slot is taken. Call with the ending signals
// held.
[[nodiscard]] bool addPendingFile(const std::string& path,
                                  ReportFileSystem& files) {
  for (PendingSlot& slot : pendingFiles) {
    if (slot.path.load() != nullptr) continue;
    char* const copy = static_cast<char*>(std::malloc(path.size() + 1));
    if (copy == nullptr) return false;
    std::memcpy(copy, path.c_str(), path.size() + 1);
    slot.files.store(&files);
    slot.path.store(copy);
    return true;
  }
  return false;
}

// Call with the ending signals held.
void dropPendingFile(const std::string& path) {
  for (PendingSlot& slot : pendingFiles) {
    char* const held = slot.path.load();
    if (held != nullptr && path == held) {
      slot.path.store(nullptr);
      slot.files.store(nullptr);
      std::free(held);
      return;
    }
  }
}

// Says that a file of the run could not be removed: it is left behind.
void sayNotRemoved(const std::string& path) {
  std::fprintf(stderr, "%s: can't remove %s\n", kProgramName, path.c_str());
}

// Removes a file of the run, and says so if the system refuses.
void removeOrSay(ReportFileSystem& files, const std::string& path) {
  if (!files.remove(path)) sayNotRemoved(path);
}

// A name beside `target` that ends in `suffix`: the target's own name is
// cut, on a UTF-8 character's boundary, to at most 200 bytes and so far as
// the whole path must be for the system to take it.
std::string besideName(const std::string& target, const std::string& suffix,
                       ReportFileSystem& files) {
  const std::string directory = files.directoryOf(target);
  const size_t used = directory.size() + suffix.size();
  size_t kept = target.size() - directory.size();
  if (kept > kLongestKeptName) kept = kLongestKeptName;
  if (used + kept > kLongestPath) {
    kept = used < kLongestPath ? kLongestPath - used : 0;
  }
  while (kept > 0 && kept < target.size() - directory.size() &&
         (static_cast<unsigned char>(target[directory.size() + kept]) & 0xc0) ==
             0x80) {
    --kept;
  }
  return directory + target.substr(directory.size(), kept) + suffix;
}

void sayWaiting(void* context) {
  std::fprintf(stderr, "%s: waiting for another run writing %s\n", kProgramName,
               static_cast<const std::string*>(context)->c_str());
}

// Creates the temporary file of `output.target` in the same directory (a
// rename never crosses file systems), registered for removal by a signal.
// Its permissions are those of a new file until the caller sets others.
bool createTemporary(OutputFile& output) {
  ReportFileSystem& files = *output.files;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = temporaryName(output.target, files.processId(),
                                     files.randomNumber(), ".tmp", files);
    bool taken = false;
    const SignalHold hold;  // none between the creation and the registration
    output.file = files.createNew(name, taken);
    if (output.file != nullptr) {
      if (!addPendingFile(name, files)) {
        std::fclose(output.file);
        output.file = nullptr;
        removeOrSay(files, name);
        return false;
      }
      output.temporary = std::move(name);
      return true;
    }
    if (!taken) return false;
  }
  return false;
}

// How the old file of one report was kept while the pair is renamed.
struct KeptFile {
  OutputFile* output;
  std::string aside;  // the old file's second name, if it has one
  KeptAside kept;
};

// Keeps the old file of `output` under a name of its own, to be put back
// if a later rename fails.
KeptFile keepOldFile(OutputFile& output) {
  KeptFile kept{&output, {}, KeptAside::Failed};
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    kept.aside =
        temporaryName(output.target, output.files->processId(),
                      output.files->randomNumber(), ".old", *output.files);
    bool taken = false;
    kept.kept = output.files->keepAside(output.target, kept.aside, taken);
    if (!taken) break;
  }
  return kept;
}

// Puts back the old file of a report already replaced (or removes the new
// one where there was none), and says so where it cannot.
void undoReplacement(const KeptFile& kept) {
  ReportFileSystem& files = *kept.output->files;
  const std::string& target = kept.output->target;
  if (kept.kept == KeptAside::Missing) {
    removeOrSay(files, target);
  } else if (!files.replace(kept.aside, target)) {
    std::fprintf(stderr, "%s: can't put back the old %s, kept as %s\n",
                 kProgramName, target.c_str(), kept.aside.c_str());
  }
}

// Replaces the old file of a report that is not the last of its pair by its
// new one, the old one kept aside for an undo: both names exchanged in one
// step where the system can, and else the old one kept under a name of its
// own first. False, with nothing changed, if it cannot be replaced.
bool replaceKeepingOld(OutputFile& output, KeptFile& kept) {
  ReportFileSystem& files = *output.files;
  kept.aside.reserve(output.temporary.size());  // no taking once exchanged
  switch (files.exchange(output.temporary, output.target)) {
    case Exchanged::Done:
      // The temporary name now holds the old report.
      kept.kept = KeptAside::Moved;
      kept.aside = output.temporary;
      return true;
    case Exchanged::Failed:
      return false;
    case Exchanged::Unsupported:
      break;
  }
  kept = keepOldFile(output);
  if (kept.kept == KeptAside::Failed) return false;
  if (files.replace(output.temporary, output.target)) return true;
  if (kept.kept == KeptAside::Linked) removeOrSay(files, kept.aside);
  if (kept.kept == KeptAside::Moved) undoReplacement(kept);
  return false;
}

}  // namespace

std::string temporaryName(const std::string& target, unsigned long process,
                          uint64_t random, const char* ending,
                          ReportFileSystem& files) {
  char number[17];
  std::snprintf(number, sizeof number, "%016llx",
                static_cast<unsigned long long>(random));
  return besideName(
      target, ".zolven-" + std::to_string(process) + "-" + number + ending,
      files);
}

void removePendingFiles() {
  for (PendingSlot& slot : pendingFiles) {
    const char* const path = slot.path.load();
    ReportFileSystem* const files = slot.files.load();
    if (path != nullptr && files != nullptr) files->removeAtSignal(path);
  }
}

std::string lockNameOf(const std::string& target, ReportFileSystem& files) {
  return besideName(target, ".zolven-lock", files);
}

ReportLocked lockReport(const std::string& name, const std::string& target,
                        ReportLock& lock, ReportFileSystem& files) {
  unlockReport(lock);
  catchSignalsOnce();
  std::string path = lockNameOf(target, files);
  std::string shown = name;
  const SignalHold hold;
  FileLock held = kNoLock;
  switch (files.lock(path, sayWaiting, &shown, held)) {
    case LockTaken::Held:
      break;
    case LockTaken::NoLocks:
      return ReportLocked::NoLocks;
    case LockTaken::InTheWay:
      return ReportLocked::InTheWay;
  }
  if (!addPendingFile(path, files)) {
    // Nothing would remove the lock file at a signal: it is not kept.
    files.unlock(held, path);
    return ReportLocked::Failed;
  }
  lock.path = std::move(path);
  lock.lock = held;
  lock.files = &files;
  return ReportLocked::Held;
}

void unlockReport(ReportLock& lock) {
  if (lock.path.empty()) return;
  const SignalHold hold;
  dropPendingFile(lock.path);
  if (!lock.files->unlock(lock.lock, lock.path)) sayNotRemoved(lock.path);
  lock.lock = kNoLock;
  lock.path.clear();
}

bool openOutputFile(const std::string& name, OutputFile& output,
                    ReportFileSystem& files) {
  output = OutputFile{};
  output.files = &files;
  if (name.empty()) return false;  // names no file
  catchSignalsOnce();
  const NamedFile named = files.inspect(name);
  switch (named.kind) {
    case NamedKind::Missing:
    case NamedKind::Regular:
      break;
    case NamedKind::StandardOutput:
      output = standardOutputFile();
      return true;
    case NamedKind::Stream:
      // A device, a FIFO or a terminal has no content to keep.
      output.file = files.openDirectly(name);
      return output.file != nullptr;
    case NamedKind::Unusable:
      return false;
  }
  output.target = named.target;
  // A report we may not write is refused, not replaced behind our back.
  if ((named.kind == NamedKind::Regular && !files.mayWrite(output.target)) ||
      !createTemporary(output)) {
    discardOutputFile(output);
    return false;
  }
  // The new report keeps the old one's permission bits (and owner).
  if (named.kind == NamedKind::Regular &&
      !files.takeOverPermissions(output.file, named)) {
    discardOutputFile(output);
    return false;
  }
  return true;
}

OutputFile standardOutputFile() {
  OutputFile output;
  output.file = binaryStandardOutput();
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
  if (!output.temporary.empty() && !output.files->syncToDisk(output.file)) {
    written = false;
  }
  if (std::fclose(output.file) != 0) written = false;
  output.file = nullptr;
  return written;
}

OutputFile* commitOutputFiles(std::initializer_list<OutputFile*> outputs) {
  std::vector<OutputFile*> renamed;
  for (OutputFile* const output : outputs) {
    if (!output->temporary.empty()) renamed.push_back(output);
  }
  const SignalHold hold;
  OutputFile* failed = nullptr;
  std::vector<KeptFile> done;
  done.reserve(renamed.size());  // memory is taken before the first rename
  for (OutputFile* const output : renamed) {
    // Every old report but the last is kept until the last is renamed.
    KeptFile kept{output, {}, KeptAside::Missing};
    const bool replaced =
        output == renamed.back()
            ? output->files->replace(output->temporary, output->target)
            : replaceKeepingOld(*output, kept);
    if (!replaced) {
      failed = output;
      break;
    }
    dropPendingFile(output->temporary);
    output->temporary.clear();
    done.push_back(std::move(kept));
  }
  for (auto step = done.rbegin(); step != done.rend(); ++step) {
    if (failed != nullptr) {
      undoReplacement(*step);
    } else if (step->kept != KeptAside::Missing) {
      removeOrSay(*step->output->files, step->aside);
    }
  }
  return failed;
}

void discardOutputFile(OutputFile& output) {
  if (output.file != nullptr && !output.standardOutput) {
    std::fclose(output.file);
  }
  output.file = nullptr;
  if (!output.temporary.empty()) {
    const SignalHold hold;
    removeOrSay(*output.files, output.temporary);
    dropPendingFile(output.temporary);
    output.temporary.clear();
  }
}

}  // namespace zolven
