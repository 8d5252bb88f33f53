#!/usr/bin/env python3
"""Headless shots of every screen in each language, one contact sheet per
language, into docs/contact-sheets/CODE.jpg: the splash, the main menu, the
language choice, the mode and level selection, an intro with four objectives
and two challenges, the heads-up display, a praise banner, the level-complete
popup with its rows, the game-over popup, the pause panel, About, every
how-to page, the exit dialog and an alert.

    python3 tools/make_contact_sheets.py [--game build/release/brindlepop] [--only de ru] [--out docs/contact-sheets]

Each run is a scripted headless game (--lang CODE, a fixed seed, its own
documents folder); ImageMagick's montage letters and tiles the shots.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LANGUAGES = ["en", "de", "fr", "es", "it", "pt_BR", "ru", "ja", "zh_CN", "ko", "pseudo"]

# The runs that show every screen, shared with the test that checks their texts.
SCREENS = os.path.join(ROOT, "tests", "game", "scripts", "screens.json")


def run(game, code, options, script, tmp, shots):
    docs = tempfile.mkdtemp(dir=tmp)
    lines = []
    for t, action in script:
        if action.startswith("shot "):
            name = action.split()[1]
            path = os.path.join(tmp, "%s-%s.png" % (code, name))
            shots.append((name, path))
            lines.append("at %d shot %s" % (t, path))
        else:
            lines.append("at %d %s" % (t, action))
    lines.append("at %d quit" % (script[-1][0] + 100))
    sfile = os.path.join(docs, "script.txt")
    with open(sfile, "w") as fh:
        fh.write("\n".join(lines) + "\n")
    subprocess.run([game, "--headless", "--seed", "3", "--lang", code, "--documents", docs,
                    "--script", sfile] + options, check=True, stdout=subprocess.DEVNULL)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "release", "brindlepop"))
    ap.add_argument("--only", nargs="*")
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "contact-sheets"))
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    with open(SCREENS) as fh:
        runs = [([os.path.join(ROOT, o) if o.endswith(".txt") else o for o in r["options"]],
                 [tuple(step) for step in r["script"]]) for r in json.load(fh)["runs"]]
    for code in a.only or LANGUAGES:
        with tempfile.TemporaryDirectory() as tmp:
            shots = []
            for options, script in runs:
                run(a.game, code, options, script, tmp, shots)
            missing = [n for n, p in shots if not os.path.exists(p)]
            if missing:
                sys.exit("%s: no shot of %s" % (code, ", ".join(missing)))
            dest = os.path.join(a.out, code + ".jpg")
            subprocess.run(["/usr/bin/montage", "-font", os.path.join(ROOT, "assets", "fonts", "condensed.ttf"),
                            "-background", "#30303a", "-fill", "#ffffff", "-pointsize", "14",
                            "-quality", "75"] + sum((["-label", n, p] for n, p in shots), []) +
                           ["-tile", "8x", "-geometry", "240x360+4+4", "-title", code, dest], check=True)
            print("%s: %d shots in %s" % (code, len(shots), dest))


if __name__ == "__main__":
    main()
