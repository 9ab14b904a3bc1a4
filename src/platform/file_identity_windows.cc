// File identity on Windows: volume serial number and file index, which every
// name of a file (links, short names, other spellings) shares; only files on
// a volume have one, as only they can be overwritten.
#include <windows.h>

#include <climits>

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

}  // namespace

std::optional<FileIdentity> fileIdentity(const std::string& name) {
  return identityOfName(name, false);
}

std::optional<FileIdentity> standardOutputIdentity() {
  const HANDLE handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return std::nullopt;
  return identityOf(handle, false);
}

std::optional<FileIdentity> standardInputIdentity() {
  const HANDLE handle = ::GetStdHandle(STD_INPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return std::nullopt;
  return identityOf(handle, false);
}

bool namesStandardOutput(const std::string& name) {
  const std::optional<FileIdentity> out = standardOutputIdentity();
  return out && fileIdentity(name) == out;
}

bool fileExists(const std::string& name) {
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
  const std::string a = followLinks(first);
  const std::string b = followLinks(second);
  const std::string aDirectory = directoryPart(a);
  const std::string bDirectory = directoryPart(b);
  std::wstring aName;
  std::wstring bName;
  if (!toWideName(a.substr(aDirectory.size()), aName) ||
      !toWideName(b.substr(bDirectory.size()), bName) ||
      aName.size() > INT_MAX || bName.size() > INT_MAX) {
    return false;
  }
  // Names on a Windows volume match in either case.
  if (::CompareStringOrdinal(aName.data(), static_cast<int>(aName.size()),
                             bName.data(), static_cast<int>(bName.size()),
                             TRUE) != CSTR_EQUAL) {
    return false;
  }
  const std::optional<FileIdentity> aFolder =
      identityOfName(aDirectory.empty() ? "." : aDirectory, true);
  return aFolder &&
         aFolder == identityOfName(bDirectory.empty() ? "." : bDirectory, true);
}

}  // namespace zolven
