#!/usr/bin/env python3
"""The web page (/H) against the plain report of the same run.

Each run is made twice, once as given and once with /H added. The page must
parse with html5lib's strict parser and pass `tidy -q -e` without a word; it
must hold no script, no event attribute, nothing fetched, and the policy that
allows nothing but its inline style. The figures read back from the page
(every count, percentage, bar, rank and name) must give the plain run's
report byte for byte, and every other output must be the same in both runs.
This is done for every golden case that ends well and for names and dates
that hold every byte value and markup.

usage: html_page_test.py ZOLVEN_BINARY CASES_DIR
Exit status 77 (skipped) when html5lib or tidy is missing outside CI.
"""

import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from decimal import ROUND_HALF_UP, Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import json_agreement_test as plain  # noqa: E402  the plain report's rules

try:
    import html5lib
except ImportError:
    html5lib = None

POLICY = "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'"
NO_DATE = "\u2014"

# The glyphs a PC screen shows for the control bytes 0x00-0x1F and 0x7F;
# every other byte is code page 437 as Python knows it.
CONTROL_GLYPHS = (
    " \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c"
    "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"
)
SCREEN_BYTE = {ch: bytes([b]) for b, ch in enumerate(CONTROL_GLYPHS) if b}
SCREEN_BYTE["\u2302"] = b"\x7f"


def bytes_of(text):
    """The code page 437 bytes that a page's text shows."""
    return b"".join(SCREEN_BYTE.get(ch) or ch.encode("cp437") for ch in text)


def grouped(value):
    """A figure as the page shows it: five digits or more grouped by
    thousands ("9999", "21,026")."""
    return str(value) if value < 10000 else f"{value:,}"


def grouped_text(text):
    """The same grouping of a number's text, the digits before any point."""
    whole = re.match("[0-9]*", text).group(0)
    return text if len(whole) < 5 else f"{int(whole):,}" + text[len(whole):]


def figure_value(text):
    """The count a page's figure shows, which must be grouped as the page
    groups every figure."""
    assert re.fullmatch("[0-9]{1,3}(,[0-9]{3})*|[0-9]{4}", text), f"figure {text!r}"
    value = int(text.replace(",", ""))
    assert text == grouped(value), f"figure {text!r} is not grouped as {grouped(value)!r}"
    return value


def half_up(value):
    return int(Decimal(value).quantize(Decimal(1), rounding=ROUND_HALF_UP))


# -- reading the page -----------------------------------------------------------


def text_of(element):
    return "".join(element.itertext())


def cells(row):
    return [child for child in row if child.tag in ("th", "td")]


def body_rows(table):
    return [row for body in table.findall("tbody") for row in body.findall("tr")]


def check_markup(text, root):
    """The rules of a page that is safe to publish."""
    assert b"\r" not in text, "a CR in the page"
    assert not re.search(rb"[\x00-\x09\x0b-\x1f\x7f]", text), "a raw control byte"
    assert text.startswith(b"<!DOCTYPE html>\n<html lang=\"en\">\n") and text.endswith(b"</html>\n")
    elements = list(root.iter())
    tags = [e.tag for e in elements]
    for tag in ("script", "iframe", "object", "embed", "img", "link", "form", "base", "svg", "math"):
        assert tag not in tags, f"a {tag} element"
    assert tags.count("style") == 1 and root.find("head/style") is not None
    for element in elements:
        for name, value in element.attrib.items():
            assert not name.lower().startswith("on"), f"event attribute {name}"
            assert name not in ("src", "href", "srcset", "action", "formaction"), name
            if name == "style":
                assert re.fullmatch(r"--w:[0-9]+(\.[0-9])?%", value), value
    policies = [m for m in root.iter("meta") if m.get("http-equiv") == "Content-Security-Policy"]
    assert [m.get("content") for m in policies] == [POLICY]
    assert root.find("head/meta").get("charset") == "utf-8"
    assert "url(" not in text_of(root.find("head/style")) and "@import" not in text_of(root.find("head/style"))
    headings = [int(e.tag[1]) for e in elements if re.fullmatch("h[1-6]", str(e.tag))]
    assert headings[0] == 1 and all(b - a <= 1 for a, b in zip(headings, headings[1:])), headings
    for th in root.iter("th"):
        assert th.get("scope") in ("col", "row"), "a header without scope"


def check_valid(path):
    parser = html5lib.HTMLParser(strict=False, namespaceHTMLElements=False)
    with open(path, "rb") as f:
        root = parser.parse(f.read())
    assert not parser.errors, f"html5lib: {parser.errors[:3]}"
    try:
        with open(path, "rb") as f:
            html5lib.HTMLParser(strict=True).parse(f.read())
    except html5lib.html5parser.ParseError as error:
        raise AssertionError(f"html5lib strict: {error}") from error
    tidy = subprocess.run(["tidy", "-q", "-e", path], capture_output=True)
    assert tidy.returncode == 0 and not tidy.stdout and not tidy.stderr, tidy.stderr.decode()
    return root


def protocols_of(root, table_id, base):
    table = root.find(f".//table[@id='{table_id}']")
    found, notes = {}, 0
    for row in body_rows(table):
        parts = cells(row)
        if len(parts) == 1:
            assert text_of(parts[0]) == "No transfer named a protocol."
            notes += 1
            continue
        letter, count, share = (text_of(c) for c in parts[:3])
        bar, count = parts[3], figure_value(count)
        expected = plain.fixed(plain.percent(count, base), 1)
        assert share == grouped_text(expected) + "%", (letter, share, expected)
        width = expected if float(expected) <= 100 else "100"
        assert bar.get("style") == f"--w:{width}%" and not text_of(bar).strip(), (letter, bar.get("style"))
        found[letter] = count
    assert notes == (0 if found else 1), (found, notes)
    return found


def figure(root, element_id):
    element = root.find(f".//*[@id='{element_id}']")
    return None if element is None else text_of(element)


def paragraph(root, lead):
    return next((p for p in root.iter("p") if text_of(p).startswith(lead)), None)


def period_of(root):
    """The period as the JSON report gives it: null, or its ISO dates (null
    for an open side) and the transfers it could not place."""
    line = paragraph(root, "Period: ")
    if line is None:
        assert paragraph(root, "Transfers without a date") is None
        return None
    dates = [text_of(span) for span in line.findall("span")]
    for date in dates:
        assert re.fullmatch("[0-9]{4}-[0-9]{2}-[0-9]{2}", date), date
    text = text_of(line)
    if text.startswith("Period: from "):
        sides = (dates[0], None)
    elif text.startswith("Period: up to "):
        sides = (None, dates[0])
    else:
        assert text == f"Period: {dates[0]} to {dates[1]}", text
        sides = tuple(dates)
    undated = paragraph(root, "Transfers without a date, not counted: ")
    count = figure_value(text_of(undated.find("span"))) if undated is not None else 0
    assert count != 0 or undated is None
    return {"from": sides[0], "to": sides[1], "undated": count}


def months_of(root, download_list):
    """The month history as the JSON report gives it: the downloads of each
    month, each bar checked against the busiest month's successful
    downloads, and a caller log's uploads of the same months."""
    table = root.find(".//table[@id='month-table']")
    uploads = root.find(".//table[@id='month-uploads']")
    if table is None:
        assert uploads is None
        return []
    assert text_of(table.find("caption")) == "Downloads per month"
    months, bars = [], []
    for row in body_rows(table):
        parts = cells(row)
        numbers = [figure_value(text_of(c)) for c in parts[1:-1]]
        if download_list:
            (total,) = numbers
            months.append({"month": text_of(parts[0]), "downloads": {"total": total}, "uploads": None})
        else:
            attempted, successful = numbers
            months.append({"month": text_of(parts[0]), "downloads": {"attempted": attempted, "successful": successful}})
        bars.append((numbers[-1], parts[-1].get("style")))
        assert re.fullmatch("[0-9]{4}-[0-9]{2}", months[-1]["month"])
    busiest = max(count for count, _ in bars)
    for count, style in bars:
        # A count of 0 has no bar; any other at least a sliver (the style).
        expected = f"--w:{half_up(Decimal(count) * 100 / busiest)}%" if count > 0 else None
        assert style == expected, (style, expected)
    if download_list:
        assert uploads is None
    else:
        assert text_of(uploads.find("caption")) == "Uploads per month"
        rows = body_rows(uploads)
        assert [text_of(cells(r)[0]) for r in rows] == [m["month"] for m in months]
        for month, row in zip(months, rows):
            attempted, successful = (figure_value(text_of(c)) for c in cells(row)[1:])
            month["uploads"] = {"attempted": attempted, "successful": successful}
    assert [m["month"] for m in months] == sorted({m["month"] for m in months})
    return months


def uploaded_files_of(root):
    """The uploaded files as the JSON report gives them, or None when the
    page has no such section."""
    heading = root.find(".//h2[@id='uploads']")
    if heading is None:
        return None
    assert text_of(heading) == "Files uploaded"
    table = root.find(".//table[@id='upload-table']")
    if table is None:
        assert any(text_of(p) == "No file was uploaded." for p in root.iter("p"))
        return []
    files = []
    for row in body_rows(table):
        name, uploads, first = (text_of(c) for c in cells(row))
        assert first.endswith("\n"), first  # the row's line end, its end tags left out
        first = first[:-1]
        assert first == NO_DATE or re.fullmatch("[0-9]{4}-[0-9]{2}-[0-9]{2}", first), first
        files.append({
            "name": bytes_of(name).decode("cp437"),
            "uploads": figure_value(uploads),
            "first": None if first == NO_DATE else first,
        })
    return files


def callers_of(root):
    """The callers' section as figures: calls, callers, the three ranked
    lists as (name, count), hours, weekdays and speeds (None without calls);
    None when the page has no such section."""
    heading = root.find(".//h2[@id='callers']")
    if heading is None:
        return None
    assert text_of(heading) == "Callers"
    section = {}
    for p in root.iter("p"):
        shown = re.fullmatch("(Calls counted|Callers): ([0-9,]+)[.]", text_of(p))
        if shown:
            section[shown.group(1)] = figure_value(shown.group(2))
    for key in ("top-callers", "top-downloaders", "top-uploaders"):
        table = root.find(f".//table[@id='{key}']")
        rows = []
        for row in body_rows(table):
            values = [text_of(c) for c in cells(row)]
            if values == ["None."]:
                continue
            name, count = values
            assert count.endswith("\n"), count
            rows.append((bytes_of(name).decode("cp437"), figure_value(count[:-1])))
        section[key] = rows
    for key, heads in (("hour-table", [f"{h:02d}" for h in range(24)]),
                       ("weekday-table", ["Monday", "Tuesday", "Wednesday", "Thursday",
                                          "Friday", "Saturday", "Sunday"])):
        table = root.find(f".//table[@id='{key}']")
        if table is None:
            section[key] = None
            continue
        rows = [[text_of(c) for c in row] for row in body_rows(table)]
        assert [r[0] for r in rows] == heads, rows
        counts = [figure_value(r[1]) for r in rows]
        most = max(counts)
        for row, count in zip(body_rows(table), counts):
            width = row[2].get("style")
            # No bar for a count of 0; any other at least a sliver (the style).
            expected = f"--w:{half_up(count * 100 / most)}%" if count > 0 else None
            assert width == expected, (width, count, most)
        section[key] = counts
    table = root.find(".//table[@id='speed-table']")
    if table is None:
        section["speeds"] = None
    else:
        section["speeds"] = [
            (bytes_of(text_of(row[0])).decode("cp437"), figure_value(text_of(row[1])))
            for row in body_rows(table) if len(row) == 2]
    return section


def expected_callers(callers, list_length):
    """The callers' section the page shows of the JSON's "callers"."""
    places = list_length or 10
    section = {"Calls counted": callers["calls"], "Callers": len(callers["list"])}
    for key, count in (("top-callers", "calls"), ("top-downloaders", "downloads"),
                       ("top-uploaders", "uploads")):
        section[key] = [(c["name"], c[count]) for c in
                        plain.ranked(callers["list"], lambda c, k=count: c[k], places)]
    with_calls = callers["calls"] != 0
    section["hour-table"] = callers["byHour"] if with_calls else None
    section["weekday-table"] = callers["byWeekday"] if with_calls else None
    section["speeds"] = [(s["speed"], s["calls"]) for s in
                         plain.ranked(callers["speeds"], lambda s: s["calls"], places)] if with_calls else None
    return section


def list_length_of(root):
    """The list length the page says it lists to, or None."""
    notes = [
        text_of(p) for p in root.iter("p") if text_of(p).startswith("The ") and p.get("class") != "board"
    ]
    if not notes:
        return None
    (note,) = notes
    shown = re.fullmatch("The ([0-9,]+) most downloaded files, and any tied with the last of them.", note)
    assert shown, note
    return figure_value(shown.group(1))


def iso_of(text):
    """A log date as the page shows it: ISO when it is a calendar date
    (MM-DD-YY, the years 80 to 99 in the 1900s, or MM-DD-YYYY), else as it
    stands."""
    found = re.fullmatch("([0-9]{2})-([0-9]{2})-([0-9]{2}|[0-9]{4})", text)
    if not found:
        return text
    month, day, year = (int(g) for g in found.groups())
    if len(found.group(3)) == 2:
        year += 1900 if year >= 80 else 2000
    try:
        return datetime.date(year, month, day).isoformat()
    except ValueError:
        return text


def title_of(doc):
    """The title and the description's coverage that the page must have for
    the JSON report's document of the same run."""
    period = doc.get("period")
    covered = None
    if period and (period["from"] or period["to"]):
        if period["from"] and period["to"]:
            covered = f"{period['from']} to {period['to']}"
        elif period["from"]:
            covered = f"from {period['from']}"
        else:
            covered = f"up to {period['to']}"
    elif doc["input"] == "caller log":
        days = []
        for key in ("first", "last"):
            text = (doc["dates"] or {}).get(key) or ""
            found = re.fullmatch("([0-9]{2})-([0-9]{2})-([0-9]{2})", text)
            if found:
                month, day, year = (int(g) for g in found.groups())
                try:
                    days.append(datetime.date(1900 + year if year >= 80 else 2000 + year, month, day).isoformat())
                except ValueError:
                    pass
        if len(days) == 2:
            covered = f"{days[0]} to {days[1]}"
    kind = doc["input"]
    title = f"Popular files {covered}" if covered else f"Popular files of a {kind}"
    if doc.get("board") is not None:
        title = f"{doc['board']}: p{title[1:]}"
    return title, covered


def document_of(root, minimum_count):
    """The page's figures in the shape of the JSON report's document, each
    percentage, ratio, rank and bar checked against its counts on the way."""
    doc = {}
    total = figure(root, "total")
    if total is not None:
        downloads = figure_value(total)
        doc["input"] = "download list"
        doc["dates"] = None
        doc["downloads"] = {"total": downloads, "protocols": protocols_of(root, "download-protocols", downloads)}
        doc["uploads"] = None
        assert root.find(".//table[@id='upload-protocols']") is None
        assert root.find(".//table[@class='transfers']") is None
    else:
        doc["input"] = "caller log"
        line = next(p for p in root.iter("p") if text_of(p).startswith("Statistics from "))
        first, last = (text_of(span) for span in line.findall("span"))
        doc["dates"] = {
            "first": None if first == NO_DATE else bytes_of(first).decode("cp437"),
            "last": None if last == NO_DATE else bytes_of(last).decode("cp437"),
        }
        counts = {"downloads": (0, 0), "uploads": (0, 0)}
        empty = root.find(".//p[@id='empty-period']")
        transfers = root.find(".//table[@class='transfers']")
        # A period with no transfer says so in place of the table's 0 % rates.
        assert (empty is None) != (transfers is None), "the transfers or the empty period"
        rows = {} if transfers is None else {text_of(r[0]): [text_of(c) for c in r[1:]] for r in body_rows(transfers)}
        assert list(rows) == ([] if transfers is None else ["Attempted", "Successful", "Success"]), rows
        for k, key in enumerate(("downloads", "uploads") if rows else ()):
            attempted, successful = figure_value(rows["Attempted"][k]), figure_value(rows["Successful"][k])
            assert rows["Success"][k] == plain.fixed(plain.percent(successful, attempted), 0) + "%"
            counts[key] = (attempted, successful)
        for key, table_id in (("downloads", "download-protocols"), ("uploads", "upload-protocols")):
            attempted, successful = counts[key]
            doc[key] = {
                "attempted": attempted,
                "successful": successful,
                "protocols": protocols_of(root, table_id, successful),
            }
        ratio = figure(root, "ratio")
        uploads = doc["uploads"]["successful"]
        if uploads == 0:
            assert ratio == "No files uploaded!", ratio
        else:
            expected = plain.fixed(doc["downloads"]["successful"] / uploads, 1)
            assert ratio == grouped_text(expected) + " to 1", ratio
    doc["period"] = period_of(root)
    doc["months"] = months_of(root, doc["input"] == "download list")
    doc["distinctFiles"] = figure_value(figure(root, "distinct"))
    doc["minimumCount"] = minimum_count
    notes = [text_of(p) for p in root.iter("p") if text_of(p).startswith("Files downloaded at least")]
    expected = [f"Files downloaded at least {grouped(minimum_count)} times."] if minimum_count > 1 else []
    assert notes == expected, notes
    doc["files"] = []
    table = root.find(".//table[@id='file-table']")
    # One group (a tbody) a count, which gives its files' bars their width.
    groups = table.findall("tbody") if table is not None else []
    top = figure_value(text_of(cells(groups[0].find("tr"))[2])) if groups else 0
    for group in groups:
        rows = group.findall("tr")
        counts = {figure_value(text_of(cells(row)[2])) for row in rows}
        assert len(counts) == 1 and rows, counts
        count = counts.pop()
        assert not doc["files"] or doc["files"][-1]["count"] != count, "a count in two groups"
        expected = f"--w:{half_up(Decimal(count) * 100 / top)}%" if count > 0 and top > 0 else None
        assert group.get("style") == expected, (group.get("style"), expected)
        rank = len(doc["files"]) + 1  # equal counts share the rank of the first
        for row in rows:
            shown_rank, name, _, bar = cells(row)
            assert figure_value(text_of(shown_rank)) == rank, (text_of(shown_rank), rank)
            assert not text_of(bar).strip() and not bar.attrib
            doc["files"].append({"name": bytes_of(text_of(name)).decode("cp437"), "count": count})
    assert (table is None) == any(text_of(p) == "No files to list." for p in root.iter("p"))
    return doc


# -- runs -------------------------------------------------------------------------


def check_page(binary, arguments, files, stdin):
    """Runs plain and /H; returns the page's document, or None when the
    plain run writes no report."""
    status, out, err, left = plain.run(binary, arguments, files, stdin)
    if status != 0 or b"\nPrinting statistics...\n" not in err:
        return None
    h_status, h_out, h_err, h_left = plain.run(binary, arguments + ["/H"], files, stdin)
    assert h_status == 0, h_err
    assert h_err == err, (h_err, err)
    positional = [a for a in arguments if not plain.is_option(a)]
    if len(positional) >= 2 and positional[1] in left:
        report, page = left.pop(positional[1]), h_left.pop(positional[1])
        assert out == h_out == b""
    else:
        report, page = out, h_out
    assert h_left == left, "the other files differ"

    with tempfile.NamedTemporaryFile(suffix=".html") as f:
        f.write(page)
        f.flush()
        root = check_valid(f.name)
    check_markup(page, root)
    doc = document_of(root, plain.minimum_count(arguments))
    # The period and the months, which the plain report does not show, as
    # the JSON report of the same run gives them.
    j_status, j_out, _, j_left = plain.run(binary, arguments + ["/J"], files, stdin)
    assert j_status == 0
    as_json = json.loads((j_left.get(positional[1]) if len(positional) >= 2 and positional[1] in j_left else j_out).decode("utf-8"))
    assert doc["period"] == as_json.get("period"), (doc["period"], as_json.get("period"))
    assert doc["months"] == as_json.get("months", []), (doc["months"], as_json.get("months"))
    # The uploaded files and the list length, as the JSON report of the run
    # gives them (a page without the section goes with a report without
    # the field).
    assert uploaded_files_of(root) == as_json.get("uploadedFiles"), (uploaded_files_of(root), as_json.get("uploadedFiles"))
    assert list_length_of(root) == as_json.get("listLength"), (list_length_of(root), as_json.get("listLength"))
    title, covered = title_of(as_json)
    assert text_of(root.find("head/title")) == title, (text_of(root.find("head/title")), title)
    # The board's name under the banner's heading, as the JSON gives it.
    boards = [text_of(p) for p in root.iter("p") if p.get("class") == "board"]
    assert boards == ([] if as_json["board"] is None else [as_json["board"]]), boards
    # The foot says when the page was made.
    feet = [text_of(f).strip() for f in root.iter("footer")]
    assert len(feet) == 1 and re.fullmatch(
        r"Made on [0-9]{4}-[0-9]{2}-[0-9]{2} at [0-9]{2}:[0-9]{2}", feet[0]
    ), feet
    described = [m.get("content") for m in root.iter("meta") if m.get("name") == "description"]
    kind = "Downloads and uploads" if as_json["input"] == "caller log" else "Downloads"
    assert described == [
        f"{kind} of a bulletin board counted from its {as_json['input']}"
        + (f", {covered}" if covered else "")
        + ": the most downloaded files, the transfer statistics and the protocols."
    ], described
    # The page gives the log's dates in ISO form, the JSON as the log wrote
    # them; the plain report is rendered from the JSON's.
    if doc["dates"] is not None:
        for key in ("first", "last"):
            written = as_json["dates"][key]
            assert doc["dates"][key] == (None if written is None else iso_of(written)), (doc["dates"], written)
        doc["dates"] = as_json["dates"]
    # The callers, as the JSON report of the run gives them; the plain
    # report's section is held against the JSON's by the JSON test.
    callers = as_json.get("callers")
    shown = callers_of(root)
    if callers is None:
        assert shown is None, shown
    else:
        assert shown == expected_callers(callers, as_json.get("listLength")), (shown, callers)
        doc["callers"] = callers
        doc["listLength"] = as_json.get("listLength")
    banner_end = report.index(b"\r\n\r\n") + 4
    rendered = plain.plain_from_json(doc)
    assert rendered == report[banner_end:], f"\n{rendered!r}\n!=\n{report[banner_end:]!r}"
    return doc


def golden_cases(binary, cases_dir):
    plain.check_golden_cases(
        binary, cases_dir, check_page, "the page is valid and agrees with the plain report"
    )


MARKUP = [
    b"<script>alert(1)</script>", b'"><img src=x onerror=alert(1)>', b"'><b>", b"&amp;",
    b"&#60;", b"</td></tr></table>", b"<!--", b"]]>", b"<style>*{}</style>",
]


def hostile_download_list(binary):
    names = [b"N" + bytes([b]) + b".ZIP" for b in range(1, 256) if b not in (10, 44)]
    names += MARKUP + plain.HOSTILE
    lines = []
    for i, name in enumerate(names):
        lines += [name + b"," + bytes([65 + i % 26]) + b"\r\n"] * (1 + i % 3)
    doc = check_page(binary, ["LIST", "/D", "/0"], {"LIST": b"".join(lines)}, b"")
    got = {f["name"].encode("cp437"): f["count"] for f in doc["files"]}
    assert got == {name: 1 + i % 3 for i, name in enumerate(names)}, set(got) ^ set(names)
    print(f"download list: {len(got)} hostile names shown as their bytes")


def hostile_caller_log(binary):
    dates = [b"<b-&'\"x\x01", b"\x1b[-J\x7f\xff", b"</-pan>"]  # a date line has '-' third
    names = [n for n in MARKUP + [b"N" + bytes([b]) for b in range(1, 256) if b not in (10, 32)] if b" " not in n]
    lines, used = [], []
    for i, name in enumerate(names):
        if i % 3 == 0:
            used.append(dates[(i // 3) % len(dates)].ljust(8))
            lines.append(used[-1] + b" (18:02) A CALLER")
        lines.append(b"      (D) " + name + b" Completed using Z")
    lines.append(b"      (U) UP.ZIP Completed using X")
    data = b"".join(line.ljust(62) + b"\r\n" for line in lines)
    doc = check_page(binary, ["CALLER"], {"CALLER": data}, b"")
    shown = [doc["dates"][k].encode("cp437") for k in ("first", "last")]
    assert shown == [used[0], used[-1]], shown
    assert {f["name"].encode("cp437") for f in doc["files"]} == set(names)
    print(f"caller log: hostile dates and {len(names)} names shown as their bytes")


def large_figures(binary):
    """Figures of five digits and more, grouped on the page: a caller log of
    over 10,000 transfers in one month, and a list of over 10,000 files, so
    that ranks, counts and totals all pass 9999."""
    lines = [b"10-01-87 (18:02) A CALLER"]
    lines += [b"      (D) BIG.ZIP Completed using Z"] * 21026
    lines += [b"      (D) BIG.ZIP Aborted"] * 2107
    lines += [b"      (U) UP.ZIP Completed using X"] * 2
    data = b"".join(line.ljust(62) + b"\r\n" for line in lines)
    doc = check_page(binary, ["CALLER"], {"CALLER": data}, b"")
    assert doc["downloads"]["attempted"] == 23133 and doc["files"] == [{"name": "BIG.ZIP", "count": 21026}]
    names = [b"F%05d.ZIP" % i for i in range(10004)]
    listed = b"".join(name + b",Z\r\n" for name in names) + b"F00000.ZIP,X\r\n" * 12000
    doc = check_page(binary, ["LIST", "/D"], {"LIST": listed}, b"")
    assert doc["distinctFiles"] == 10004 and doc["files"][0]["count"] == 12001
    print("large figures: grouped by thousands")


def main():
    if html5lib is None or shutil.which("tidy") is None:
        missing = "python3-html5lib" if html5lib is None else "tidy"
        if os.environ.get("CI") == "true":
            print(f"FAIL: {missing} is not installed (it is listed in .ci/packages)")
            return 1
        print(f"SKIP: {missing} is not installed; the page was not checked")
        return 77
    binary, cases_dir = sys.argv[1], sys.argv[2]
    golden_cases(binary, cases_dir)
    hostile_download_list(binary)
    hostile_caller_log(binary)
    large_figures(binary)
    return 0


if __name__ == "__main__":
    sys.exit(main())
