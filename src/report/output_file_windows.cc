// Report files on Windows: opened in binary mode, because the report stream
// writes its own CR LF and text mode would double the CR. Names arrive as
// UTF-8 and are opened as UTF-16, with no sharing denied. A file on a volume
// is written to a temporary file beside it and moved over it once complete.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/link_target.h"
#include "platform/wide_name_windows.h"
#include "report/output_file.h"
#include "report/output_file_platform.h"

namespace zolven {
namespace {

constexpr DWORD kAllSharing =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// How long a report that another program holds open (a caller reading the
// bulletin) is waited for before the run gives up, and how often it is tried.
constexpr ULONGLONG kReplaceWaitMillis = 2000;
constexpr DWORD kReplaceRetryMillis = 50;

BOOL WINAPI removePendingFilesAndEnd(DWORD) {
  removePendingFiles();
  return FALSE;  // the default handler ends the process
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

// Creates the temporary file of `target` in the same directory.
HANDLE createTemporary(const std::string& target, std::string& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = temporaryName(target, ::GetCurrentProcessId(), attempt);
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
  if (name.empty()) return false;  // names no file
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
  addPendingFile(output.temporary);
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

// Ctrl+C, Ctrl+Break and a closed console call the handler on a thread of
// its own, while the run goes on.
void catchEndingSignals() {
  ::SetConsoleCtrlHandler(removePendingFilesAndEnd, TRUE);
}

void holdEndingSignals(bool) {}

void removeFile(const char* path) {
  // A temporary file, opened with delete sharing, goes even while open: at
  // the latest when the process ends.
  const std::wstring wide = wideOf(path);
  ::DeleteFileW(wide.c_str());
}

bool syncToDisk(std::FILE* file) { return ::_commit(::_fileno(file)) == 0; }

bool replaceFile(const std::string& temporary, const std::string& target) {
  const std::wstring from = wideOf(temporary);
  const std::wstring to = wideOf(target);
  const ULONGLONG start = ::GetTickCount64();
  while (!::MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = ::GetLastError();
    const bool held = error == ERROR_SHARING_VIOLATION ||
                      error == ERROR_ACCESS_DENIED ||
                      error == ERROR_LOCK_VIOLATION;
    if (!held || ::GetTickCount64() - start >= kReplaceWaitMillis) return false;
    ::Sleep(kReplaceRetryMillis);
  }
  return true;
}

}  // namespace zolven
