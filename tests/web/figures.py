#!/usr/bin/env python3
"""Measures the browser build in headless Chromium on this machine (not part
of ./run-tests), at a phone's size (390 x 844 CSS pixels) at 1 and at 3
device pixels per CSS pixel, side by side:

- the site's download size, and a first visit: the bytes and requests until
  the first frame, and in the first 20 s (the service worker's too);
- the time from navigation to the first drawn frame;
- a combination of two vacuum candies clearing the board (the benchmark's
  board, in real time): frames drawn, their work and their intervals, and
  how many were drawn whole (a picture that comes after it was drawn blank
  has the whole canvas drawn again);
- a still level: frames drawn before its hint shows, and then the share of
  the canvas each hint frame draws;
- the main menu with its windmill turning: the share of the canvas a frame
  draws (and its pixels beside the windmill's 150-unit square) and the CPU
  the browser spends a second (every Chromium process: the page's and the
  GPU process that rasterises its WebGL in software), beside a plain
  full-page WebGL reference page that redraws its whole canvas every frame
  at the same page size, the two measured in turn twice;
- the tab's memory (the renderer and GPU processes, resident set; the wasm
  heap; the JS heap);
- then the goals, met or not, at both scales: the menu drawing no more than
  the windmill's square at no more than half the reference page's cost a
  frame, 60 frames a second through the combination, no frame on the still
  level before its hint and only the pulsing cells after it.

On software WebGL a frame's cost is its fragments (about the same for any
shader, texture or blending) plus copying the whole canvas out to the
page's compositor, which is why the game's canvas covers its own area only.

Usage: figures.py SITE_DIR [WIDTH HEIGHT]   (default 390 844)
"""
import gzip
import os
import sys
import tempfile
import time
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import chromium  # noqa: E402

SCALES = (1, 3)

# A full-page WebGL canvas in device pixels, cleared and covered with one
# textured quad every animation frame: what a page that redraws everything costs.
REFERENCE = """<!doctype html><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;height:100%;overflow:hidden;background:#000}
canvas{position:fixed;inset:0;width:100%;height:100%}</style><canvas id="c"></canvas><script>
const c = document.getElementById('c');
const gl = c.getContext('webgl');
c.width = Math.round(c.clientWidth * devicePixelRatio); c.height = Math.round(c.clientHeight * devicePixelRatio);
// The viewport stays at the size the canvas had when the context was made
// (300 x 150) until it is set: without this the quad would cover only that corner.
gl.viewport(0, 0, c.width, c.height);
const sh = (t, s) => { const x = gl.createShader(t); gl.shaderSource(x, s); gl.compileShader(x); return x; };
const p = gl.createProgram();
gl.attachShader(p, sh(gl.VERTEX_SHADER, 'attribute vec2 a; varying vec2 v; void main() { v = a * 0.5 + 0.5; gl_Position = vec4(a, 0, 1); }'));
gl.attachShader(p, sh(gl.FRAGMENT_SHADER, 'precision mediump float; varying vec2 v; uniform sampler2D t; void main() { gl_FragColor = texture2D(t, v); }'));
gl.linkProgram(p); gl.useProgram(p);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0); gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
const px = new Uint8Array(256 * 256 * 4).map((_, i) => (i * 37) & 255);
gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 256, 256, 0, gl.RGBA, gl.UNSIGNED_BYTE, px);
window.framesDrawn = 0;
const frame = () => { gl.clear(gl.COLOR_BUFFER_BIT); gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4); ++framesDrawn;
                      requestAnimationFrame(frame); };
requestAnimationFrame(frame);
</script>
"""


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


def family(browser):
    """Chromium's processes. Finding them reads all of /proc, which on a busy
    machine takes a second: a span finds them once, before it starts."""
    return [browser.proc.pid] + [p for p, _ in children(browser.proc.pid)]


def cpu_seconds(browser, pids=None):
    """User and system CPU time of Chromium and all its processes so far."""
    total = 0
    for pid in pids or family(browser):
        try:
            stat = Path(f"/proc/{pid}/stat").read_text()
            fields = stat[stat.rindex(")") + 2:].split()
            total += int(fields[11]) + int(fields[12])
        except (OSError, ValueError, IndexError):
            pass
    return total / os.sysconf("SC_CLK_TCK")


def percentile(values, q):
    v = sorted(values)
    return v[min(len(v) - 1, int(q * len(v)))] if v else 0


def wait_first_frame(browser, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        f = browser.evaluate("window.BP ? BP.firstFrameMs : null")
        if f is not None:
            return f
        time.sleep(0.05)
    raise RuntimeError("no first frame")


def counters(browser):
    return browser.evaluate("[BP.framesDrawn, BP.pixelsDrawn, BP.drawCalls, BP.canvas.width * BP.canvas.height]")


def drawn_over(browser, seconds):
    """Frames drawn, the share of the canvas each drew and draw calls each, over a while."""
    pids = family(browser)
    c0, t0 = cpu_seconds(browser, pids), time.monotonic()
    a = counters(browser)
    time.sleep(seconds)
    b = counters(browser)
    cpu = (cpu_seconds(browser, pids) - c0) / (time.monotonic() - t0)
    frames = b[0] - a[0]
    return {"frames": frames / seconds, "share": (b[1] - a[1]) / max(1, frames) / b[3],
            "pixels": (b[1] - a[1]) / max(1, frames), "calls": (b[2] - a[2]) / max(1, frames), "cpu": cpu}


def mean(spans):
    """The figures of a few spans of the same length, averaged."""
    return {k: sum(s[k] for s in spans) / len(spans) for k in spans[0]}


def to_page(width, height, x, y):
    """A point of the game's 320 x 480 screen on the page, letterboxed as the engine does."""
    s = min(width / 320, height / 480)
    return (width - 320 * s) / 2 + x * s, (height - 480 * s) / 2 + y * s


# What a first visit fetches, by kind, for the breakdown of the first frame's bytes.
KINDS = (("module", (".wasm", ".js")), ("fonts", (".ttf", ".otf")), ("pictures", (".webp", ".png", ".jpg")),
         ("sounds", (".mp3",)))


def first_visit(site, width, height, scale):
    """A fresh profile opens the page plainly (service worker and all). The
    bytes are the files' own, as a server that does not compress sends them
    (headers aside); the first frame's are those of the requests the page
    started before it drew (from the page's resource timing)."""
    server = chromium.SiteServer(site)
    browser = chromium.Browser(chromium.find_chromium(), width, height, scale=scale)
    try:
        browser.navigate(server.url(""))
        wait_first_frame(browser)
        before = browser.evaluate("""[location.pathname].concat(performance.getEntriesByType('resource')
            .filter(e => e.startTime <= BP.firstFrameMs).map(e => new URL(e.name).pathname))""")
        time.sleep(20)
        later = list(server.requests)
    finally:
        browser.close()
        server.stop()
    packed = {}

    def file_of(path):
        f = site / urllib.parse.unquote(path.lstrip("/"))
        return f / "index.html" if f.is_dir() else f

    def size(files, gzipped=False):
        """Bytes of the files; gzipped as a server compressing text, the
        module and fonts would send them."""
        total = 0
        for f in files:
            if gzipped and f.suffix in (".js", ".wasm", ".json", ".ttf", ".otf", ".mo", ".css", ".html", ".svg",
                                        ".webmanifest"):
                packed.setdefault(f, len(gzip.compress(f.read_bytes(), 6)))
                total += packed[f]
            else:
                total += f.stat().st_size
        return total
    # Answers with a body (a 304 sends none).
    bodies = [file_of(p) for p, code in later if code == 200 and file_of(p).exists()]
    first = [file_of(p) for p in before if file_of(p).exists()]
    kinds = {name: size(f for f in first if f.suffix in suffixes) for name, suffixes in KINDS}
    kinds["other"] = size(first) - sum(kinds.values())
    return {"first_bytes": size(first), "first_gzipped": size(first, True), "first_requests": len(before),
            "first_kinds": kinds, "bytes": size(bodies), "gzipped": size(bodies, True), "requests": len(later),
            "twice": len(bodies) - len(set(bodies))}


def measure(site, width, height, scale, reference_dir):
    server = chromium.SiteServer(site, {"/reference/": reference_dir})
    browser = chromium.Browser(chromium.find_chromium(), width, height, scale=scale)
    r = {}
    try:
        firsts = []
        for _ in range(3):
            browser.navigate(server.url("index.html?nosw=1&arg=--seed&arg=1"))
            firsts.append(wait_first_frame(browser))
        r["first"] = firsts

        # The main menu, settled, its windmill turning, and the reference
        # page, in turn twice, so that a change in the machine's load falls
        # on both alike.
        menus, references = [], []
        for turn in range(2):
            if turn:
                browser.navigate(server.url("index.html?nosw=1&arg=--seed&arg=1"))
                wait_first_frame(browser)
            time.sleep(8)
            menus.append(drawn_over(browser, 5))
            r["canvas"] = browser.evaluate("[BP.canvas.width, BP.canvas.height]")
            browser.navigate(server.url("reference/index.html"))
            time.sleep(2)
            viewport, size = browser.evaluate("[gl.getParameter(gl.VIEWPORT).join(' '), `0 0 ${c.width} ${c.height}`]")
            if viewport != size:
                raise RuntimeError(f"the reference page draws {viewport}, not its whole canvas ({size})")
            pids = family(browser)
            c0, t0, f0 = cpu_seconds(browser, pids), time.monotonic(), browser.evaluate("framesDrawn")
            time.sleep(5)
            frames = browser.evaluate("framesDrawn") - f0
            cpu = cpu_seconds(browser, pids) - c0
            elapsed = time.monotonic() - t0
            references.append({"frames": frames / elapsed, "cpu": cpu / elapsed})
        r["menu"], r["reference"] = mean(menus), mean(references)
        # The windmill's square (150 units a side) in device pixels.
        r["windmill"] = (150 * min(width * scale / 320, height * scale / 480)) ** 2

        # A still level: the intro closed, nothing moves until the hint.
        browser.navigate(server.url("index.html?nosw=1&arg=--seed&arg=1&arg=--level&arg=1&arg=1"))
        wait_first_frame(browser)
        time.sleep(1.5)
        browser.tap(*to_page(width, height, 160, 432))  # the intro's close button
        closed = time.monotonic()
        time.sleep(2.5)
        r["still"] = drawn_over(browser, 1.5)
        time.sleep(max(0.0, closed + 7.5 - time.monotonic()))
        r["hint"] = drawn_over(browser, 1.5)

        # The benchmark's board: the intro closed, then the two vacuums swapped.
        # The tap waits for the intro, which may come late while the pictures load.
        script = "at 1500 tap 160 432\nat 3800 swipe 126 318 160 318\nat 12800 quit\n"
        query = urllib.parse.urlencode([("nosw", "1"), ("arg", "--seed"), ("arg", "1"), ("arg", "--level"), ("arg", "3"),
                                        ("arg", "1"), ("board", two_vacuums()), ("script", script)])
        browser.navigate(server.url("index.html?" + query))
        wait_first_frame(browser)
        # Frame intervals as the page sees them, from a little before the swap.
        time.sleep(2.5)
        # Whole frames among them: a picture that comes after it was drawn
        # blank has the whole canvas drawn again.
        browser.evaluate("""(() => { const draw = BP.drawFrame; window.__whole = 0;
                           BP.drawFrame = function (commands) { if (HEAP32[commands >> 2] === 0) ++__whole;
                                                                return draw.apply(BP, arguments); }; })()""")
        browser.evaluate("""(() => { BP.frameTimes.length = 0; window.__intervals = [];
                           let last = performance.now();
                           const step = t => { __intervals.push(t - last); last = t;
                             if (__intervals.length < 600) requestAnimationFrame(step); };
                           requestAnimationFrame(step); })()""")
        combo = drawn_over(browser, 6)
        combo["work"] = browser.evaluate("BP.frameTimes.slice()")
        combo["intervals"] = browser.evaluate("__intervals.slice(1)")
        combo["whole"] = browser.evaluate("__whole")
        r["combination"] = combo
        r["heap"] = browser.evaluate("HEAP8.length")
        browser.call("Performance.enable", session=True)
        metrics = {m["name"]: m["value"] for m in browser.call("Performance.getMetrics", session=True)["metrics"]}
        r["jsheap"] = metrics.get("JSHeapUsedSize", 0)
        procs = children(browser.proc.pid)
        renderer = [p for p, cmd in procs if "--type=renderer" in cmd]
        gpu = [p for p, cmd in procs if "--type=gpu-process" in cmd]
        tab = max(renderer, key=rss_kb)
        r["memory"] = (rss_kb(tab), rss_kb(tab, "Pss:"), sum(rss_kb(p) for p in gpu), sum(rss_kb(p, "Pss:") for p in gpu))
    finally:
        browser.close()
        server.stop()
    return r


def main():
    site = Path(sys.argv[1])
    width, height = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) == 4 else (390, 844)
    files = [p for p in site.rglob("*") if p.is_file()]
    raw = sum(p.stat().st_size for p in files)
    packed = sum(len(gzip.compress(p.read_bytes(), 9)) for p in files)
    wasm = site / "brindlepop.wasm"
    print(f"site: {len(files)} files, {raw / 1e6:.2f} MB ({packed / 1e6:.2f} MB gzipped); "
          f"brindlepop.wasm {wasm.stat().st_size / 1e3:.0f} kB ({len(gzip.compress(wasm.read_bytes(), 9)) / 1e3:.0f} kB gzipped), "
          f"brindlepop.js {(site / 'brindlepop.js').stat().st_size / 1e3:.0f} kB")
    with tempfile.TemporaryDirectory(prefix="brindlepop-reference-") as ref:
        (Path(ref) / "index.html").write_text(REFERENCE)
        results = {s: measure(site, width, height, s, ref) for s in SCALES}
    visits = {s: first_visit(site, width, height, s) for s in SCALES}

    def row(name, fmt):
        print(f"  {name:<58}" + "".join(f"{fmt(results[s], visits[s], s):>22}" for s in SCALES))

    print(f"\n{width} x {height} CSS pixels" + "".join(f"{f'at {s}x':>22}" for s in SCALES))
    row("page (device pixels)", lambda r, v, s: f"{width * s} x {height * s}")
    row("canvas (device pixels)", lambda r, v, s: f"{r['canvas'][0]} x {r['canvas'][1]}")
    row("first visit, until the first frame: MB (gzipped) / requests",
        lambda r, v, _: f"{v['first_bytes'] / 1e6:.2f} ({v['first_gzipped'] / 1e6:.2f}) / {v['first_requests']}")
    row("  of which module / fonts / pictures / sounds / other (kB)",
        lambda r, v, _: "/".join(f"{v['first_kinds'][k] / 1e3:.0f}" for k in ("module", "fonts", "pictures", "sounds",
                                                                                 "other")))
    row("first visit, in 20 s: MB (gzipped) / requests",
        lambda r, v, _: f"{v['bytes'] / 1e6:.2f} ({v['gzipped'] / 1e6:.2f}) / {v['requests']}")
    row("first visit, in 20 s: files downloaded twice", lambda r, v, _: f"{v['twice']}")
    row("first frame after navigation (ms, three loads)",
        lambda r, v, _: "/".join(f"{f:.0f}" for f in r["first"]))
    row("menu: frames a second, share of the canvas, calls each",
        lambda r, v, _: f"{r['menu']['frames']:.0f}, {r['menu']['share'] * 100:.1f}%, {r['menu']['calls']:.0f}")
    row("menu: CPU seconds a second (all of Chromium)", lambda r, v, _: f"{r['menu']['cpu']:.3f}")
    row("reference page (whole canvas each frame): frames, CPU",
        lambda r, v, _: f"{r['reference']['frames']:.0f}, {r['reference']['cpu']:.3f}")
    row("menu: CPU ms a frame drawn", lambda r, v, _: f"{r['menu']['cpu'] * 1e3 / max(1e-9, r['menu']['frames']):.1f}")
    row("reference page: CPU ms a frame drawn",
        lambda r, v, _: f"{r['reference']['cpu'] * 1e3 / max(1e-9, r['reference']['frames']):.1f}")
    row("menu's cost a frame over the reference page's", lambda r, v, _: f"{menu_over_reference(r):.2f}")
    row("menu: pixels drawn a frame over the windmill's square",
        lambda r, v, _: f"{r['menu']['pixels'] / r['windmill']:.2f}")
    row("still level before its hint: frames a second", lambda r, v, _: f"{r['still']['frames']:.1f}")
    row("hint: frames a second, share of the canvas each",
        lambda r, v, _: f"{r['hint']['frames']:.0f}, {r['hint']['share'] * 100:.1f}%")
    row("combination: frames a second, share of the canvas, calls",
        lambda r, v, _: f"{r['combination']['frames']:.0f}, {r['combination']['share'] * 100:.0f}%, "
                     f"{r['combination']['calls']:.0f}")
    row("combination: frame work mean / 99th pct (ms)",
        lambda r, v, _: f"{sum(r['combination']['work']) / max(1, len(r['combination']['work'])):.2f} / "
                     f"{percentile(r['combination']['work'], 0.99):.2f}")
    row("combination: frame interval mean / 99th pct (ms)",
        lambda r, v, _: f"{sum(r['combination']['intervals']) / max(1, len(r['combination']['intervals'])):.1f} / "
                     f"{percentile(r['combination']['intervals'], 0.99):.1f}")
    row("combination: CPU seconds a second", lambda r, v, _: f"{r['combination']['cpu']:.3f}")
    row("combination: frames drawn whole (pictures come late)", lambda r, v, _: f"{r['combination']['whole']}")
    row("memory: tab resident / proportional (MB)",
        lambda r, v, _: f"{r['memory'][0] / 1024:.0f} / {r['memory'][1] / 1024:.0f}")
    row("memory: GPU process resident / proportional (MB)",
        lambda r, v, _: f"{r['memory'][2] / 1024:.0f} / {r['memory'][3] / 1024:.0f}")
    row("memory: wasm heap / JS heap used (MB)",
        lambda r, v, _: f"{r['heap'] / 2**20:.0f} / {r['jsheap'] / 2**20:.1f}")

    def goal(name, met, shown):
        print(f"  {name:<58}" + "".join(f"{shown(results[s]) + (' met' if met(results[s]) else ' NOT met'):>22}"
                                          for s in SCALES))

    print("\ngoals" + "".join(f"{f'at {s}x':>22}" for s in SCALES))
    goal("menu: no more than the windmill's square drawn (<= 1.2)", lambda r: r["menu"]["pixels"] <= 1.2 * r["windmill"],
         lambda r: f"{r['menu']['pixels'] / r['windmill']:.2f}")
    goal("menu: a frame costs <= 0.5 of the reference page's", lambda r: menu_over_reference(r) <= 0.5,
         lambda r: f"{menu_over_reference(r):.2f}")
    goal("combination: 60 frames a second (>= 58, 99th pct <= 20 ms)",
         lambda r: r["combination"]["frames"] >= 58 and percentile(r["combination"]["intervals"], 0.99) <= 20,
         lambda r: f"{r['combination']['frames']:.0f}/s, {percentile(r['combination']['intervals'], 0.99):.0f} ms")
    goal("still level before its hint: no frame", lambda r: r["still"]["frames"] == 0,
         lambda r: f"{r['still']['frames']:.1f}/s")
    goal("hint: only the pulsing cells (< 10% of the canvas)", lambda r: 0 < r["hint"]["share"] < 0.1,
         lambda r: f"{r['hint']['share'] * 100:.1f}%")


def menu_over_reference(r):
    """The menu's CPU a frame drawn over the reference page's, at one size."""
    menu = r["menu"]["cpu"] / max(1e-9, r["menu"]["frames"])
    return menu / max(1e-9, r["reference"]["cpu"] / max(1e-9, r["reference"]["frames"]))


if __name__ == "__main__":
    main()
