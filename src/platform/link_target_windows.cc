// Link targets on Windows: the final path of an existing file, which the
// system gives with every link and junction resolved; a symbolic link that
// leads to no file is read one link at a time, as the system follows it.
#include <windows.h>
#include <winioctl.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/link_target.h"
#include "platform/wide_name_windows.h"

namespace zolven {
namespace {

constexpr int kMostLinks = 63;  // as the system's own limit
constexpr DWORD kAllSharing =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The reparse data of a symbolic link: its tag, then from byte 8 the
// offsets and lengths (in bytes) of the substitute and the print name within
// the path buffer, the flags, and from byte 20 the path buffer.
constexpr DWORD kSymbolicLinkTag = 0xA000000C;  // IO_REPARSE_TAG_SYMLINK
constexpr ULONG kRelativeLink = 1;              // SYMLINK_FLAG_RELATIVE
constexpr size_t kPathBufferAt = 20;

// The final path of an existing file, every link on the way resolved; false
// if nothing can be opened under the name.
bool finalPathOf(const std::wstring& name, std::string& path) {
  const HANDLE handle =
      ::CreateFileW(name.c_str(), 0, kAllSharing, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::vector<wchar_t> final(32768);
  const DWORD length = ::GetFinalPathNameByHandleW(
      handle, final.data(), static_cast<DWORD>(final.size()), 0);
  ::CloseHandle(handle);
  if (length == 0 || length >= final.size()) return false;
  path = toUtf8Name(std::wstring(final.data(), length));
  return !path.empty();
}

template <typename Field>
Field fieldAt(const std::vector<unsigned char>& data, size_t at) {
  Field field;
  std::memcpy(&field, data.data() + at, sizeof field);
  return field;
}

// The target of a symbolic link from its reparse data, `got` bytes of
// `data`; false if they are no symbolic link's.
bool symbolicLinkTarget(const std::vector<unsigned char>& data, size_t got,
                        std::wstring& target, bool& relative) {
  if (got < kPathBufferAt || got > data.size() ||
      fieldAt<DWORD>(data, 0) != kSymbolicLinkTag) {
    return false;
  }
  const size_t offset = fieldAt<uint16_t>(data, 8);
  const size_t length = fieldAt<uint16_t>(data, 10);
  if (length == 0 || length % sizeof(wchar_t) != 0 ||
      offset + length > got - kPathBufferAt) {
    return false;
  }
  target.resize(length / sizeof(wchar_t));
  std::memcpy(target.data(), data.data() + kPathBufferAt + offset, length);
  relative = (fieldAt<ULONG>(data, 16) & kRelativeLink) != 0;
  // An absolute target is stored as an NT path: "\??\C:\..." or
  // "\??\UNC\server\share\...".
  if (!relative && target.starts_with(L"\\??\\UNC\\")) {
    target.replace(0, 8, L"\\\\");
  } else if (!relative && target.starts_with(L"\\??\\")) {
    target.erase(0, 4);
  }
  return true;
}

// Where the symbolic link `name` itself points: its target as stored and
// whether that is relative to the link's directory. False if the name is no
// symbolic link or cannot be read.
bool readLink(const std::wstring& name, std::wstring& target, bool& relative) {
  const HANDLE handle = ::CreateFileW(
      name.c_str(), 0, kAllSharing, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::vector<unsigned char> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD got = 0;
  const bool read =
      ::DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0,
                        data.data(), static_cast<DWORD>(data.size()), &got,
                        nullptr) != 0;
  ::CloseHandle(handle);
  return read && symbolicLinkTarget(data, got, target, relative);
}

}  // namespace

std::string directoryPart(const std::string& path) {
  const size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? std::string()
                                        : path.substr(0, separator + 1);
}

std::string followLinks(const std::string& name) {
  if (isDeviceName(name)) return name;  // no link, and not to be opened
  std::string path = name;
  for (int links = 0; links < kMostLinks; ++links) {
    std::wstring wide;
    if (!toWideName(path, wide)) break;
    std::string final;
    if (finalPathOf(wide, final)) return final;
    std::wstring target;
    bool relative = false;
    if (!readLink(wide, target, relative)) break;  // a name still free
    const std::string link = toUtf8Name(target);
    if (link.empty()) break;
    path = relative ? directoryPart(path) + link : link;
  }
  return path;
}

}  // namespace zolven
