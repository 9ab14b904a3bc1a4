#!/usr/bin/env python3
"""The web page (/H) in a real browser: headless Chromium.

Chromium loads the pages of the example log, of a download list, of an empty
log, of a log of hostile names and of a period's months. The DOM it builds must hold every listed
name and count and every protocol figure of the run (as its JSON report gives
them), and no script element and no event attribute. Its screenshots at
1280x900 and 375x800, in the light and the dark scheme, must not be blank;
and in a frame of 375 and of 1280 pixels the page must not be wider than
the frame (no horizontal scrolling).

usage: html_browser_test.py ZOLVEN_BINARY CASES_DIR
Exit status 77 (skipped) when Chromium is not installed outside CI;
ZOLVEN_CHROMIUM names another Chromium binary.
"""

import html.parser
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from collections import Counter

CASES = [  # golden cases whose arguments hold /H
    "html-caller-log-reference-report",
    "html-download-list-reference-report",
    "html-empty-log",
    "html-hostile-names-escaped",
    "html-period-and-months",
]
WIDTHS = [(1280, 900), (375, 800)]
CONTROL_GLYPHS = (
    " \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c"
    "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"
)

PROBE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>probe</title>
<style>body{margin:0}iframe{border:0;width:%dpx;height:%dpx}</style></head>
<body><iframe id="page" src="page.html"></iframe><pre id="out">not loaded</pre>
<script>
const frame = document.getElementById("page");
function measure() {
  const root = frame.contentDocument.documentElement;
  document.getElementById("out").textContent =
      "scrollWidth=" + root.scrollWidth + " clientWidth=" + root.clientWidth;
}
frame.addEventListener("load", measure);
if (frame.contentDocument && frame.contentDocument.readyState === "complete") measure();
</script></body></html>
"""


def shown(value):
    """A count as the page shows it: grouped by thousands from five digits."""
    return str(value) if value < 10000 else f"{value:,}"


def screen_text(name):
    """A name of the JSON report as the page shows it: control characters
    as their glyphs."""
    return "".join(
        CONTROL_GLYPHS[ord(c)] if ord(c) < 0x20 else "\u2302" if c == "\x7f" else c for c in name
    )


class Dom(html.parser.HTMLParser):
    """The elements of a dumped DOM, and the text of each table's cells,
    row by row."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = []
        self.attributes = []
        self.tables = {}
        self.table = None
        self.cell = None

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        self.attributes += [name for name, _ in attrs]
        if tag == "table":
            self.table = self.tables.setdefault(dict(attrs).get("id") or dict(attrs).get("class"), [])
        elif tag == "tr" and self.table is not None:
            self.table.append([])
        elif tag in ("td", "th") and self.table is not None:
            self.cell = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None:
            self.table[-1].append(self.cell)
            self.cell = None
        elif tag == "table":
            self.table = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def png_colours(path):
    """The number of pixels of each colour of a PNG screenshot (8-bit RGB or
    RGBA, not interlaced)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    assert depth == 8 and interlace == 0 and colour in (2, 6), (depth, colour, interlace)
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    previous = bytearray(stride)
    colours = Counter()
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1 : start + 1 + stride])
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = previous[i]
                c = previous[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        colours.update(bytes(line[x : x + 3]) for x in range(0, stride, bpp))
        previous = line
    return colours, width, height


class Browser:
    def __init__(self, binary, work):
        self.binary = binary
        self.work = work
        self.runs = 0

    def run(self, url, *options):
        self.runs += 1
        profile = os.path.join(self.work, f"profile-{self.runs}")  # fresh each time
        command = [
            self.binary, "--headless", "--disable-gpu", "--disable-quic", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--no-first-run",
            "--hide-scrollbars", f"--user-data-dir={profile}",
        ]
        if os.geteuid() == 0:
            command.append("--no-sandbox")  # Chromium refuses to run as root otherwise
        done = subprocess.run(command + list(options) + [url], capture_output=True, timeout=120)
        shutil.rmtree(profile, ignore_errors=True)
        return done


def check_page(browser, zolven, case_dir, work):
    with open(os.path.join(case_dir, "args"), encoding="utf-8") as f:
        arguments = f.read().splitlines()
    run_dir = os.path.join(work, os.path.basename(case_dir))
    os.makedirs(run_dir)
    for name in os.listdir(case_dir):
        if name != "args" and not name.startswith("expected"):
            shutil.copy(os.path.join(case_dir, name), run_dir)

    def report(option):
        arguments_now = [a if not re.fullmatch("/[hH].*", a) else option for a in arguments]
        done = subprocess.run([zolven] + arguments_now, cwd=run_dir, capture_output=True)
        assert done.returncode == 0, done.stderr
        return done.stdout

    page_path = os.path.join(run_dir, "page.html")
    with open(page_path, "wb") as f:
        f.write(report("/H"))
    doc = json.loads(report("/J"))
    url = "file://" + page_path

    # The DOM as Chromium built it.
    dumped = browser.run(url, "--dump-dom")
    assert dumped.returncode == 0 and b"</html>" in dumped.stdout, dumped.stderr[-2000:]
    dom = Dom()
    dom.feed(dumped.stdout.decode("utf-8"))
    assert "script" not in dom.tags, "a script element"
    assert not [a for a in dom.attributes if a.lower().startswith("on")], "an event attribute"
    rows = dom.tables.get("file-table", [])[1:]
    assert [(r[1], r[2]) for r in rows] == [
        (screen_text(f["name"]), shown(f["count"])) for f in doc["files"]
    ], "the listed names and counts"
    for key, table in (("downloads", "download-protocols"), ("uploads", "upload-protocols")):
        if doc[key] is None:
            assert table not in dom.tables
            continue
        letters = {r[0]: r[1] for r in dom.tables[table][1:] if len(r) == 4}
        assert letters == {k: shown(v) for k, v in doc[key]["protocols"].items()}, (key, letters)
    if doc["input"] == "caller log":
        transfers = dom.tables["transfers"]
        assert transfers[1][1:] == [shown(doc["downloads"]["attempted"]), shown(doc["uploads"]["attempted"])]
        assert transfers[2][1:] == [shown(doc["downloads"]["successful"]), shown(doc["uploads"]["successful"])]

    # Screenshots: something drawn, in many colours, in both schemes.
    shots = {}
    for width, height in WIDTHS:
        for scheme in ("light", "dark"):
            if scheme == "dark" and width != WIDTHS[0][0]:
                continue
            shot = os.path.join(run_dir, f"{width}-{scheme}.png")
            options = ["--window-size=%d,%d" % (width, height), f"--screenshot={shot}"]
            if scheme == "dark":
                options.append("--force-dark-mode")
            done = browser.run(url, *options)
            assert done.returncode == 0 and os.path.exists(shot), done.stderr[-2000:]
            colours, shot_width, shot_height = png_colours(shot)
            assert (shot_width, shot_height) == (width, height), (shot_width, shot_height)
            commonest = colours.most_common(1)[0][1]
            assert len(colours) >= 64, f"{shot}: only {len(colours)} colours"
            assert commonest < 0.9 * width * height, f"{shot}: mostly one colour"
            shots[(scheme, width)] = colours

    # The page's width in a frame of each width: no horizontal scrolling.
    for width, height in WIDTHS:
        probe = os.path.join(run_dir, f"probe-{width}.html")
        with open(probe, "w", encoding="utf-8") as f:
            f.write(PROBE % (width, height))
        done = browser.run(
            "file://" + probe, "--allow-file-access-from-files", "--virtual-time-budget=5000", "--dump-dom"
        )
        measured = re.search(rb"scrollWidth=([0-9]+) clientWidth=([0-9]+)", done.stdout)
        assert measured, done.stdout[-500:] + done.stderr[-1000:]
        scroll, client = int(measured.group(1)), int(measured.group(2))
        assert client == width and scroll <= client, f"{width} px: the page is {scroll} px wide"
    return shots


def main():
    chromium = os.environ.get("ZOLVEN_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        if os.environ.get("CI") == "true":
            print("FAIL: chromium is not installed (it is listed in .ci/packages)")
            return 1
        print("SKIP: chromium is not installed; the page was not shown in a browser")
        return 77
    zolven, cases_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    work = tempfile.mkdtemp(prefix="zolven-browser-")
    try:
        browser = Browser(chromium, work)
        for case in CASES:
            try:
                schemes = check_page(browser, zolven, os.path.join(cases_dir, case), work)
                light, dark = schemes[("light", WIDTHS[0][0])], schemes[("dark", WIDTHS[0][0])]
                assert light.most_common(1)[0][0] != dark.most_common(1)[0][0], "the dark scheme looks light"
            except AssertionError as failure:
                raise AssertionError(f"{case}: {failure}") from failure
            print(f"{case}: shown in Chromium as it should be")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
