// The program entry: hands the arguments, without the program's own path,
// to the run and exits with its status. On Windows the command line is
// taken in UTF-16, so that any file name arrives, and passed on as UTF-8.
// Closed standard streams are opened on the null device first of all.
#include <string>
#include <vector>

#include "platform/standard_streams.h"
#include "run/run.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <climits>
#include <cstdio>

namespace {

// The UTF-8 form of one argument. A lone surrogate, which no UTF-8 can
// carry, becomes U+FFFD, so such a name fails to open rather than naming
// another file.
std::string toUtf8(const wchar_t* argument) {
  const std::wstring wide(argument);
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  zolven::openClosedStandardStreams();
  // Console messages are LF only, as everywhere; the report stream makes its
  // own CR LF and sets standard output to binary itself.
  ::_setmode(::_fileno(stderr), _O_BINARY);
  std::vector<std::string> arguments;
  for (int k = 1; k < argc; ++k) arguments.push_back(toUtf8(argv[k]));
  return zolven::runZolven(arguments);
}

#else

int main(int argc, char** argv) {
  zolven::openClosedStandardStreams();
  return zolven::runZolven(std::vector<std::string>(argv + 1, argv + argc));
}

#endif
