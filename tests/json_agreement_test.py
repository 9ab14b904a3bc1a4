#!/usr/bin/env python3
"""The JSON report (/J) against the plain report of the same run.

Each run is made twice, once as given and once with /J added. The JSON must
parse with a strict parser, and the plain report, written anew from its
figures and names, must be the plain run's report byte for byte; every other
output (console messages, the graphic report) must be the same in both runs.
This is done for every golden case that ends well, and for logs whose names
and dates hold every byte value, quotes, backslashes and escape sequences;
for those the names must also come back as the bytes they were. The period
and the months must be those the arguments and the log give, and a report
for a period must be that of the log cut to the calls inside it. The
uploaded files the JSON gives must be those the plain report lists with /U
(a run without it is made a third time with it), and a list length must
cut the list the run without it gives after the whole group of the file in
its place.

usage: json_agreement_test.py ZOLVEN_BINARY CASES_DIR
"""

import calendar
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from decimal import ROUND_HALF_UP, Decimal, getcontext

getcontext().prec = 200
CONTROL_FILES = {"args", "stdin", "expected.out", "expected.err", "expected.status", "faketime"}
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


def cells(names):
    """Rows of five cells, each three blanks and the name filled to 12."""
    out = b""
    for i, name in enumerate(names):
        if i % 5 == 0:
            out += b"\n"
        out += b"   " + name.ljust(12)
    return out


def plain_from_json(doc, upload_list=False):
    """Everything of the plain report after its banner; with the uploaded
    files when `upload_list` (/U)."""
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
    groups = []
    for entry in doc["files"]:
        assert set(entry) == {"name", "count"}, entry
        count = entry["count"]
        assert count >= doc["minimumCount"], entry
        if not groups or count != groups[-1][0]:
            groups.append((count, []))
        groups[-1][1].append(cp437(entry["name"]))
    for count, names in groups:
        out += f"\n\nFiles Downloaded {count} Time{'' if count == 1 else 's'}:".encode()
        out += cells(names)
    if upload_list:
        names = [cp437(f["name"]) for f in doc["uploadedFiles"]]
        out += b"\n\nFiles Uploaded:" + cells(names or [b"none"])
    if doc.get("callers") is not None:
        out += callers_section(doc["callers"], doc["listLength"])
    out += b"\n\n"
    return out.replace(b"\n", b"\r\n")


def padded(text, width):
    return text + b" " * max(0, width - len(text))


def flush_right(value, width):
    text = str(value).encode() if isinstance(value, int) else value
    return b" " * max(0, width - len(text)) + text


def ranked(items, count, places):
    """The items with a count, most first (ties as they come), cut at the
    count in place `places` with the ties kept."""
    items = sorted((i for i in items if count(i) > 0), key=lambda i: -count(i))
    if len(items) > places:
        lowest = count(items[places - 1])
        items = [i for i in items if count(i) >= lowest]
    return items


def callers_section(c, list_length):
    """The plain report's callers section from the JSON's "callers", its
    lists cut as /L (10 places without it) cuts them; no line end after
    its last line."""
    places = list_length or 10
    out = b"\n\nCallers:\n" + b"   Calls: %d   Callers: %d\n\n" % (c["calls"], len(c["list"]))
    columns = [
        (b"Top Callers", b"Calls", "calls"),
        (b"Top Downloaders", b"Files", "downloads"),
        (b"Top Uploaders", b"Files", "uploads"),
    ]
    lines = [b"   " + b"  ".join(padded(t, 16) + flush_right(h, 6) for t, h, _ in columns)]
    lists = [ranked(c["list"], lambda e, k=k: e[k], places) for _, _, k in columns]
    for row in range(max(1, *(len(x) for x in lists))):
        row_cells = []
        for (_, _, key), items in zip(columns, lists):
            if row < len(items):
                row_cells.append(padded(cp437(items[row]["name"]), 16) + flush_right(items[row][key], 6))
            else:
                row_cells.append(b"none" if row == 0 else b"")
        while row_cells[-1] == b"":
            row_cells.pop()
        lines.append(b"   " + b"  ".join(
            padded(x, 22) if i + 1 < len(row_cells) else x for i, x in enumerate(row_cells)))
    if c["calls"] == 0:
        return out + b"\n".join(lines)
    hours = c["byHour"]
    most = max(hours)
    lines += [b"", b"Calls by Hour (highest %d):" % most]
    for row in range(5, 0, -1) if most else []:
        bars = [b"\xdb\xdb" if (n * 5 + most - 1) // most >= row else b"  " for n in hours]
        while bars[-1] == b"  ":
            bars.pop()
        lines.append(b"   " + b" ".join(bars))
    lines.append(b"   " + b" ".join(b"%02d" % h for h in range(24)))
    lines += [b"", padded(b"Calls by Weekday:", 48) + b"Connect Speeds:"]
    days = c["byWeekday"]
    most = max(days)
    speeds = ranked(c["speeds"], lambda s: s["calls"], places)
    for row in range(max(7, len(speeds))):
        line = b"   "
        if row < 7:
            blocks = (days[row] * 30 + most - 1) // most if most else 0
            line += padded(b"MonTueWedThuFriSatSun"[3 * row:3 * row + 3], 4)
            line += padded(b"\xdb" * blocks, 30) + flush_right(days[row], 7)
        if row < len(speeds):
            line = padded(line, 48) + padded(cp437(speeds[row]["speed"]), 12) + flush_right(speeds[row]["calls"], 6)
        elif row == 0:
            line = padded(line, 48) + b"none"
        lines.append(line)
    return out + b"\n".join(lines)


# -- runs ---------------------------------------------------------------------


def is_option(argument):
    """A slash option: no second slash, but for a /F or /T date written with
    slashes ("/F12/01/26", "/from:1987/10/1")."""
    slashed_date = re.fullmatch("/[FfTt]([0-9]|[A-Za-z]*[:=][0-9])[0-9/-]*", argument)
    return argument.startswith("/") and ("/" not in argument[1:] or slashed_date is not None)


def is_glued(argument):
    """Options glued into one argument ("/G/U", "/F12/01/26/T12/31/26"),
    told apart from a path closely enough for the golden cases."""
    pieces = [p for p in re.split(r"(?=/[A-Za-z?])", argument) if p]
    exact = r"/([GUDNJHCQK?]|[0-9]{1,9}|L[0-9]{1,9}|[FT][0-9A-Z/-]+)"
    return len(pieces) > 1 and all(re.fullmatch(exact, p, re.I) for p in pieces)


def upload_list(arguments):
    return any(is_option(a) and a[1:2].upper() == "U" for a in arguments)


def list_length(arguments):
    """The /L value of the arguments, or None; the last one counts."""
    value = None
    for argument in arguments:
        if is_option(argument) and argument[1:2].upper() == "L":
            match = re.fullmatch("[A-Za-z]*[:=]?([0-9]{1,9})", argument[2:])
            assert match and int(match.group(1)) >= 1, argument
            value = int(match.group(1))
    return value


def minimum_count(arguments):
    value = 1
    for argument in arguments:
        if is_option(argument) and argument[1:2].isdigit():
            digits = re.match("[0-9]*", argument[1:]).group()
            value = int(digits) % 65536
            value = value - 65536 if value >= 32768 else value
    return value


def period_date(text, side):
    """The date of a /F or /T option's text as an ISO date, or None."""
    groups = re.split("[-/]", text)
    if "-" in text and "/" in text:
        return None
    if not all(re.fullmatch("[0-9]{1,4}", g) for g in groups) or len(groups) not in (2, 3):
        return None

    def year(g):
        value = int(g)
        if len(g) == 2:
            return 1900 + value if value >= 80 else 2000 + value
        return value if len(g) == 4 else None

    short = [len(g) <= 2 for g in groups]
    if len(groups) == 3:
        if len(groups[0]) == 4 and short[1] and short[2]:
            y, m, d = int(groups[0]), int(groups[1]), int(groups[2])
        elif short[0] and short[1] and year(groups[2]) is not None:
            y, m, d = year(groups[2]), int(groups[0]), int(groups[1])
        else:
            return None
    else:
        if len(groups[0]) == 4 and short[1]:
            y, m = int(groups[0]), int(groups[1])
        elif short[0] and year(groups[1]) is not None:
            y, m = year(groups[1]), int(groups[0])
        else:
            return None
        if not (1 <= y and 1 <= m <= 12):
            return None
        d = 1 if side == "f" else calendar.monthrange(y, m)[1]
    if not (1 <= y and 1 <= m <= 12 and 1 <= d <= calendar.monthrange(y, m)[1]):
        return None
    return f"{y:04d}-{m:02d}-{d:02d}"


def period_of(arguments):
    """The period the arguments ask for: {"from", "to"}, or None."""
    ends = {}
    for argument in arguments:
        if is_option(argument) and argument[1:2].lower() in ("f", "t"):
            side = argument[1:2].lower()
            text = re.sub("^[A-Za-z]*[:=]?", "", argument[2:])
            ends[side] = period_date(text, side)
            assert ends[side] is not None, argument
    if not ends:
        return None
    return {"from": ends.get("f"), "to": ends.get("t")}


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
    report_name = None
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
        "input", "board", "dates", "period", "downloads", "uploads",
        "distinctFiles", "excludedFiles", "minimumCount", "listLength", "months", "files",
        "uploadedFiles", "callers",
    ], list(doc)
    wants_callers = any(a[:2].lower() == "/c" and "/" not in a[2:] for a in arguments)
    assert (doc["callers"] is not None) == wants_callers, doc["callers"]
    assert doc["minimumCount"] == minimum_count(arguments), doc["minimumCount"]
    boards = [os.fsencode(re.sub("^[:=]", "", a[2:])).decode("cp437")
              for a in arguments if is_option(a) and a[1:2].upper() == "B"]
    assert doc["board"] == (boards[-1] if boards else None), doc["board"]
    lists = [a for a in arguments if is_option(a) and a[1:2].upper() == "X"]
    assert doc["excludedFiles"] >= 0 and (lists or doc["excludedFiles"] == 0), doc["excludedFiles"]
    assert doc["listLength"] == list_length(arguments), doc["listLength"]
    check_period_and_months(doc, arguments, err)
    check_uploaded_files(doc)

    def after_banner(report):
        return report[report.index(b"\r\n\r\n") + 4:]

    with_uploads = upload_list(arguments)
    rendered = plain_from_json(doc, with_uploads)
    expected = after_banner(plain)
    assert rendered == expected, f"\n{rendered!r}\n!=\n{expected!r}"
    if not with_uploads:
        # The same run with /U: its uploaded files are the JSON's.
        u_status, u_out, u_err, u_left = run(binary, arguments + ["/U"], files, stdin)
        assert u_status == 0 and u_err == err, u_err
        u_plain = u_left.pop(report_name) if report_name else u_out
        rendered = plain_from_json(doc, True)
        assert rendered == after_banner(u_plain), f"\n{rendered!r}\n!=\n{u_plain!r}"
    if doc["listLength"] is not None:
        # The list the run without /L gives, cut after the group of the file
        # in the list length's place.
        whole = [a for a in arguments if not (is_option(a) and a[1:2].upper() == "L")]
        _, w_out, _, w_left = run(binary, whole + ["/J"], files, stdin)
        w_text = w_left[report_name] if report_name else w_out
        full = json.loads(w_text.decode("utf-8"))["files"]
        n = doc["listLength"]
        cut = [f for f in full if n > len(full) or f["count"] >= full[n - 1]["count"]]
        assert doc["files"] == cut, (doc["files"], cut)
    return doc


def check_uploaded_files(doc):
    """Each uploaded name once, with at least one upload and an ISO date or
    null; in a caller log they add up to its successful uploads, inside the
    period when there is one."""
    names = set()
    total = 0
    for entry in doc["uploadedFiles"]:
        assert list(entry) == ["name", "uploads", "first"], entry
        assert isinstance(entry["name"], str) and entry["name"] not in names, entry
        names.add(entry["name"])
        assert isinstance(entry["uploads"], int) and entry["uploads"] >= 1, entry
        total += entry["uploads"]
        first = entry["first"]
        assert first is None or re.fullmatch("[0-9]{4}-[0-9]{2}-[0-9]{2}", first), entry
        if first is not None and doc["period"] is not None:
            assert (doc["period"]["from"] or "0000") <= first <= (doc["period"]["to"] or "9999"), entry
    if doc["input"] == "caller log":
        assert total == doc["uploads"]["successful"], (total, doc["uploads"])


NOTICE = re.compile(rb"\nZOLVEN: transfers without a date, not counted: ([0-9]+)\n")


def check_period_and_months(doc, arguments, err):
    """The period as the arguments give it, its undated transfers as the
    notice counts them, and months in calendar order that add up to the
    totals with a period (to at most them without one)."""
    period = period_of(arguments)
    notice = NOTICE.search(err)
    if period is None:
        assert doc["period"] is None and notice is None, (doc["period"], err)
    else:
        undated = int(notice.group(1)) if notice else 0
        assert notice is None or undated > 0
        assert doc["period"] == dict(period, undated=undated), (doc["period"], period)
    list_input = doc["input"] == "download list"
    keys = ["attempted", "successful"]
    sums = {"downloads": [0, 0], "uploads": [0, 0]}
    previous = ""
    for month in doc["months"]:
        assert re.fullmatch("[0-9]{4}-(0[1-9]|1[0-2])", month["month"]), month
        assert month["month"] > previous, (previous, month)
        previous = month["month"]
        if period is not None:
            start = (period["from"] or "0000-01-01")[:7]
            end = (period["to"] or "9999-12-31")[:7]
            assert start <= month["month"] <= end, (month, period)
        if list_input:
            assert list(month) == ["month", "downloads", "uploads"] and month["uploads"] is None
            assert list(month["downloads"]) == ["total"] and month["downloads"]["total"] > 0
            sums["downloads"][0] += month["downloads"]["total"]
            sums["downloads"][1] += month["downloads"]["total"]
            continue
        assert list(month) == ["month", "downloads", "uploads"], month
        for kind in ("downloads", "uploads"):
            assert list(month[kind]) == keys, month
            attempted, successful = month[kind]["attempted"], month[kind]["successful"]
            assert 0 <= successful <= attempted, month
            sums[kind][0] += attempted
            sums[kind][1] += successful
        assert month["downloads"]["attempted"] + month["uploads"]["attempted"] > 0, month
    if list_input:
        totals = {"downloads": [doc["downloads"]["total"]] * 2, "uploads": [0, 0]}
    else:
        totals = {k: [doc[k]["attempted"], doc[k]["successful"]] for k in sums}
    for kind in sums:
        for part, whole in zip(sums[kind], totals[kind]):
            assert part == whole if period is not None else part <= whole, (kind, sums, totals)


# -- the cases ------------------------------------------------------------------


def check_golden_cases(binary, cases_dir, check, what):
    """Runs `check(binary, arguments, files, stdin)` on every golden case that
    is about a run's figures, its /J, /H and /U taken out; `what` ends the line
    that says how many were checked."""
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
                # Arguments are bytes: surrogates carry what is not UTF-8.
                arguments = f.read().decode("utf-8", "surrogateescape").splitlines()
        if os.path.exists(os.path.join(path, "faketime")) and any(
            is_option(a) and a[1:2].upper() in ("F", "T") for a in arguments
        ):
            continue  # its dates count from a day that only faketime gives
        # A JSON or HTML case is held against its run without /J or /H, and
        # a case with /U against its run without it: the JSON and the page
        # are the same either way, and check_agreement makes the run with /U
        # itself. The compact ranking (/K) is the same list in another
        # layout, which its golden cases pin; the list is held in the other.
        if any(is_glued(a) for a in arguments):
            continue  # glued options: the same run as the options apart
        arguments = [
            a for a in arguments if not (is_option(a) and a[1:2].upper() in ("J", "H", "U", "K"))
        ]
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
            if check(binary, arguments, files, stdin) is not None:
                checked += 1
        except AssertionError as failure:
            raise AssertionError(f"golden case {case}: {failure}") from failure
    assert checked >= 10, f"only {checked} golden cases were checked"
    print(f"{checked} golden cases: {what}")


def golden_cases(binary, cases_dir):
    check_golden_cases(binary, cases_dir, check_agreement, "the JSON agrees with the plain report")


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
    # Uploads of a transfer summary, their names in its fifth field: each
    # name once, in the order first uploaded, as the bytes they were.
    uploaded = [name for name in names if b"," not in name and len(name) < 40][::7]
    for name in uploaded + uploaded[:3]:
        lines.append(b"(U),A CALLER,09-06-1993,12:40," + name + b",Z,0,1500\r\n")
    data = b"".join(lines)
    doc = check_agreement(binary, ["LIST", "/D", "/0"], {"LIST": data}, b"")
    assert doc is not None
    got = {cp437(f["name"]): f["count"] for f in doc["files"]}
    wanted = {name: 1 + i % 3 for i, name in enumerate(names)}
    wanted[b"CUT"] = 1
    assert got == wanted, set(got) ^ set(wanted)
    got_uploads = [(cp437(f["name"]), f["uploads"]) for f in doc["uploadedFiles"]]
    assert got_uploads == [(name, 2 if i < 3 else 1) for i, name in enumerate(uploaded)], got_uploads
    # The same list through standard input, with the minimum count cutting.
    doc = check_agreement(binary, ["-", "/D", "/3"], {}, data)
    assert all(f["count"] == 3 for f in doc["files"]) and doc["files"]
    print(f"download list: {len(got)} hostile names and {len(got_uploads)} uploaded ones round-trip")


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
    uploaded = [cp437(f["name"]) for f in doc["uploadedFiles"]]
    assert uploaded == [b"UP" + name for i, name in enumerate(names) if i % 7 == 0], uploaded
    print(f"caller log: {len(got)} hostile names, {len(uploaded)} uploaded ones and hostile dates round-trip")


def log_date(text):
    """The ISO date of a date line's text when it is exactly MM-DD-YY of a
    day that exists, else None."""
    if not re.fullmatch(rb"[0-9]{2}-[0-9]{2}-[0-9]{2}", text):
        return None
    m, d, y = int(text[0:2]), int(text[3:5]), int(text[6:8])
    y += 1900 if y >= 80 else 2000
    if not (1 <= y and 1 <= m <= 12 and 1 <= d <= calendar.monthrange(y, m)[1]):
        return None
    return f"{y:04d}-{m:02d}-{d:02d}"


def period_against_a_cut_log(binary):
    """A period counts what a log cut to the calls inside it counts: the
    plain report of the period is the cut log's report byte for byte, and
    the month history adds up the calls of each month."""
    rng = random.Random(21)
    days = [b"12-%02d-87" % d for d in range(28, 32)] + [b"01-01-88", b"01-31-88"]
    days += [b"02-%02d-88" % d for d in (1, 28, 29)] + [b"03-01-88", b"03-02-88"]
    broken = [b"02-30-88", b"1-05-88 ", b"12-31-8O", b"13-01-88", b"00-10-88"]
    names = [b"GAMES.ZIP", b"UTIL.ARC", b"NEWS.TXT", b"CHESS.EXE", b"MODEM.DOC"]
    calls = [(None, [])]  # the transfers before the first date line
    for i in range(160):
        text = rng.choice(broken) if i % 9 == 4 else days[min(i * len(days) // 150, len(days) - 1)]
        calls.append((text, []))
    for date, transfers in calls:
        for _ in range(rng.randrange(0, 4)):
            marker = rng.choice([b"(D)", b"[D]", b"(U)", b"[U]"])
            result = rng.choice([b"Completed using " + bytes([rng.choice(b"XYZKG")]), b"Aborted"])
            transfers.append(b"      " + marker + b" " + rng.choice(names) + b" " + result)
        if date is not None and rng.randrange(3) == 0:
            transfers.append(b"      (D) Menu Sel: F")

    def log_of(kept):
        lines = []
        for date, transfers in kept:
            if date is not None:
                lines.append(date + b" (12:00) A CALLER (ANYTOWN, ST)")
            lines += transfers
        return b"".join(line.ljust(62) + b"\r\n" for line in lines)

    # A line that is no date line ("1-05-88 ", its third byte a digit) leaves
    # the date as it was.
    dated = []
    current = None
    for date, transfers in calls:
        if date is not None and date[2:3] == b"-":
            current = log_date(date)
        dated.append((current, (date, transfers)))
    full = log_of(calls)
    seen_undated = seen_months = 0
    for arguments in (["/F12-31-87", "/T2-29-88"], ["/from:1-88"], ["/to=1987-12"],
                      ["/F2-29-88", "/T02-29-1988"], ["/F3-1-88"]):
        period = period_of(arguments)
        start, end = period["from"] or "0000-01-01", period["to"] or "9999-12-31"
        kept = [(day, c) for day, c in dated if day is not None and start <= day <= end]
        months = {}
        for day, (_, transfers) in kept:
            month = months.setdefault(day[:7], [0, 0, 0, 0])
            for line in transfers:
                if b"Menu Sel" in line:
                    continue
                row = 0 if line[7:8] == b"D" else 2
                month[row] += 1
                month[row + 1] += b"Aborted" not in line
        undated = sum(len([t for t in c[1] if b"Menu Sel" not in t]) for day, c in dated
                      if day is None)
        status, out, err, _ = run(binary, ["CALLER"] + arguments, {"CALLER": full}, b"")
        cut = log_of([c for _, c in kept])
        cut_status, cut_out, _, _ = run(binary, ["CALLER"], {"CALLER": cut}, b"")
        assert status == cut_status == 0
        assert out == cut_out, f"{arguments}: the period's report is not the cut log's"
        doc = check_agreement(binary, ["CALLER"] + arguments, {"CALLER": full}, b"")
        assert doc["period"]["undated"] == undated, (doc["period"], undated)
        got = {m["month"]: [m["downloads"]["attempted"], m["downloads"]["successful"],
                            m["uploads"]["attempted"], m["uploads"]["successful"]]
               for m in doc["months"]}
        assert got == {k: v for k, v in months.items() if v[0] + v[2] > 0}, (got, months)
        seen_undated += undated
        seen_months += len(got)
    assert seen_undated > 0 and seen_months > 5, (seen_undated, seen_months)
    print("periods: the reports of a period are those of the log cut to it")


def main():
    binary, cases_dir = sys.argv[1], sys.argv[2]
    golden_cases(binary, cases_dir)
    hostile_download_list(binary)
    hostile_caller_log(binary)
    period_against_a_cut_log(binary)


if __name__ == "__main__":
    main()
