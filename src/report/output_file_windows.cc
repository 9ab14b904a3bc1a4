// Report files on Windows: opened in binary mode, because the report stream
// writes its own CR LF and text mode would double the CR. Names arrive as
// UTF-8 and are opened as UTF-16.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <climits>
#include <cstdio>

#include "report/report_stream.h"

namespace zolven {
namespace {

// The UTF-16 form of a UTF-8 name; false if the name is no valid UTF-8.
bool toWide(const std::string& name, std::wstring& wide) {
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

}  // namespace

std::FILE* openOutputFile(const std::string& name) {
  std::wstring wide;
  if (!toWide(name, wide)) return nullptr;
  return ::_wfopen(wide.c_str(), L"wb");
}

std::FILE* standardOutput() {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  return stdout;
}

}  // namespace zolven
