// What the Windows tests under Wine share: their checks, reading a file
// whole, the handles of a child's standard streams, the program's path and
// a working directory of their own.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zolven::windows_test {

/// The checks of one test program; each prints a line as it is made.
struct Checks {
  int passed = 0;
  int failed = 0;

  /// Prints the check; `detail` only when it failed.
  bool expect(bool holds, const char* test, const std::string& what,
              const std::string& detail = "") {
    std::printf("%s %s: %s\n", holds ? "[PASS]" : "[FAIL]", test, what.c_str());
    if (!holds && !detail.empty()) std::printf("%s\n", detail.c_str());
    std::fflush(stdout);
    ++(holds ? passed : failed);
    return holds;
  }

  /// The closing line, and the exit status: 1 if any check failed.
  int finish() const {
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
  }
};

/// The file's bytes, read while others may read and write it; empty if it
/// cannot be opened.
inline std::string readWhole(const std::wstring& name) {
  const HANDLE file = ::CreateFileW(
      name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "";
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) {
    bytes.append(chunk, got);
  }
  ::CloseHandle(file);
  return bytes;
}

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

/// An inheritable handle for a child's standard stream.
inline HANDLE inheritableFile(const wchar_t* name, DWORD access,
                              DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return ::CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

/// The full path of zolven.exe from the one argument, or empty after a
/// message on standard error.
inline std::wstring programPath(int argc, wchar_t** argv, const char* test) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PATH\\zolven.exe\n", test);
    return L"";
  }
  std::vector<wchar_t> full(32768);
  if (::GetFullPathNameW(argv[1], static_cast<DWORD>(full.size()), full.data(),
                         nullptr) == 0) {
    std::fprintf(stderr, "%s: bad program path\n", test);
    return L"";
  }
  return full.data();
}

/// Makes a fresh directory below the current one, named after `prefix` and
/// the process, and enters it; empty after a message if it cannot. Wine
/// gives out process ids again: a name taken is passed over.
inline std::wstring enterWorkingDirectory(const std::wstring& prefix,
                                          const char* test) {
  for (int k = 0; k < 100; ++k) {
    const std::wstring name = prefix +
                              std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(k);
    if (::CreateDirectoryW(name.c_str(), nullptr)) {
      if (::SetCurrentDirectoryW(name.c_str())) return name;
      break;
    }
  }
  std::fprintf(stderr, "%s: cannot make a working directory\n", test);
  return L"";
}

/// Leaves the working directory and removes it with its files.
inline void leaveWorkingDirectory(const std::wstring& directory) {
  ::SetCurrentDirectoryW(L"..");
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW((directory + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::DeleteFileW((directory + L"\\" + found.cFileName).c_str());
      }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryW(directory.c_str());
}

}  // namespace zolven::windows_test
