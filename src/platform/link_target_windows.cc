// Link targets on Windows: the final path of an existing file, which the
// system gives with every link and junction resolved.
#include <windows.h>

#include <vector>

#include "platform/link_target.h"
#include "platform/wide_name_windows.h"

namespace zolven {

std::string directoryPart(const std::string& path) {
  const size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? std::string()
                                        : path.substr(0, separator + 1);
}

std::string followLinks(const std::string& name) {
  std::wstring wide;
  if (!toWideName(name, wide)) return name;
  const HANDLE handle = ::CreateFileW(
      wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return name;
  std::vector<wchar_t> final(32768);
  const DWORD length = ::GetFinalPathNameByHandleW(
      handle, final.data(), static_cast<DWORD>(final.size()), 0);
  ::CloseHandle(handle);
  if (length == 0 || length >= final.size()) return name;
  return toUtf8Name(std::wstring(final.data(), length));
}

}  // namespace zolven
