// Report files on Windows: opened in binary mode, because the report stream
// writes its own CR LF and text mode would double the CR. Names arrive as
// UTF-8 and are opened as UTF-16, with no sharing denied. A file on a volume
// is written to a temporary file beside it and moved over it once complete.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "platform/link_target.h"
#include "platform/wide_name_windows.h"
#include "report/output_file.h"

namespace zolven {
namespace {

constexpr DWORD kAllSharing =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// How long a report that another program holds open (a caller reading the
// bulletin) is waited for before the run gives up, and how often it is tried.
constexpr ULONGLONG kReplaceWaitMillis = 2000;
constexpr DWORD kReplaceRetryMillis = 50;

// The temporary files not yet committed, for the console's control handler
// (Ctrl+C, Ctrl+Break, a closed window), which runs on a thread of its own.
// It can reach only static storage: each slot holds a copy of a path, made
// before the slot is filled and freed only after it is emptied.
constexpr size_t kPendingSlots = 4;
std::atomic<wchar_t*> pendingFiles[kPendingSlots];

BOOL WINAPI removePendingFiles(DWORD) {
  // Opened with delete sharing, a temporary file still open goes when the
  // process ends.
  for (std::atomic<wchar_t*>& slot : pendingFiles) {
    if (const wchar_t* const path = slot.load()) ::DeleteFileW(path);
  }
  return FALSE;  // the default handler ends the process
}

void addPendingFile(const std::wstring& path) {
  static const bool handled = ::SetConsoleCtrlHandler(removePendingFiles, TRUE);
  (void)handled;
  wchar_t* const copy = ::_wcsdup(path.c_str());
  for (std::atomic<wchar_t*>& slot : pendingFiles) {
    wchar_t* empty = nullptr;
    if (copy != nullptr && slot.compare_exchange_strong(empty, copy)) return;
  }
  std::free(copy);
}

void dropPendingFile(const std::wstring& path) {
  for (std::atomic<wchar_t*>& slot : pendingFiles) {
    wchar_t* const held = slot.load();
    if (held != nullptr && path == held) {
      slot.store(nullptr);
      std::free(held);
      return;
    }
  }
}

// A FILE* in binary mode over a handle; nullptr (the handle closed) if the
// runtime cannot take it.
std::FILE* streamOf(HANDLE handle) {
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                   _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    return nullptr;
  }
  std::FILE* const file = ::_fdopen(fd, "wb");
  if (file == nullptr) ::_close(fd);
  return file;
}

bool sameFile(HANDLE first, HANDLE second) {
  BY_HANDLE_FILE_INFORMATION a;
  BY_HANDLE_FILE_INFORMATION b;
  return ::GetFileType(second) == FILE_TYPE_DISK &&
         ::GetFileInformationByHandle(first, &a) &&
         ::GetFileInformationByHandle(second, &b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// Creates the temporary file of `target` in the same directory, named after
// the report and the process so that one left behind tells what it is.
HANDLE createTemporary(const std::string& target, std::string& temporary) {
  const std::string stem =
      target + ".zolven-" + std::to_string(::GetCurrentProcessId());
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary =
        stem + (attempt == 0 ? "" : "-" + std::to_string(attempt)) + ".tmp";
    std::wstring wide;
    if (!toWideName(temporary, wide)) break;
    const HANDLE handle =
        ::CreateFileW(wide.c_str(), GENERIC_WRITE, kAllSharing, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    if (::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  temporary.clear();
  return INVALID_HANDLE_VALUE;
}

std::wstring wideOf(const std::string& name) {
  std::wstring wide;
  toWideName(name, wide);
  return wide;
}

}  // namespace

bool openOutputFile(const std::string& name, OutputFile& output) {
  output = OutputFile{};
  std::wstring wide;
  if (!toWideName(name, wide)) return false;
  const HANDLE probe =
      ::CreateFileW(wide.c_str(), 0, kAllSharing, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  const bool exists = probe != INVALID_HANDLE_VALUE;
  if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  if (exists) {
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const bool disk = ::GetFileType(probe) == FILE_TYPE_DISK;
    BY_HANDLE_FILE_INFORMATION info;
    const bool directory = disk && ::GetFileInformationByHandle(probe, &info) &&
                           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    const bool ours = disk && out != nullptr && out != INVALID_HANDLE_VALUE &&
                      sameFile(probe, out);
    ::CloseHandle(probe);
    if (directory) return false;
    // Our own standard output: written where it writes.
    if (ours) {
      output = standardOutputFile();
      return true;
    }
    // A device (NUL, CON) or a pipe has no content to keep.
    const HANDLE handle =
        ::CreateFileW(wide.c_str(), GENERIC_WRITE, kAllSharing, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    if (!disk) {
      output.file = streamOf(handle);
      return output.file != nullptr;
    }
    // The old report may be written: it is only replaced, never truncated.
    ::CloseHandle(handle);
  }
  output.target = followLinks(name);
  const HANDLE handle = createTemporary(output.target, output.temporary);
  if (handle == INVALID_HANDLE_VALUE) return false;
  addPendingFile(wideOf(output.temporary));
  output.file = streamOf(handle);
  if (output.file == nullptr) {
    discardOutputFile(output);
    return false;
  }
  return true;
}

OutputFile standardOutputFile() {
  ::_setmode(::_fileno(stdout), _O_BINARY);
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
  if (!output.temporary.empty() && ::_commit(::_fileno(output.file)) != 0) {
    written = false;
  }
  if (std::fclose(output.file) != 0) written = false;
  output.file = nullptr;
  return written;
}

OutputFile* commitOutputFiles(std::initializer_list<OutputFile*> outputs) {
  for (OutputFile* const output : outputs) {
    if (output->temporary.empty()) continue;
    const std::wstring temporary = wideOf(output->temporary);
    const std::wstring target = wideOf(output->target);
    const ULONGLONG start = ::GetTickCount64();
    while (!::MoveFileExW(temporary.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      const DWORD error = ::GetLastError();
      const bool held = error == ERROR_SHARING_VIOLATION ||
                        error == ERROR_ACCESS_DENIED ||
                        error == ERROR_LOCK_VIOLATION;
      if (!held || ::GetTickCount64() - start >= kReplaceWaitMillis) {
        return output;
      }
      ::Sleep(kReplaceRetryMillis);
    }
    dropPendingFile(temporary);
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
    const std::wstring temporary = wideOf(output.temporary);
    ::DeleteFileW(temporary.c_str());
    dropPendingFile(temporary);
    output.temporary.clear();
  }
}

}  // namespace zolven
