// File identity on Windows: volume serial number and file index, which every
// name of a file (links, short names, other spellings) shares; only files on
// a volume have one, as only they can be overwritten.
#include <windows.h>

#include <climits>

#include "run/file_identity.h"
#include "platform/wide_name_windows.h"

namespace zolven {
namespace {

// The identity of an open handle; only a file on a volume has one.
std::optional<FileIdentity> identityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = ::GetFileType(handle) == FILE_TYPE_DISK &&
                     ::GetFileInformationByHandle(handle, &info) &&
                     (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if (!known) return std::nullopt;
  return FileIdentity{
      static_cast<uint64_t>(info.dwVolumeSerialNumber),
      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

std::optional<FileIdentity> fileIdentity(const std::string& name) {
  std::wstring wide;
  if (!toWideName(name, wide)) return std::nullopt;
  // No access asked for, only attributes: works even on a file that another
  // program holds open without sharing. A directory does not open.
  const HANDLE handle = ::CreateFileW(
      wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileIdentity> identity = identityOf(handle);
  ::CloseHandle(handle);
  return identity;
}

std::optional<FileIdentity> standardInputIdentity() {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return std::nullopt;
  return identityOf(input);
}

}  // namespace zolven
