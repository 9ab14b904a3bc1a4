// Report files on Windows: opened in binary mode, because the report stream
// writes its own CR LF and text mode would double the CR. Names arrive as
// UTF-8 and are opened as UTF-16, with no sharing denied. A file on a volume
// is written to a temporary file beside it and moved over it once complete.
#define _CRT_RAND_S
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/ending_signals.h"
#include "platform/file_identity.h"
#include "platform/link_target.h"
#include "platform/report_files.h"
#include "platform/wide_name_windows.h"

namespace zolven {
namespace {

constexpr DWORD kAllSharing =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// How long a report that another program holds open (a caller reading the
// bulletin) is waited for before the run gives up, and how often it is
// tried; and after how long a wait for another run's lock is shown.
constexpr ULONGLONG kHeldWaitMillis = 2000;
constexpr DWORD kRetryMillis = 50;
constexpr ULONGLONG kLockNoticeMillis = 1000;
// How often in a row a lock file's name may be taken but lead to no file
// before it is judged a link that leads nowhere.
constexpr int kMostVanished = 10;

// A FILE* in binary mode over a handle; nullptr (the handle closed) if the
// runtime cannot take it.
std::FILE* streamOf(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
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

std::wstring wideOf(const std::string& name) {
  std::wstring wide;
  toWideName(name, wide);
  return wide;
}

// True for the errors of a file that another program holds open.
bool heldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// True if `handle`, opened under the lock file's name `wide`, is a lock
// file: an empty regular file, writable, of that one name, and no link. Wine
// follows a Unix symbolic link even with FILE_FLAG_OPEN_REPARSE_POINT, so
// the path the file is found under must be the name's own.
bool isLockFile(HANDLE handle, const std::wstring& wide) {
  FILE_ATTRIBUTE_TAG_INFO tag;
  BY_HANDLE_FILE_INFORMATION info;
  LARGE_INTEGER size;
  constexpr DWORD kNoLockFile = FILE_ATTRIBUTE_DIRECTORY |
                                FILE_ATTRIBUTE_REPARSE_POINT |
                                FILE_ATTRIBUTE_READONLY;
  if (::GetFileType(handle) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag,
                                      sizeof tag) ||
      (tag.FileAttributes & kNoLockFile) != 0 ||
      !::GetFileInformationByHandle(handle, &info) ||
      info.nNumberOfLinks != 1 || !::GetFileSizeEx(handle, &size) ||
      size.QuadPart != 0) {
    return false;
  }
  std::wstring found(32768, L'\0');
  const DWORD foundLength = ::GetFinalPathNameByHandleW(
      handle, found.data(), static_cast<DWORD>(found.size()), 0);
  std::wstring full(32768, L'\0');
  wchar_t* last = nullptr;
  const DWORD fullLength = ::GetFullPathNameW(
      wide.c_str(), static_cast<DWORD>(full.size()), full.data(), &last);
  // Where the system gives no final path, its own links are all there is,
  // and the flag has opened those as they are.
  if (foundLength == 0 || foundLength >= found.size()) return true;
  if (fullLength == 0 || fullLength >= full.size() || last == nullptr) {
    return false;
  }
  // The directory is the one the report's links lead to, so its final path
  // with the name's last part is where a lock file of that name is.
  const std::wstring name(last);
  full.resize(static_cast<size_t>(last - full.data()));
  const HANDLE directory =
      ::CreateFileW(full.c_str(), 0, kAllSharing, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (directory == INVALID_HANDLE_VALUE) return false;
  std::wstring expected(32768, L'\0');
  const DWORD expectedLength = ::GetFinalPathNameByHandleW(
      directory, expected.data(), static_cast<DWORD>(expected.size()), 0);
  ::CloseHandle(directory);
  if (expectedLength == 0 || expectedLength >= expected.size()) return false;
  expected.resize(expectedLength);
  if (!expected.ends_with(L'\\')) expected += L'\\';
  expected += name;
  return ::CompareStringOrdinal(
             found.data(), static_cast<int>(foundLength), expected.data(),
             static_cast<int>(expected.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

const size_t kLongestPath = 32767;

NamedFile ReportFileSystem::inspect(const std::string& name) {
  NamedFile named;
  std::wstring wide;
  if (!toWideName(name, wide)) return named;
  const HANDLE probe =
      ::CreateFileW(wide.c_str(), 0, kAllSharing, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) {
      named.kind = NamedKind::Missing;
      named.target = linkTarget(name);
    }
    return named;
  }
  const bool disk = ::GetFileType(probe) == FILE_TYPE_DISK;
  BY_HANDLE_FILE_INFORMATION info;
  const bool directory = disk && ::GetFileInformationByHandle(probe, &info) &&
                         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  const bool ours = disk && namesStandardOutput(name);
  ::CloseHandle(probe);
  if (directory) {
    named.kind = NamedKind::Unusable;
  } else if (ours) {
    named.kind = NamedKind::StandardOutput;
  } else if (!disk) {
    // A device (NUL, CON) or a pipe.
    named.kind = NamedKind::Stream;
  } else {
    named.kind = NamedKind::Regular;
    named.target = linkTarget(name);
  }
  return named;
}

bool ReportFileSystem::mayWrite(const std::string& path) {
  const std::wstring wide = wideOf(path);
  const ULONGLONG start = ::GetTickCount64();
  for (;;) {
    const HANDLE handle =
        ::CreateFileW(wide.c_str(), GENERIC_WRITE, kAllSharing, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      ::CloseHandle(handle);
      return true;
    }
    // A reader that denies writing is waited for as at the replace.
    if (!heldByAnother(::GetLastError()) ||
        ::GetTickCount64() - start >= kHeldWaitMillis) {
      return false;
    }
    ::Sleep(kRetryMillis);
  }
}

std::FILE* ReportFileSystem::openDirectly(const std::string& name) {
  const std::wstring wide = wideOf(name);
  return streamOf(::CreateFileW(wide.c_str(), GENERIC_WRITE, kAllSharing,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
}

std::FILE* ReportFileSystem::createNew(const std::string& path, bool& taken) {
  taken = false;
  std::wstring wide;
  if (!toWideName(path, wide)) return nullptr;
  const HANDLE handle =
      ::CreateFileW(wide.c_str(), GENERIC_WRITE, kAllSharing, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    return nullptr;
  }
  return streamOf(handle);
}

// A new file gets the directory's inherited permissions, as any new file.
bool ReportFileSystem::takeOverPermissions(std::FILE*, const NamedFile&) {
  return true;
}

bool ReportFileSystem::syncToDisk(std::FILE* file) {
  return ::_commit(::_fileno(file)) == 0;
}

bool ReportFileSystem::replace(const std::string& from, const std::string& to) {
  const std::wstring source = wideOf(from);
  const std::wstring destination = wideOf(to);
  const ULONGLONG start = ::GetTickCount64();
  while (!::MoveFileExW(source.c_str(), destination.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = ::GetLastError();
    const bool held = heldByAnother(error) || error == ERROR_ACCESS_DENIED;
    if (!held || ::GetTickCount64() - start >= kHeldWaitMillis) return false;
    ::Sleep(kRetryMillis);
  }
  return true;
}

// Windows has no exchange of two names in one step.
Exchanged ReportFileSystem::exchange(const std::string&, const std::string&) {
  return Exchanged::Unsupported;
}

// Windows opens no directory handles for the report files.
OpenedDirectories::~OpenedDirectories() = default;

LinkMade ReportFileSystem::hardLink(const std::string& path,
                                    const std::string& aside) {
  if (::CreateHardLinkW(wideOf(aside).c_str(), wideOf(path).c_str(), nullptr)) {
    return LinkMade::Done;
  }
  const DWORD error = ::GetLastError();
  if (error == ERROR_FILE_NOT_FOUND) return LinkMade::Missing;
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
    return LinkMade::Taken;
  }
  return LinkMade::Unsupported;
}

KeptAside ReportFileSystem::keepAside(const std::string& path,
                                      const std::string& aside, bool& taken) {
  taken = false;
  const std::wstring existing = wideOf(path);
  const std::wstring second = wideOf(aside);
  // A file that another program holds without delete sharing can be
  // neither replaced nor, once it has a second name, rid of that name
  // again: it is waited for as at the replace, and else not kept.
  const ULONGLONG start = ::GetTickCount64();
  for (;;) {
    const HANDLE probe =
        ::CreateFileW(existing.c_str(), DELETE, kAllSharing, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
      ::CloseHandle(probe);
      break;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return KeptAside::Missing;
    if (!heldByAnother(error)) break;
    if (::GetTickCount64() - start >= kHeldWaitMillis) return KeptAside::Failed;
    ::Sleep(kRetryMillis);
  }
  if (::CreateHardLinkW(second.c_str(), existing.c_str(), nullptr)) {
    return KeptAside::Linked;
  }
  DWORD error = ::GetLastError();
  if (error == ERROR_FILE_NOT_FOUND) return KeptAside::Missing;
  if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
    // A volume without hard links (FAT): the old file moves aside.
    if (::MoveFileExW(existing.c_str(), second.c_str(),
                      MOVEFILE_WRITE_THROUGH)) {
      return KeptAside::Moved;
    }
    error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return KeptAside::Missing;
  }
  taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
  return KeptAside::Failed;
}

bool ReportFileSystem::holdsRegularFile(const std::string& path) {
  // Wine may answer success for a rename that the Unix system refused.
  return inspect(path).kind == NamedKind::Regular;
}

bool ReportFileSystem::remove(const std::string& path) {
  std::wstring wide;
  if (!toWideName(path, wide)) return false;
  if (!::DeleteFileW(wide.c_str())) {
    return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  }
  // Wine removes the file only as its handle closes, and answers success
  // even where the Unix system then refuses (another user's file in a
  // sticky directory): a name still found is still there. One that a
  // program holds open goes when it closes, and is found no more meanwhile.
  return ::GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES;
}

void ReportFileSystem::removeAtSignal(const char* path) { removeFileNow(path); }

LockTaken ReportFileSystem::lock(const std::string& path,
                                 void (*waiting)(void*), void* context,
                                 FileLock& lock) {
  lock = kNoLock;
  std::wstring wide;
  if (!toWideName(path, wide)) return LockTaken::NoLocks;
  const ULONGLONG start = ::GetTickCount64();
  bool shown = false;
  int vanished = 0;  // how often in a row the name was taken but not found
  for (;;) {
    // Shared with no one, the open file is the lock; marked for deletion,
    // the system removes it when the handle goes, however the process ends.
    // A new file is made only where no name is, a link's included; the
    // flag opens a link itself, where the system has links of its own.
    constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE | DELETE;
    constexpr DWORD kFlags =
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE handle = ::CreateFileW(wide.c_str(), kAccess, 0, nullptr, CREATE_NEW,
                                  kFlags, nullptr);
    DWORD error = ::GetLastError();
    const bool made = handle != INVALID_HANDLE_VALUE;
    const bool taken =
        error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    if (!made && taken) {
      handle = ::CreateFileW(wide.c_str(), kAccess, 0, nullptr, OPEN_EXISTING,
                             kFlags, nullptr);
      error = ::GetLastError();
    }
    if (handle != INVALID_HANDLE_VALUE) {
      // A file of that name that is no lock file of ours is left alone.
      if (!made && !isLockFile(handle, wide)) {
        ::CloseHandle(handle);
        return LockTaken::InTheWay;
      }
      FILE_DISPOSITION_INFO deletion{TRUE};
      if (!::SetFileInformationByHandle(handle, FileDispositionInfo, &deletion,
                                        sizeof deletion)) {
        ::CloseHandle(handle);
        return LockTaken::NoLocks;
      }
      lock = reinterpret_cast<FileLock>(handle);
      return LockTaken::Held;
    }
    // A lock file being deleted answers "access denied" until its last
    // handle goes, which takes a moment, and one just removed is taken but
    // not found, once or twice in a row; for longer either is in the way of
    // the lock: a file that may not be written, a link that leads nowhere.
    // A name whose attributes show a directory or a read-only file, or that
    // answers none for another reason (another user's FIFO, under Wine), is
    // in the way at once.
    vanished = error == ERROR_FILE_NOT_FOUND ? vanished + 1 : 0;
    bool passing = false;
    if (error == ERROR_ACCESS_DENIED) {
      // A file being deleted, or gone meanwhile, answers no attributes.
      const DWORD attributes = ::GetFileAttributesW(wide.c_str());
      const DWORD attributesError = ::GetLastError();
      const bool inTheWay = attributes == INVALID_FILE_ATTRIBUTES
                                ? attributesError != ERROR_ACCESS_DENIED &&
                                      attributesError != ERROR_FILE_NOT_FOUND
                                : (attributes & (FILE_ATTRIBUTE_DIRECTORY |
                                                 FILE_ATTRIBUTE_READONLY)) != 0;
      passing = !inTheWay && ::GetTickCount64() - start < kHeldWaitMillis;
    } else if (error == ERROR_FILE_NOT_FOUND) {
      passing = vanished < kMostVanished;
    }
    if (!heldByAnother(error) && !passing) {
      return taken || ::GetFileAttributesW(wide.c_str()) !=
                          INVALID_FILE_ATTRIBUTES
                 ? LockTaken::InTheWay
                 : LockTaken::NoLocks;
    }
    if (!shown && ::GetTickCount64() - start >= kLockNoticeMillis) {
      waiting(context);
      shown = true;
    }
    // A run that waits ends at once when told to.
    releaseEndingSignals();
    ::Sleep(kRetryMillis);
    holdEndingSignals();
  }
}

bool ReportFileSystem::unlock(FileLock lock, const std::string&) {
  // Marked for deletion when it was taken, the file goes with its handle.
  ::CloseHandle(reinterpret_cast<HANDLE>(lock));
  return true;
}

uint64_t ReportFileSystem::randomNumber() {
  unsigned int high = 0;
  unsigned int low = 0;
  if (::rand_s(&high) == 0 && ::rand_s(&low) == 0) {
    return static_cast<uint64_t>(high) << 32 | low;
  }
  // No source of randomness: the clock at its finest. The name may then be
  // guessed, but the file is still created only where no file is.
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return static_cast<uint64_t>(now.QuadPart) * 0x9e3779b97f4a7c15u;
}

unsigned long ReportFileSystem::processId() { return ::GetCurrentProcessId(); }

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

std::FILE* binaryStandardOutput() {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  return stdout;
}

void removeFileNow(const char* path) {
  // Converted on the stack: the console handler's thread may call this
  // while the main thread holds the heap's lock. A temporary file, opened
  // with delete sharing, goes even while open: at the latest when the
  // process ends.
  wchar_t wide[32768];
  const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path,
                                           -1, wide, 32768);
  if (length > 0) ::DeleteFileW(wide);
}

}  // namespace zolven
