#!/usr/bin/env bash
# The picture of the graphic report in doc/ (shown in the README) is still
# what scripts/render-graphic-report makes from the current build: ansilove
# renders the same report to the same bytes. And it shows what a caller's
# ANSI terminal shows: below the banner (whose frame is blue), the file
# names bold blue, that is light blue, and nothing dark blue.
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

python3 - doc/graphic-report.png <<'EOF_PY'
"""Counts the colours of a palette PNG below its banner, the first 6 rows of
16-pixel characters."""
import struct
import sys
import zlib
from collections import Counter

BANNER_PIXELS = 6 * 16
LIGHT_BLUE, DARK_BLUE = (85, 85, 255), (0, 0, 170)

with open(sys.argv[1], "rb") as f:
    data = f.read()
pos, idat, palette = 8, b"", []
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos : pos + 8])
    body = data[pos + 8 : pos + 8 + length]
    pos += 12 + length
    if kind == b"IHDR":
        width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
    elif kind == b"PLTE":
        palette = [tuple(body[i : i + 3]) for i in range(0, len(body), 3)]
    elif kind == b"IDAT":
        idat += body
assert colour == 3 and depth in (4, 8) and interlace == 0, (colour, depth, interlace)
raw = zlib.decompress(idat)
stride = (width * depth + 7) // 8
previous = bytearray(stride)
colours = Counter()
for y in range(height):
    start = y * (stride + 1)
    kind, line = raw[start], bytearray(raw[start + 1 : start + 1 + stride])
    for i in range(stride):
        a = line[i - 1] if i else 0
        b = previous[i]
        c = previous[i - 1] if i else 0
        if kind == 1:
            line[i] = (line[i] + a) & 0xFF
        elif kind == 2:
            line[i] = (line[i] + b) & 0xFF
        elif kind == 3:
            line[i] = (line[i] + ((a + b) >> 1)) & 0xFF
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
    previous = line
    if y < BANNER_PIXELS:
        continue
    for x in range(width):
        index = (line[x // 2] >> (4 if x % 2 == 0 else 0)) & 0xF if depth == 4 else line[x]
        colours[palette[index]] += 1
light, dark = colours[LIGHT_BLUE], colours[DARK_BLUE]
print(f"below the banner: {light} light blue pixels, {dark} dark blue")
if light == 0 or dark != 0:
    print("FAIL: the file names are not light blue, as a caller's terminal shows them", file=sys.stderr)
    sys.exit(1)
EOF_PY
