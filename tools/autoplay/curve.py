#!/usr/bin/env python3
"""Draws the difficulty curve: the win rate of one strategy by level, one
line per mode, from the autoplay bot's result lines, as a PNG.

    tools/autoplay/curve.py --out docs/autoplay-curve.png [--strategy person] results.jsonl ...

Needs ImageMagick (convert), which tools/setup.sh installs.
"""
import argparse
import collections
import json
import os
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FONT = os.path.join(ROOT, "assets", "fonts", "slab.ttf")
MODES = [("1", "Relax", "#2e9e44"), ("2", "Easy", "#1f77d0"), ("3", "Medium", "#e0a000"),
         ("4", "Hard", "#e05a00"), ("5", "Expert", "#c0182c")]
W, H = 1200, 640
LEFT, RIGHT, TOP, BOTTOM = 80, 30, 70, 70


def rates(files, strategy):
    games = collections.defaultdict(lambda: [0, 0])
    for name in files:
        for line in open(name):
            g = json.loads(line)
            if g.get("strategy") != strategy or g.get("fault"):
                continue
            k = (g["level"], g["mode"])
            games[k][0] += 1
            games[k][1] += bool(g["won"])
    return {k: won / n for k, (n, won) in games.items() if n}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--strategy", default="person")
    ap.add_argument("results", nargs="+")
    a = ap.parse_args()
    r = rates(a.results, a.strategy)
    levels = sorted({lv for lv, _ in r})
    last = max(levels)
    pw, ph = W - LEFT - RIGHT, H - TOP - BOTTOM
    x = lambda lv: LEFT + (lv - 1) * pw / max(1, last - 1)
    y = lambda p: TOP + (1 - p) * ph
    draw = ["-fill", "none", "-stroke", "#d8d8d8", "-strokewidth", "1"]
    for p in range(0, 101, 10):
        draw += ["-draw", "line %d,%d %d,%d" % (LEFT, y(p / 100), W - RIGHT, y(p / 100))]
    for lv in range(10, last + 1, 10):
        draw += ["-draw", "line %d,%d %d,%d" % (x(lv + 0.5), TOP, x(lv + 0.5), H - BOTTOM)]
    draw += ["-stroke", "#444444", "-draw", "rectangle %d,%d %d,%d" % (LEFT, TOP, W - RIGHT, H - BOTTOM)]
    text = ["-stroke", "none", "-fill", "#333333", "-font", FONT, "-pointsize", "16"]
    for p in range(0, 101, 20):
        text += ["-draw", "text %d,%d '%d%%'" % (LEFT - 52, y(p / 100) + 6, p)]
    for lv in [1] + list(range(10, last + 1, 10)):
        text += ["-draw", "text %d,%d '%d'" % (x(lv) - 8, H - BOTTOM + 24, lv)]
    text += ["-pointsize", "18", "-draw", "text %d,%d 'level'" % (LEFT + pw / 2 - 20, H - 18),
             "-pointsize", "22", "-draw",
             "text %d,%d 'Games won by the person-like strategy, by level and mode'" % (LEFT, 26)]
    lines = []
    for i, (m, label, colour) in enumerate(MODES):
        pts = [(x(lv), y(r[(lv, m)])) for lv in levels if (lv, m) in r]
        if not pts:
            continue
        # one segment at a time (a polyline would be closed back to its start)
        lines += ["-fill", "none", "-stroke", colour, "-strokewidth", "3"]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            lines += ["-draw", "line %.1f,%.1f %.1f,%.1f" % (x0, y0, x1, y1)]
        lx = LEFT + 10 + i * 110
        lines += ["-stroke", colour, "-strokewidth", "4", "-draw", "line %d,%d %d,%d" % (lx, 48, lx + 28, 48),
                  "-stroke", "none", "-fill", "#333333", "-pointsize", "16", "-draw",
                  "text %d,%d '%s'" % (lx + 34, 54, label)]
    subprocess.run(["convert", "-size", "%dx%d" % (W, H), "xc:white"] + draw + text + lines + [a.out], check=True)
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
