#!/usr/bin/env bash
# The picture of the graphic report in doc/ (shown in the README) is still
# what scripts/render-graphic-report makes from the current build: ansilove
# renders the same report to the same bytes.
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${ZOLVEN_NATIVE_BUILD:-build}
if [ ! -x "$native/zolven" ]; then
  cmake -S . -B "$native"
  cmake --build "$native" -j"$(nproc)" --target zolven
fi

picture=$(mktemp "${TMPDIR:-/tmp}/zolven-picture-XXXXXX.png")
trap 'rm -f "$picture"' EXIT
scripts/render-graphic-report "$native/zolven" "$picture"
if ! cmp -s "$picture" doc/graphic-report.png; then
  echo "FAIL: doc/graphic-report.png is not the picture of today's graphic report" >&2
  echo "  made now:    $(wc -c <"$picture") bytes" >&2
  echo "  checked in:  $(wc -c <doc/graphic-report.png) bytes" >&2
  echo "  run scripts/render-graphic-report and commit the picture" >&2
  exit 1
fi
echo "doc/graphic-report.png matches the graphic report"
