#!/usr/bin/env python3
"""Measures the browser build in headless Chromium on this machine (not part
of ./run-tests): the site's download size, whole and gzipped; the time from
navigation to the first drawn frame; the frame times while a combination of
two vacuum candies clears the board (the benchmark's board, in real time);
and the tab's memory (the page's renderer process and the GPU process that
draws its WebGL, resident set; the wasm heap; the JS heap).

Usage: figures.py SITE_DIR [WIDTH HEIGHT]   (default 320 480)
"""
import gzip
import os
import sys
import time
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import chromium  # noqa: E402


def two_vacuums():
    rows = []
    for k in range(11, 0, -1):
        row = []
        for c in range(1, 10):
            t = "cdef"[(c + 2 * k) % 4]
            if k == 5 and c in (4, 5):
                t = "z"
            row.append(t)
        rows.append(" ".join(row))
    return "\n".join(rows) + "\n"


def rss_kb(pid, field="Rss:"):
    """Resident memory of a process (Rss), or its proportional share (Pss:
    pages shared with Chromium's other processes counted in part)."""
    try:
        for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
            if line.startswith(field):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


def children(pid):
    out = []
    for p in Path("/proc").iterdir():
        if not p.name.isdigit():
            continue
        try:
            stat = (p / "stat").read_text()
            ppid = int(stat[stat.rindex(")") + 2:].split()[1])
            if ppid == pid:
                cmd = (p / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
                out.append((int(p.name), cmd))
                out += children(int(p.name))
        except (OSError, ValueError):
            pass
    return out


def percentile(values, q):
    v = sorted(values)
    return v[min(len(v) - 1, int(q * len(v)))] if v else 0


def main():
    site = Path(sys.argv[1])
    width, height = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) == 4 else (320, 480)
    files = [p for p in site.rglob("*") if p.is_file()]
    raw = sum(p.stat().st_size for p in files)
    packed = sum(len(gzip.compress(p.read_bytes(), 9)) for p in files)
    wasm = site / "brindlepop.wasm"
    print(f"site: {len(files)} files, {raw / 1e6:.2f} MB ({packed / 1e6:.2f} MB gzipped); "
          f"brindlepop.wasm {wasm.stat().st_size / 1e3:.0f} kB ({len(gzip.compress(wasm.read_bytes(), 9)) / 1e3:.0f} kB gzipped), "
          f"brindlepop.js {(site / 'brindlepop.js').stat().st_size / 1e3:.0f} kB")

    server = chromium.SiteServer(site)
    browser = chromium.Browser(chromium.find_chromium(), width, height)
    try:
        firsts = []
        for _ in range(3):
            browser.navigate(server.url("index.html?nosw=1&arg=--seed&arg=1"))
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline:
                f = browser.evaluate("window.BP ? BP.firstFrameMs : null")
                if f is not None:
                    firsts.append(f)
                    break
                time.sleep(0.05)
        print("first drawn frame after navigation: " + ", ".join(f"{f:.0f}" for f in firsts) + " ms")

        # The benchmark's board: the intro closed, then the two vacuums swapped.
        script = "at 700 tap 160 432\nat 3000 swipe 126 318 160 318\nat 12000 quit\n"
        query = urllib.parse.urlencode([("nosw", "1"), ("arg", "--seed"), ("arg", "1"), ("arg", "--level"), ("arg", "3"),
                                        ("arg", "1"), ("board", two_vacuums()), ("script", script)])
        browser.navigate(server.url("index.html?" + query))
        browser.evaluate("""new Promise(r => { const check = () => window.BP && BP.firstFrameMs !== null ? r(1) :
                           setTimeout(check, 20); check(); })""")
        # Frame intervals as the page sees them, from a little before the swap.
        time.sleep(2.5)
        browser.evaluate("""(() => { BP.frameTimes.length = 0; window.__intervals = [];
                           let last = performance.now();
                           const step = t => { __intervals.push(t - last); last = t;
                             if (__intervals.length < 600) requestAnimationFrame(step); };
                           requestAnimationFrame(step); })()""")
        time.sleep(6)
        work = browser.evaluate("BP.frameTimes.slice()")
        intervals = browser.evaluate("__intervals.slice(1)")
        heap = browser.evaluate("HEAP8.length")
        metrics = {m["name"]: m["value"] for m in browser.call("Performance.getMetrics", session=True)["metrics"]} \
            if browser.call("Performance.enable", session=True) is not None else {}
        procs = children(browser.proc.pid)
        renderer = [p for p, cmd in procs if "--type=renderer" in cmd]
        gpu = [p for p, cmd in procs if "--type=gpu-process" in cmd]
        print(f"combination ({len(work)} frames drawn): frame work mean {sum(work) / max(1, len(work)):.2f} ms, "
              f"99th percentile {percentile(work, 0.99):.2f} ms, worst {max(work or [0]):.2f} ms; "
              f"frame interval mean {sum(intervals) / max(1, len(intervals)):.1f} ms, "
              f"99th percentile {percentile(intervals, 0.99):.1f} ms, worst {max(intervals or [0]):.1f} ms")
        # The tab is the largest renderer; the others are Chromium's own (spare, service worker).
        tab = max(renderer, key=rss_kb)
        others = [p for p in renderer if p != tab]
        print(f"memory: the tab's renderer {rss_kb(tab) / 1024:.0f} MB resident, {rss_kb(tab, 'Pss:') / 1024:.0f} MB "
              f"proportional; GPU process {sum(rss_kb(p) for p in gpu) / 1024:.0f} MB resident, "
              f"{sum(rss_kb(p, 'Pss:') for p in gpu) / 1024:.0f} MB proportional; other renderers "
              f"{sum(rss_kb(p, 'Pss:') for p in others) / 1024:.0f} MB proportional; wasm heap {heap / 2**20:.0f} MB, "
              f"JS heap used {metrics.get('JSHeapUsedSize', 0) / 2**20:.1f} MB")
    finally:
        browser.close()
        server.stop()


if __name__ == "__main__":
    main()
