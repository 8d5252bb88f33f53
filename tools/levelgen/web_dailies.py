#!/usr/bin/env python3
"""The daily puzzles as the desktop and the browser builds make them.

    tools/levelgen/web_dailies.py SITE_DIR NATIVE_EXECUTABLE [FIRST_DAY] [DAYS]

Runs the scripted verb "dailies" (levelgen/script_verb.hpp) on the native
headless game and on the built site in headless Chromium (served from
loopback), for DAYS days (30) from FIRST_DAY (2027-01-01), and compares the
records day by day. Prints the time each build took to make a puzzle (the
50th and 99th percentile and the slowest) and exits with status 1 when a
record differs.
"""
import json
import subprocess
import sys
import tempfile
import time
import urllib.parse
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "web"))
import chromium  # noqa: E402

CHUNK = 5  # days per script line, so that no frame of the page runs too long


def script(first, days):
    import datetime
    d0 = datetime.date.fromisoformat(first)
    lines, t = [], 100
    for k in range(0, days, CHUNK):
        day = (d0 + datetime.timedelta(days=k)).isoformat()
        lines.append(f"at {t} dailies {day} {min(CHUNK, days - k)} dailies-{k // CHUNK}.jsonl")
        t += 100
    lines.append(f"at {t} quit")
    return "\n".join(lines) + "\n", (days + CHUNK - 1) // CHUNK


def read_lines(texts):
    out = []
    for text in texts:
        out += [json.loads(line) for line in text.splitlines() if line.strip()]
    return out


def percentiles(ms):
    ms = sorted(ms)
    return ms[len(ms) // 2], ms[min(len(ms) - 1, int(len(ms) * 0.99))], ms[-1]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    site, exe = Path(sys.argv[1]), sys.argv[2]
    first = sys.argv[3] if len(sys.argv) > 3 else "2027-01-01"
    days = int(sys.argv[4]) if len(sys.argv) > 4 else 30
    text, files = script(first, days)

    with tempfile.TemporaryDirectory(prefix="brindlepop-dailies-") as work:
        work = Path(work)
        (work / "docs").mkdir()
        (work / "script.txt").write_text(text)
        subprocess.run([exe, "--headless", "--documents", str(work / "docs"), "--script", str(work / "script.txt")],
                       check=True, timeout=3600)
        native = read_lines((work / "docs" / f"dailies-{k}.jsonl").read_text() for k in range(files))

    executable = chromium.find_chromium()
    if not executable:
        sys.exit("no chromium on PATH")
    server = chromium.SiteServer(site)
    browser = chromium.Browser(executable, 320, 480)
    try:
        query = [("arg", "--headless"), ("script", text)]
        browser.navigate(server.url("index.html") + "?" + urllib.parse.urlencode(query))
        deadline = time.monotonic() + 3600
        while time.monotonic() < deadline:
            s = browser.evaluate("window.BP ? {status: BP.status, code: BP.exitCode} : null", timeout=600)
            if s and s["status"] == "failed":
                sys.exit("the page could not start the run")
            if s and s["status"] == "ended":
                break
            time.sleep(0.2)
        web = read_lines(browser.evaluate(f"FS.readFile('/documents/dailies-{k}.jsonl', {{encoding: 'utf8'}})",
                                          timeout=60) for k in range(files))
    finally:
        browser.close()
        server.stop()

    differ = 0
    for a, b in zip(native, web):
        same = a["record"] == b["record"]
        differ += not same
        print(f"{a['day']}: {'same' if same else 'DIFFERENT'}  desktop {a['ms']:.0f} ms, browser {b['ms']:.0f} ms")
    if len(native) != len(web):
        print(f"desktop made {len(native)} puzzles, the browser {len(web)}")
        differ += 1
    for name, rows in (("desktop", native), ("browser", web)):
        p50, p99, worst = percentiles([r["ms"] for r in rows])
        print(f"{name}: p50 {p50:.0f} ms, p99 {p99:.0f} ms, slowest {worst:.0f} ms over {len(rows)} puzzles")
    print(f"{len(native) - differ} of {len(native)} records identical")
    sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main()
