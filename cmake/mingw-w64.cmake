# Cross-compiling for 64-bit Windows with Debian's mingw-w64
# (g++-mingw-w64-x86-64): cmake -S . -B build-windows
#   -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# zolven.exe is linked statically, so it needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZOLVEN_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZOLVEN_MINGW_TARGET}-gcc)
set(CMAKE_CXX_COMPILER ${ZOLVEN_MINGW_TARGET}-g++)
set(CMAKE_RC_COMPILER ${ZOLVEN_MINGW_TARGET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZOLVEN_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
