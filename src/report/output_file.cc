// Report files on every platform: closing, committing and discarding a
// temporary file, and the pending files that an ending signal removes.
#include "report/output_file.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/link_target.h"
#include "report/output_file_platform.h"

namespace zolven {
namespace {

// The temporary files not yet committed. A signal handler can reach only
// static storage, so this is the program's one mutable global: each slot
// holds a copy of a path, made before the slot is filled and freed only
// after it is emptied.
constexpr size_t kPendingSlots = 4;
std::atomic<char*> pendingFiles[kPendingSlots];
static_assert(std::atomic<char*>::is_always_lock_free);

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

}  // namespace

std::string temporaryName(const std::string& target, unsigned long process,
                          int attempt) {
  // A long name is shortened so that the suffix does not make it too long.
  const std::string directory = directoryPart(target);
  return directory + target.substr(directory.size(), 200) + ".zolven-" +
         std::to_string(process) +
         (attempt == 0 ? "" : "-" + std::to_string(attempt)) + ".tmp";
}

void addPendingFile(const std::string& path) {
  static const bool caught = (catchEndingSignals(), true);
  (void)caught;
  char* const copy = static_cast<char*>(std::malloc(path.size() + 1));
  if (copy == nullptr) return;
  std::memcpy(copy, path.c_str(), path.size() + 1);
  for (std::atomic<char*>& slot : pendingFiles) {
    char* empty = nullptr;
    if (slot.compare_exchange_strong(empty, copy)) return;
  }
  std::free(copy);
}

void removePendingFiles() {
  for (std::atomic<char*>& slot : pendingFiles) {
    if (const char* const path = slot.load()) removeFile(path);
  }
}

bool closeOutputFile(OutputFile& output) {
  if (output.file == nullptr) return false;
  bool written = std::fflush(output.file) == 0 && std::ferror(output.file) == 0;
  if (output.standardOutput) {
    output.file = nullptr;
    return written;
  }
  if (!output.temporary.empty() && !syncToDisk(output.file)) written = false;
  if (std::fclose(output.file) != 0) written = false;
  output.file = nullptr;
  return written;
}

OutputFile* commitOutputFiles(std::initializer_list<OutputFile*> outputs) {
  OutputFile* failed = nullptr;
  holdEndingSignals(true);
  for (OutputFile* const output : outputs) {
    if (output->temporary.empty()) continue;
    if (!replaceFile(output->temporary, output->target)) {
      failed = output;
      break;
    }
    dropPendingFile(output->temporary);
    output->temporary.clear();
  }
  holdEndingSignals(false);
  return failed;
}

void discardOutputFile(OutputFile& output) {
  if (output.file != nullptr && !output.standardOutput) {
    std::fclose(output.file);
  }
  output.file = nullptr;
  if (!output.temporary.empty()) {
    removeFile(output.temporary.c_str());
    dropPendingFile(output.temporary);
    output.temporary.clear();
  }
}

}  // namespace zolven
