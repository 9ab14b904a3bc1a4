#!/usr/bin/env python3
"""The JSON report (/J) against the plain report of the same run.

Each run is made twice, once as given and once with /J added. The JSON must
parse with a strict parser, and the plain report, written anew from its
figures and names, must be the plain run's report byte for byte; every other
output (console messages, the graphic report) must be the same in both runs.
This is done for every golden case that ends well, and for logs whose names
and dates hold every byte value, quotes, backslashes and escape sequences;
for those the names must also come back as the bytes they were.

usage: json_agreement_test.py ZOLVEN_BINARY CASES_DIR
"""

import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from decimal import ROUND_HALF_UP, Decimal, getcontext

getcontext().prec = 200
CONTROL_FILES = {"args", "stdin", "expected.out", "expected.err", "expected.status"}
INDENT = " " * 14
ELAPSED = re.compile(rb"ran for [0-9]+ seconds\.")


# -- the plain report, from the JSON's figures -------------------------------


def fixed(value, decimals):
    """A number as the plain report writes it: 16 significant digits, then
    the last printed place, both rounded half up."""
    exact = Decimal(value)
    if exact != 0:
        exact = exact.quantize(
            Decimal(1).scaleb(exact.adjusted() - 15), rounding=ROUND_HALF_UP
        )
    return f"{exact.quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP):.{decimals}f}"


def percent(count, base):
    """count x 100 / base in double precision, rounded to single."""
    if base == 0:
        return 0.0
    return struct.unpack("<f", struct.pack("<f", count * 100.0 / base))[0]


def protocol_line(label, protocols, base):
    assert list(protocols) == sorted(protocols), protocols
    line = label
    entries = 0
    for letter, cell in protocols.items():
        assert re.fullmatch("[A-Z]", letter) and cell > 0, (letter, cell)
        entries += 1
        if entries > 6:
            line += "\n" + " " * 22
            entries = 0
        line += f"{letter}({fixed(percent(cell, base), 1)}%)  "
    return line + "\n"


def cp437(text):
    return text.encode("cp437")


def plain_from_json(doc):
    """Everything of the plain report after its banner."""
    out = b""
    if doc["input"] == "caller log":
        dates = doc["dates"]
        d, u = doc["downloads"], doc["uploads"]
        first = cp437(dates["first"]) if dates["first"] is not None else b""
        last = cp437(dates["last"]) if dates["last"] is not None else b""
        assert first != b"" or dates["first"] is None
        assert last != b"" or dates["last"] is None
        out += INDENT.encode() + b"      Statistics from " + first + b" to " + last + b"\n\n"
        text = (
            f"{INDENT} Downloads:  {d['attempted']} attempted, {d['successful']} "
            f"successful: {fixed(percent(d['successful'], d['attempted']), 0)}%\n"
            f"{INDENT} Uploads:    {u['attempted']} attempted, {u['successful']} "
            f"successful: {fixed(percent(u['successful'], u['attempted']), 0)}%\n\n"
            + protocol_line("   Download protocol: ", d["protocols"], d["successful"])
            + protocol_line("     Upload protocol: ", u["protocols"], u["successful"])
            + f"\n   Total unique files downloaded: {doc['distinctFiles']}"
        )
        if u["successful"] == 0:
            text += "      No files uploaded!\n"
        else:
            ratio = float(d["successful"]) / float(u["successful"])
            text += f"    Download to upload ratio: {fixed(ratio, 1)} to 1"
        out += text.encode()
    else:
        assert doc["input"] == "download list", doc["input"]
        assert doc["dates"] is None and doc["uploads"] is None
        d = doc["downloads"]
        assert set(d) == {"total", "protocols"}, d
        out += (
            f"   Total # of Downloads:  {d['total']}\n\n"
            + protocol_line("   Download protocol: ", d["protocols"], d["total"])
            + f"\n   Total unique files downloaded: {doc['distinctFiles']}"
        ).encode()
    previous = None
    cells = 0
    for entry in doc["files"]:
        assert set(entry) == {"name", "count"}, entry
        count = entry["count"]
        assert count >= doc["minimumCount"], entry
        if count != previous:
            out += f"\n\nFiles Downloaded {count} Time{'' if count == 1 else 's'}:".encode()
            previous = count
            cells = 0
        if cells == 0:
            out += b"\n"
        out += b"   " + cp437(entry["name"]).ljust(12)
        cells = (cells + 1) % 5
    out += b"\n\n"
    return out.replace(b"\n", b"\r\n")


# -- runs ---------------------------------------------------------------------


def is_option(argument):
    return argument.startswith("/") and "/" not in argument[1:]


def minimum_count(arguments):
    value = 1
    for argument in arguments:
        if is_option(argument) and argument[1:2].isdigit():
            digits = re.match("[0-9]*", argument[1:]).group()
            value = int(digits) % 65536
            value = value - 65536 if value >= 32768 else value
    return value


def run(binary, arguments, files, stdin):
    """Runs zolven in a fresh directory; returns status, stdout, stderr and
    every file the directory holds afterwards."""
    work = tempfile.mkdtemp(prefix="zolven-json-")
    try:
        for name, data in files.items():
            path = os.path.join(work, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        stdin_path = work + ".stdin"
        with open(stdin_path, "wb") as f:
            f.write(stdin)
        with open(stdin_path, "rb") as f:
            done = subprocess.run(
                [binary] + arguments, cwd=work, stdin=f, capture_output=True
            )
        os.unlink(stdin_path)
        left = {}
        for root, _, names in os.walk(work):
            for name in names:
                path = os.path.join(root, name)
                with open(path, "rb") as f:
                    left[os.path.relpath(path, work)] = f.read()
        return done.returncode, done.stdout, ELAPSED.sub(b"ran for 0 seconds.", done.stderr), left
    finally:
        shutil.rmtree(work)


def check_agreement(binary, arguments, files, stdin):
    """Runs plain and /J; returns the JSON document, or None when the plain
    run writes no report."""
    status, out, err, left = run(binary, arguments, files, stdin)
    if status != 0 or b"\nPrinting statistics...\n" not in err:
        return None  # no report: a failed run, or the usage text asked for
    j_status, j_out, j_err, j_left = run(binary, arguments + ["/J"], files, stdin)
    assert j_status == 0, j_err
    assert j_err == err, (j_err, err)
    positional = [a for a in arguments if not is_option(a)]
    # A report file of the working directory, or else standard output (a
    # report named /dev/stdout goes there too).
    if len(positional) >= 2 and positional[1] in left:
        report_name = positional[1]
        plain, text = left.pop(report_name), j_left.pop(report_name)
        assert out == j_out == b""
    else:
        plain, text = out, j_out
    assert j_left == left, "the other files differ"

    assert b"\r" not in text, "the JSON has line ends of its own"
    assert not re.search(rb"[\x00-\x09\x0b-\x1f\x7f]", text), "a control byte unescaped"
    assert text.endswith(b"}\n")

    def no_duplicates(pairs):
        keys = [k for k, _ in pairs]
        assert len(keys) == len(set(keys)), keys
        return dict(pairs)

    doc = json.loads(text.decode("utf-8"), object_pairs_hook=no_duplicates)
    assert list(doc) == [
        "input", "dates", "downloads", "uploads",
        "distinctFiles", "minimumCount", "files",
    ], list(doc)
    assert doc["minimumCount"] == minimum_count(arguments), doc["minimumCount"]
    banner_end = plain.index(b"\r\n\r\n") + 4
    expected = plain[banner_end:]
    rendered = plain_from_json(doc)
    assert rendered == expected, f"\n{rendered!r}\n!=\n{expected!r}"
    return doc


# -- the cases ------------------------------------------------------------------


def golden_cases(binary, cases_dir):
    checked = 0
    for case in sorted(os.listdir(cases_dir)):
        path = os.path.join(cases_dir, case)
        if not os.path.isdir(path):
            continue
        if any(os.path.exists(os.path.join(path, f)) for f in ("setup", "streams")):
            continue  # about the files and streams of a run, not its figures
        arguments = []
        if os.path.exists(os.path.join(path, "args")):
            with open(os.path.join(path, "args"), "rb") as f:
                arguments = f.read().decode("utf-8").splitlines()
        # A JSON or HTML case is held against its run without /J or /H.
        arguments = [a for a in arguments if not (is_option(a) and a[1:2].upper() in ("J", "H"))]
        files = {}
        stdin = b""
        for root, _, names in os.walk(path):
            for name in names:
                relative = os.path.relpath(os.path.join(root, name), path)
                with open(os.path.join(root, name), "rb") as f:
                    data = f.read()
                if relative == "stdin":
                    stdin = data
                elif relative not in CONTROL_FILES and not relative.startswith("expected"):
                    files[relative] = data
        try:
            if check_agreement(binary, arguments, files, stdin) is not None:
                checked += 1
        except AssertionError as failure:
            raise AssertionError(f"golden case {case}: {failure}") from failure
    assert checked >= 10, f"only {checked} golden cases were checked"
    print(f"{checked} golden cases: the JSON agrees with the plain report")


# Names that a parser or a terminal may take for something else.
HOSTILE = [
    b'"', b"\\", b'\\"', b'"\\', b"\x1b[2J\x1b[31m", b"\x1b", b"\x7f",
    b'a"b\\c', b"\\u0041", b"\t\x08\x0c\r", b"\xff\xfe", b"}]{[:",
]


def hostile_download_list(binary):
    lines = []
    names = []
    for byte in range(1, 256):
        if byte in (10, 44):  # the line feed and the comma end a name
            continue
        names.append(b"N" + bytes([byte]) + b".ZIP")
    names += HOSTILE
    names.append(b"X" * 62)  # the longest name a line holds
    for i, name in enumerate(names):
        letter = bytes([65 + i % 26])
        for _ in range(1 + i % 3):  # counts 1 to 3, so that groups form
            lines.append(name + b"," + letter + b"\r\n" if len(name) < 61 else name + b"\n")
    lines.append(b"CUT\x00AFTER ZERO,Z\r\n")
    data = b"".join(lines)
    doc = check_agreement(binary, ["LIST", "/D", "/0"], {"LIST": data}, b"")
    assert doc is not None
    got = {cp437(f["name"]): f["count"] for f in doc["files"]}
    wanted = {name: 1 + i % 3 for i, name in enumerate(names)}
    wanted[b"CUT"] = 1
    assert got == wanted, set(got) ^ set(wanted)
    # The same list through standard input, with the minimum count cutting.
    doc = check_agreement(binary, ["-", "/D", "/3"], {}, data)
    assert all(f["count"] == 3 for f in doc["files"]) and doc["files"]
    print(f"download list: {len(got)} hostile names round-trip")


def hostile_caller_log(binary):
    lines = []
    names = []
    for byte in range(1, 256):
        if byte in (10, 32):  # the line feed and the blank end a name
            continue
        names.append(b"N" + bytes([byte]) + b".ZIP")
    names += [name for name in HOSTILE if b" " not in name]
    # Date texts of 8 bytes each, taken as the log holds them.
    dates = [b'"\\-\x1b[\x7f\xff"', b'ab-"\\\\""']
    dates += [bytes([b, b]) + b"-01-87" for b in range(0x21, 0x7F)]
    for i, name in enumerate(names):
        if i % 4 == 0:
            lines.append(dates[(i // 4) % len(dates)] + b" (18:02) A CALLER")
        letter = bytes([65 + i % 26])
        result = b"Completed using " + letter if i % 5 else b"Aborted"
        lines.append(b"      (D) " + name + b" " + result)
        if i % 7 == 0:
            lines.append(b"      [U] UP" + name + b" Completed using " + letter)
    # Lines of 62 bytes and CR LF, as the board writes them.
    data = b"".join(line.ljust(62) + b"\r\n" for line in lines)
    doc = check_agreement(binary, ["CALLER", "REPORT", "/G"], {"CALLER": data}, b"")
    assert doc is not None
    got = {cp437(f["name"]) for f in doc["files"]}
    wanted = {name for i, name in enumerate(names) if i % 5}
    assert got == wanted, set(got) ^ set(wanted)
    used = [dates[(i // 4) % len(dates)] for i in range(0, len(names), 4)]
    got_dates = [cp437(doc["dates"][k]) for k in ("first", "last")]
    assert got_dates == [used[0], used[-1]], (got_dates, used[0], used[-1])
    assert doc["uploads"]["successful"] > 0
    print(f"caller log: {len(got)} hostile names and hostile dates round-trip")


def main():
    binary, cases_dir = sys.argv[1], sys.argv[2]
    golden_cases(binary, cases_dir)
    hostile_download_list(binary)
    hostile_caller_log(binary)


if __name__ == "__main__":
    main()
