#!/usr/bin/env bash
# The Windows build: cross-compiles zolven.exe and the sharing test with
# mingw-w64, then runs every golden case against zolven.exe under Wine
# (through the native test runner) and the Windows tests (sharing, names,
# standard streams, the pair's lock).
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${ZOLVEN_JOBS:-$(nproc)}
# Debian 12's wine package gives `wine`; wine64 alone leaves the loader in
# /usr/lib/wine.
wine=$(command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# The native runner of the golden cases (.ci/run has built it already) and
# the cross build; other directories may be given for a try by hand.
native=${ZOLVEN_NATIVE_BUILD:-build}
windows=${ZOLVEN_WINDOWS_BUILD:-build-windows}
if [ ! -x "$native/zolven_tests" ]; then
  cmake -S . -B "$native"
  cmake --build "$native" -j"$jobs" --target zolven_tests
fi

cmake -S . -B "$windows" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DZOLVEN_WERROR=ON -DCMAKE_CROSSCOMPILING_EMULATOR="$wine"
cmake --build "$windows" -j"$jobs"

# A private Wine prefix, made once, so that no first-start message of Wine
# lands in a captured standard error; no debug channels, no Mono or Gecko.
export WINEDEBUG=-all
# Wine maps Windows file names to Unix ones in the locale's character set;
# names beyond ASCII need a UTF-8 locale.
export LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/zolven-wine-XXXXXX")
export WINEPREFIX
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
"$wineserver" -p  # one server for wineboot and all the runs below
"$wine" wineboot --init >/dev/null 2>&1

echo "-- golden cases against zolven.exe under Wine"
ZOLVEN_BINARY="$(cd "$windows" && pwd)/zolven.exe" ZOLVEN_LAUNCHER="$wine" \
  "$native/zolven_tests" --gtest_filter='Cases/*' --gtest_brief=1

echo "-- Windows tests under Wine"
ctest --test-dir "$windows" --output-on-failure
