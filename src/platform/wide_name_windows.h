// File names on Windows: the program carries them as UTF-8 and the system
// gives and takes them as UTF-16. Both conversions, for the program entry and
// the Windows halves of the platform layer.
#pragma once

#include <windows.h>

#include <climits>
#include <string>

namespace zolven {

/// The UTF-16 form of a UTF-8 name; false if the name is no valid UTF-8.
inline bool toWideName(const std::string& name, std::wstring& wide) {
  wide.clear();
  if (name.empty()) return true;
  if (name.size() > static_cast<size_t>(INT_MAX)) return false;
  const int size = static_cast<int>(name.size());
  const int count = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS,
                                          name.data(), size, nullptr, 0);
  if (count <= 0) return false;
  wide.resize(static_cast<size_t>(count));
  return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), size,
                               wide.data(), count) == count;
}

/// The UTF-8 form of a UTF-16 name. A lone surrogate, which no UTF-8 can
/// carry, becomes U+FFFD, so such a name fails to open rather than naming
/// another file.
inline std::string toUtf8Name(const std::wstring& wide) {
  if (wide.empty() || wide.size() > static_cast<size_t>(INT_MAX)) return {};
  const int size = static_cast<int>(wide.size());
  const int count = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size,
                                          nullptr, 0, nullptr, nullptr);
  if (count <= 0) return {};
  std::string bytes(static_cast<size_t>(count), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, bytes.data(), count,
                        nullptr, nullptr);
  return bytes;
}

/// True for a name in the device namespace ("\\.\pipe\BOARD",
/// "//./COM1"): a device or a pipe, which opening to look at would take or
/// disturb (a pipe's one connection is its reader's).
inline bool isDeviceName(const std::string& name) {
  return name.size() >= 4 && (name[0] == '\\' || name[0] == '/') &&
         (name[1] == '\\' || name[1] == '/') && name[2] == '.' &&
         (name[3] == '\\' || name[3] == '/');
}

}  // namespace zolven
