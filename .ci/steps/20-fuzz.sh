#!/usr/bin/env bash
# Fuzzing: builds the libFuzzer targets (and the normal targets) with clang
# in a build directory of its own, runs each target over its seed corpus and
# a fixed number of new inputs (fewer for fuzz_large_log, whose inputs expand
# into logs of some MiB), then the test of an input of more than 2 GiB.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd)
build=${ZOLVEN_FUZZ_BUILD:-"$repo/build-fuzz"}
runs=${ZOLVEN_FUZZ_RUNS:-30000}
large_runs=${ZOLVEN_FUZZ_LARGE_RUNS:-20}
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4

CXX=clang++ cmake -S . -B "$build" -DZOLVEN_FUZZ=ON -DZOLVEN_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$jobs"

work=$(mktemp -d /tmp/zolven-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in fuzz_caller_log fuzz_download_list fuzz_large_log \
  fuzz_command_line; do
  dict=fuzz/caller_log.dict
  target_runs=$runs
  case "$target" in
    fuzz_command_line) dict=fuzz/command_line.dict ;;
    fuzz_large_log) dict=fuzz/large_log.dict target_runs=$large_runs ;;
  esac
  echo "-- $target: $target_runs runs"
  mkdir -p "$work/$target"
  # New inputs go to the scratch directory; the seeds are only read.
  "$build/fuzz/$target" -dict="$dict" -runs="$target_runs" -max_total_time=120 \
    -artifact_prefix="$work/$target/" -print_final_stats=1 \
    "$work/$target" "fuzz/corpus/$target" 2>"$work/$target.log" || {
    tail -n 60 "$work/$target.log" >&2
    echo "FAIL: $target found a fault; the input is in $work/$target" >&2
    trap - EXIT
    exit 1
  }
  grep -E '^(Done|stat::number_of_executed_units)' "$work/$target.log" || true
done

echo "-- input of more than 2 GiB (sparse file)"
ctest --test-dir "$build" -L large --output-on-failure
