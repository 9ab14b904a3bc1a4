#!/usr/bin/env bash
# The product as it ships: a Release build (full optimisation, no
# assertions), every warning an error, in a build directory of its own.
# Optimisation finds warnings that the Debug builds do not, so this build is
# checked apart; it builds the program, its library and the tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${ZOLVEN_RELEASE_BUILD:-build-release-werror}
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZOLVEN_WERROR=ON \
  -DBUILD_TESTING=ON
cmake --build "$build" -j"$jobs"
