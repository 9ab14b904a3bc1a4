// Report files on Windows: opened in binary mode, because the report stream
// writes its own CR LF and text mode would double the CR. Names arrive as
// UTF-8 and are opened as UTF-16, with no sharing denied.
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <climits>
#include <cstdio>

#include "platform/wide_name_windows.h"
#include "report/report_stream.h"

namespace zolven {

std::FILE* openOutputFile(const std::string& name) {
  std::wstring wide;
  if (!toWideName(name, wide)) return nullptr;
  // As _wfopen "wb" would, but without truncating: that waits for
  // emptyOutputFile.
  const int fd = ::_wsopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY,
                           _SH_DENYNO, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* const file = ::_fdopen(fd, "wb");
  if (file == nullptr) ::_close(fd);
  return file;
}

bool emptyOutputFile(std::FILE* file) {
  const int fd = ::_fileno(file);
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return false;
  // A device or a pipe has no content to drop.
  if (::GetFileType(handle) != FILE_TYPE_DISK) return true;
  return ::_chsize(fd, 0) == 0;
}

std::FILE* standardOutput() {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  return stdout;
}

}  // namespace zolven
