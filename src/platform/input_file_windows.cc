// Input files on Windows: CreateFileW with every kind of sharing allowed, so
// a board may keep its log open and append to it, and ReadFile, which never
// translates a byte. Names arrive as UTF-8 and are opened as UTF-16.
#include <windows.h>

#include <climits>

#include "platform/input_file.h"
#include "platform/wide_name_windows.h"

namespace zolven {
namespace {

class WindowsInputFile final : public InputSource {
 public:
  explicit WindowsInputFile(HANDLE handle)
      : handle_(handle), isDisk_(::GetFileType(handle) == FILE_TYPE_DISK) {}
  ~WindowsInputFile() override { ::CloseHandle(handle_); }
  WindowsInputFile(const WindowsInputFile&) = delete;
  WindowsInputFile& operator=(const WindowsInputFile&) = delete;

  int64_t length() override {
    // Pipes and character devices have no length, only an end.
    if (!isDisk_) return -1;
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(handle_, &size)) return -1;
    return static_cast<int64_t>(size.QuadPart);
  }

  int64_t read(unsigned char* buffer, int64_t capacity) override {
    const DWORD wanted = capacity > static_cast<int64_t>(MAXDWORD)
                             ? MAXDWORD
                             : static_cast<DWORD>(capacity);
    DWORD got = 0;
    if (::ReadFile(handle_, buffer, wanted, &got, nullptr)) {
      return static_cast<int64_t>(got);
    }
    // A pipe whose writer has closed it has simply ended.
    if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
    return -1;
  }

 private:
  HANDLE handle_;
  bool isDisk_;  // a file on a volume, whose length can be taken
};

}  // namespace

std::unique_ptr<InputSource> openInputFile(const std::string& name) {
  std::wstring wide;
  if (!toWideName(name, wide)) return nullptr;
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open at all.
  const HANDLE handle =
      ::CreateFileW(wide.c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<WindowsInputFile>(handle);
}

std::unique_ptr<InputSource> openStandardInput() {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return nullptr;
  // A copy of the handle, which the source may close.
  HANDLE handle = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), input, ::GetCurrentProcess(),
                         &handle, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return std::make_unique<WindowsInputFile>(handle);
}

}  // namespace zolven
