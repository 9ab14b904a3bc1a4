// The program entry: hands the arguments, without the program's own path,
// to the run and exits with its status. On Windows the command line is
// taken in UTF-16, so that any file name arrives, and passed on as UTF-8.
// Closed standard streams are opened on the null device first of all, and
// standard output and error are closed and checked last. Memory that runs
// out while the arguments are copied ends the run as it does in the run.
#include <new>
#include <string>
#include <vector>

#include "platform/standard_streams.h"
#include "run/run.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/wide_name_windows.h"

int wmain(int argc, wchar_t** argv) {
  zolven::openClosedStandardStreams();
  // Console messages are LF only, as everywhere; the report stream makes its
  // own CR LF and sets standard output to binary itself.
  ::_setmode(::_fileno(stderr), _O_BINARY);
  std::vector<std::string> arguments;
  try {
    for (int k = 1; k < argc; ++k)
      arguments.push_back(zolven::toUtf8Name(argv[k]));
  } catch (const std::bad_alloc&) {
    return zolven::closeStandardStreams(zolven::endOutOfMemory());
  }
  return zolven::closeStandardStreams(zolven::runZolven(arguments));
}

#else

int main(int argc, char** argv) {
  zolven::openClosedStandardStreams();
  std::vector<std::string> arguments;
  try {
    arguments.assign(argv + 1, argv + argc);
  } catch (const std::bad_alloc&) {
    return zolven::closeStandardStreams(zolven::endOutOfMemory());
  }
  return zolven::closeStandardStreams(zolven::runZolven(arguments));
}

#endif
