// Report files on Windows: opened in binary mode, because the report stream
// writes its own CR LF and text mode would double the CR. Names arrive as
// UTF-8 and are opened as UTF-16.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <climits>
#include <cstdio>

#include "report/report_stream.h"
#include "platform/wide_name_windows.h"

namespace zolven {
std::FILE* openOutputFile(const std::string& name) {
  std::wstring wide;
  if (!toWideName(name, wide)) return nullptr;
  return ::_wfopen(wide.c_str(), L"wb");
}

std::FILE* standardOutput() {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  return stdout;
}

}  // namespace zolven
