// The first bytes of a regular file on Windows: CreateFileW with every kind
// of sharing allowed, so a board holding the file open is not disturbed,
// and ReadFile. Names arrive as UTF-8 and are opened as UTF-16.
#include <windows.h>

#include <algorithm>

#include "platform/file_head.h"
#include "platform/wide_name_windows.h"

namespace zolven {

std::optional<std::string> regularFileHead(const std::string& name,
                                           size_t limit) {
  std::wstring wide;
  if (!toWideName(name, wide)) return std::nullopt;
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open at all.
  const HANDLE handle =
      ::CreateFileW(wide.c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  // Pipes and character devices are no regular files.
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    return std::nullopt;
  }
  std::string head(limit, '\0');
  size_t have = 0;
  while (have < limit) {
    DWORD got = 0;
    const size_t wanted = std::min<size_t>(limit - have, MAXDWORD);
    if (!::ReadFile(handle, head.data() + have, static_cast<DWORD>(wanted),
                    &got, nullptr)) {
      ::CloseHandle(handle);
      return std::nullopt;
    }
    if (got == 0) break;
    have += got;
  }
  ::CloseHandle(handle);
  head.resize(have);
  return head;
}

}  // namespace zolven
