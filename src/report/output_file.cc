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

// The temporary and lock files not yet committed or released. A signal
// handler can reach only static storage, so this is the program's one
// mutable global: each slot holds a copy of a path, made before the slot is
// filled and freed only after it is emptied, both while the ending signals
// are held back.
constexpr size_t kPendingSlots = 4;
std::atomic<char*> pendingFiles[kPendingSlots];
static_assert(std::atomic<char*>::is_always_lock_free);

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

// Call with the ending signals held.
void addPendingFile(const std::string& path) {
  char* const copy = static_cast<char*>(std::malloc(path.size() + 1));
  if (copy == nullptr) return;
  std::memcpy(copy, path.c_str(), path.size() + 1);
  for (std::atomic<char*>& slot : pendingFiles) {
    char* empty = nullptr;
    if (slot.compare_exchange_strong(empty, copy)) return;
  }
  std::free(copy);
}

// Call with the ending signals held.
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

// A name beside `target` that ends in `suffix`: the target's own name is
// cut, on a UTF-8 character's boundary, to at most 200 bytes and so far as
// the whole path must be for the system to take it.
std::string besideName(const std::string& target, const std::string& suffix) {
  const std::string directory = directoryPart(target);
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

// Takes the lock of the report `target`, shown as `name`, into `output`.
void takeLock(const std::string& name, const std::string& target,
              OutputFile& output) {
  std::string lockPath = besideName(target, ".zolven-lock");
  std::string shown = name;
  const SignalHold hold;
  const FileLock lock = output.files->lock(lockPath, sayWaiting, &shown);
  if (lock == kNoLock) return;
  output.lock = lock;
  output.lockPath = std::move(lockPath);
  addPendingFile(output.lockPath);
}

void releaseLock(OutputFile& output) {
  if (output.lock == kNoLock) return;
  const SignalHold hold;
  dropPendingFile(output.lockPath);
  output.files->unlock(output.lock, output.lockPath);
  output.lock = kNoLock;
  output.lockPath.clear();
}

// Creates the temporary file of `output.target` in the same directory (a
// rename never crosses file systems), registered for removal by a signal.
// Its permissions are those of a new file until the caller sets others.
bool createTemporary(OutputFile& output) {
  ReportFileSystem& files = *output.files;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name =
        temporaryName(output.target, files.processId(), files.randomNumber());
    bool taken = false;
    const SignalHold hold;  // none between the creation and the registration
    output.file = files.createNew(name, taken);
    if (output.file != nullptr) {
      output.temporary = std::move(name);
      addPendingFile(output.temporary);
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
    kept.aside = temporaryName(output.target, output.files->processId(),
                               output.files->randomNumber(), ".old");
    bool taken = false;
    kept.kept = output.files->keepAside(output.target, kept.aside, taken);
    if (!taken) break;
  }
  return kept;
}

// Puts back the old file of a report already replaced.
void undoReplacement(const KeptFile& kept) {
  ReportFileSystem& files = *kept.output->files;
  if (kept.kept == KeptAside::Missing) {
    files.remove(kept.output->target);
  } else {
    files.replace(kept.aside, kept.output->target);
  }
}

}  // namespace

std::string temporaryName(const std::string& target, unsigned long process,
                          uint64_t random, const char* ending) {
  char number[17];
  std::snprintf(number, sizeof number, "%016llx",
                static_cast<unsigned long long>(random));
  return besideName(
      target, ".zolven-" + std::to_string(process) + "-" + number + ending);
}

void removePendingFiles() {
  for (std::atomic<char*>& slot : pendingFiles) {
    if (const char* const path = slot.load()) removeFileNow(path);
  }
}

bool openOutputFile(const std::string& name, OutputFile& output, bool lock,
                    ReportFileSystem& files) {
  output = OutputFile{};
  output.files = &files;
  if (name.empty()) return false;  // names no file
  catchSignalsOnce();
  NamedFile named = files.inspect(name);
  const auto replaced = [&] {
    return named.kind == NamedKind::Missing || named.kind == NamedKind::Regular;
  };
  if (lock && replaced()) {
    // Another run may be writing the same report: what it leaves is looked
    // at once it is done.
    takeLock(name, named.target, output);
    named = files.inspect(name);
  }
  switch (named.kind) {
    case NamedKind::Missing:
    case NamedKind::Regular:
      break;
    case NamedKind::StandardOutput:
      releaseLock(output);
      output = standardOutputFile();
      return true;
    case NamedKind::Stream:
      // A device, a FIFO or a terminal has no content to keep.
      releaseLock(output);
      output.file = files.openDirectly(name);
      return output.file != nullptr;
    case NamedKind::Unusable:
      releaseLock(output);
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
  for (OutputFile* const output : renamed) {
    // Every old report but the last is kept until the last is renamed.
    KeptFile kept{output, {}, KeptAside::Missing};
    if (output != renamed.back()) {
      kept = keepOldFile(*output);
      if (kept.kept == KeptAside::Failed) {
        failed = output;
        break;
      }
    }
    if (!output->files->replace(output->temporary, output->target)) {
      if (kept.kept == KeptAside::Linked) output->files->remove(kept.aside);
      if (kept.kept == KeptAside::Moved) undoReplacement(kept);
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
      step->output->files->remove(step->aside);
    }
  }
  for (OutputFile* const output : outputs) releaseLock(*output);
  return failed;
}

void discardOutputFile(OutputFile& output) {
  if (output.file != nullptr && !output.standardOutput) {
    std::fclose(output.file);
  }
  output.file = nullptr;
  if (!output.temporary.empty()) {
    const SignalHold hold;
    output.files->remove(output.temporary);
    dropPendingFile(output.temporary);
    output.temporary.clear();
  }
  releaseLock(output);
}

}  // namespace zolven
