#!/usr/bin/env python3
"""A year of a four-node board's caller logs (CALLER1 to CALLER4), generated,
and the callers that zolven /N /C /J gives held against an independent count
of the same lines: the calls, by hour, by weekday and by speed, and every
caller's calls, downloads and uploads in the order first counted; once for
the whole year and once for a period of three months.

usage: bench/callers_year_check.py ZOLVEN_BINARY [WORK_DIR]
"""

import datetime
import json
import os
import random
import re
import subprocess
import sys
import tempfile

NAMES = [f"{f} {l}" for f in ("RAY", "ANN", "BOB", "SUE", "TOM", "JIM", "PAT", "KEN", "DAN", "MAY")
         for l in ("COOK", "LEE", "KING", "FOX", "HALL", "GRAY")]
SPEEDS = ["14400E", "2400", "9600E", "Local", "28800", "1200"]


def write_logs(work):
    random.seed(11)
    for node in range(1, 5):
        lines = [f"      (D) EARLY{node}.ZIP  Completed using Z (B)  T/E=1  CPS=1877"]
        t = datetime.datetime(1993, 1, 1)
        while True:
            t += datetime.timedelta(minutes=random.randint(20, 400))
            if t.year != 1993:
                break
            name = random.choice(NAMES)
            stamp = t.strftime("%m-%d-%y (%H:%M) ")
            lines.append(f"{stamp}({node}) {name} ({random.choice(SPEEDS)}) (G) TOWN, ST")
            for _ in range(random.randint(0, 4)):
                result = "Completed using Z (B)  T/E=1  CPS=1877" if random.random() < 0.9 else "Aborted"
                lines.append(f"      ({random.choice('DDU')}) F{random.randint(1, 300)}.ZIP  {result}")
            end = t + datetime.timedelta(minutes=random.randint(1, 90))  # over midnight at times
            lines.append(end.strftime("%m-%d-%y (%H:%M) ") + f"({node}) {name} Off Normally")
        with open(os.path.join(work, f"CALLER{node}"), "w", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")


def count(work, period):
    """The callers of the logs by their lines, read here without zolven."""
    calls, hours, days, speeds, callers, order = 0, [0] * 24, [0] * 7, {}, {}, []

    def caller(name):
        if name not in callers:
            callers[name] = {"name": name, "calls": 0, "downloads": 0, "uploads": 0}
            order.append(name)
        return callers[name]

    for node in range(1, 5):
        current, admitted = None, False
        with open(os.path.join(work, f"CALLER{node}"), newline="") as f:
            for line in f.read().split("\r\n"):
                date = re.match(r"(\d\d)-(\d\d)-(\d\d) \((\d\d):(\d\d)\) ", line)
                if date:
                    day = datetime.date(1900 + int(date[3]), int(date[1]), int(date[2]))
                    admitted = period is None or period[0] <= day <= period[1]
                    logon = re.match(r".{17}(?:\(\d{1,3}\) )?(.*?) \(([^)]*)\)", line)
                    if logon and logon[1].strip():
                        current = logon[1].rstrip()
                        if admitted:
                            calls += 1
                            hours[int(date[4])] += 1
                            days[day.weekday()] += 1
                            speeds[logon[2]] = speeds.get(logon[2], 0) + 1
                            caller(current)["calls"] += 1
                    continue
                transfer = re.match(r"      \(([DU])\) \S+  Completed", line)
                if transfer and admitted and current:
                    caller(current)["downloads" if transfer[1] == "D" else "uploads"] += 1
    return calls, hours, days, speeds, [callers[n] for n in order]


def main():
    binary = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp()
    write_logs(work)
    for period, args in ((None, []), ((datetime.date(1993, 4, 1), datetime.date(1993, 6, 30)), ["/F4-93", "/T6-93"])):
        out = subprocess.run([binary, "CALLER", "/N", "/C", "/J"] + args, cwd=work,
                             capture_output=True, check=True).stdout
        doc = json.loads(out)["callers"]
        calls, hours, days, speeds, callers = count(work, period)
        assert doc["calls"] == calls, (doc["calls"], calls)
        assert doc["byHour"] == hours and doc["byWeekday"] == days
        assert {s["speed"]: s["calls"] for s in doc["speeds"]} == speeds
        assert [s["calls"] for s in doc["speeds"]] == sorted(speeds.values(), reverse=True)
        assert doc["list"] == callers
        print(f"{' '.join(args) or 'the whole year'}: {calls} calls of {len(callers)} callers, "
              "every figure as counted here")


if __name__ == "__main__":
    main()
