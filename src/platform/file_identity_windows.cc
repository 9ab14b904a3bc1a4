// File identity on Windows: volume serial number and file index, which every
// name of a file (links, short names, other spellings) shares; only files on
// a volume have one, as only they can be overwritten.
#include <windows.h>

#include <climits>
#include <cstring>
#include <vector>

#include "platform/file_identity.h"
#include "platform/link_target.h"
#include "platform/wide_name_windows.h"

namespace zolven {
namespace {

// The identity of an open handle to a file on a volume; a directory only
// when `directory` asks for one.
std::optional<FileIdentity> identityOf(HANDLE handle, bool directory) {
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(handle) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandle(handle, &info) ||
      ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != directory) {
    return std::nullopt;
  }
  return FileIdentity{
      static_cast<uint64_t>(info.dwVolumeSerialNumber),
      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// No access asked for, only attributes: works even on a file that another
// program holds open without sharing. A directory opens only with
// `directory`.
std::optional<FileIdentity> identityOfName(const std::string& name,
                                           bool directory) {
  std::wstring wide;
  if (!toWideName(name, wide)) return std::nullopt;
  const HANDLE handle = ::CreateFileW(
      wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING,
      directory ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileIdentity> identity = identityOf(handle, directory);
  ::CloseHandle(handle);
  return identity;
}

// The identity of a standard stream's file. Under Wine a stream that the
// Linux shell sent to a file is a file on a volume whose full information
// and name cannot be read (GetFileInformationByHandle and
// GetFinalPathNameByHandleW fail); its file number can be, its volume
// serial number is 0.
std::optional<FileIdentity> streamIdentity(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
      ::GetFileType(handle) != FILE_TYPE_DISK) {
    return std::nullopt;
  }
  if (const std::optional<FileIdentity> identity = identityOf(handle, false)) {
    return identity;
  }
  FILE_STANDARD_INFO standard;
  FILE_ID_INFO id;
  if (!::GetFileInformationByHandleEx(handle, FileStandardInfo, &standard,
                                      sizeof standard) ||
      standard.Directory ||
      !::GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    return std::nullopt;
  }
  // The low half of the 128-bit number is the file index of the volumes
  // that have one.
  uint64_t file = 0;
  std::memcpy(&file, id.FileId.Identifier, sizeof file);
  return FileIdentity{id.VolumeSerialNumber, file, id.VolumeSerialNumber != 0};
}

// The full path name of `name` as the system resolves it: relative to the
// current directory, "." and ".." taken out, and the trailing dots and
// blanks of its parts dropped; empty if it has none.
std::wstring fullPathOf(const std::string& name) {
  std::wstring wide;
  if (!toWideName(name, wide) || wide.empty()) return {};
  std::vector<wchar_t> full(32768);
  const DWORD length = ::GetFullPathNameW(
      wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return {};
  return std::wstring(full.data(), length);
}

// The directory part of a full path, with its separator.
size_t directoryLength(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? 0 : separator + 1;
}

}  // namespace

std::optional<FileIdentity> fileIdentity(const std::string& name) {
  // A device or a pipe is not opened to be told apart: a pipe's one
  // connection is the reading's. No report file can be one.
  if (isDeviceName(name)) return std::nullopt;
  return identityOfName(name, false);
}

std::optional<FileIdentity> standardOutputIdentity() {
  return streamIdentity(STD_OUTPUT_HANDLE);
}

std::optional<FileIdentity> standardInputIdentity() {
  return streamIdentity(STD_INPUT_HANDLE);
}

bool namesStandardOutput(const std::string& name) {
  const std::optional<FileIdentity> out = standardOutputIdentity();
  return out && out->volumeKnown && fileIdentity(name) == out;
}

bool fileExists(const std::string& name) {
  // A pipe is not opened to be looked at: that would take the connection
  // its reading waits for.
  if (isDeviceName(name)) return true;
  std::wstring wide;
  if (!toWideName(name, wide)) return false;
  if (::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return true;
  }
  const DWORD error = ::GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND &&
         error != ERROR_INVALID_NAME;
}

bool sameDirectoryEntry(const std::string& first, const std::string& second) {
  // A device or a pipe has no directory entry, and is not opened here.
  if (isDeviceName(first) || isDeviceName(second)) return false;
  const std::wstring a = fullPathOf(followLinks(first));
  const std::wstring b = fullPathOf(followLinks(second));
  const size_t aDirectory = directoryLength(a);
  const size_t bDirectory = directoryLength(b);
  const size_t aLength = a.size() - aDirectory;
  const size_t bLength = b.size() - bDirectory;
  if (aDirectory == 0 || bDirectory == 0 || aLength > INT_MAX ||
      bLength > INT_MAX) {
    return false;
  }
  // Names on a Windows volume match in either case.
  if (::CompareStringOrdinal(a.data() + aDirectory, static_cast<int>(aLength),
                             b.data() + bDirectory, static_cast<int>(bLength),
                             TRUE) != CSTR_EQUAL) {
    return false;
  }
  const std::optional<FileIdentity> aFolder =
      identityOfName(toUtf8Name(a.substr(0, aDirectory)), true);
  return aFolder &&
         aFolder == identityOfName(toUtf8Name(b.substr(0, bDirectory)), true);
}

// A link in the entry's place is rare on Windows: compared as names are.
bool isDirectoryEntryOf(const std::string& entry, const std::string& name) {
  return sameDirectoryEntry(entry, name);
}

}  // namespace zolven
