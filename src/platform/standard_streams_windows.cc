// Standard streams on Windows: a descriptor of the C runtime that has no
// handle (a program started without one) gets the null device, "NUL"; so
// does standard output or error whose handle is a directory's, or, after a
// standard handle that is a directory's, a pipe.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "platform/standard_streams.h"

namespace zolven {
namespace {

// True if `handle` is a directory's, which no stream can write to: Wine
// hands a program such a handle for a Unix descriptor that was closed when
// it started (a directory that Wine itself opened in its place).
bool isDirectory(intptr_t handle) {
  const HANDLE file = reinterpret_cast<HANDLE>(handle);
  FILE_STANDARD_INFO info;
  return ::GetFileType(file) == FILE_TYPE_DISK &&
         ::GetFileInformationByHandleEx(file, FileStandardInfo, &info,
                                        sizeof info) &&
         info.Directory;
}

bool isPipe(intptr_t handle) {
  return ::GetFileType(reinterpret_cast<HANDLE>(handle)) == FILE_TYPE_PIPE;
}

}  // namespace

void openClosedStandardStreams() {
  std::FILE* const streams[] = {stdin, stdout, stderr};
  // Wine puts its own descriptors on the ones closed at the start, lowest
  // first: the directory, then its server's socket and a pipe of its own,
  // all three pipes to the program. Writing to either ends the process, or
  // hangs it. So once a standard handle is a directory's, a pipe on a later
  // one cannot be told from Wine's own, and is no stream of the run's.
  bool filledByWine = false;
  for (int fd = 0; fd <= 2; ++fd) {
    // A runtime that gave the stream no descriptor at all (-2) reopens it.
    if (::_fileno(streams[fd]) < 0) {
      std::freopen("NUL", fd == 0 ? "rb" : "wb", streams[fd]);
    }
    // -1: no handle; -2: the runtime knows the stream has none.
    const intptr_t handle = ::_get_osfhandle(fd);
    const bool closed = handle == -1 || handle == -2;
    const bool directory = !closed && isDirectory(handle);
    const bool foreign =
        fd > 0 && (directory || (filledByWine && isPipe(handle)));
    filledByWine = filledByWine || directory;
    if (!closed && !foreign) continue;
    const int opened =
        ::_open("NUL", (fd == 0 ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
    if (opened < 0) continue;
    if (opened != fd) {
      ::_dup2(opened, fd);
      ::_close(opened);
    }
  }
}

}  // namespace zolven
