#!/usr/bin/env python3
"""Makes the eighteen how-to-play pages, inspage1.jpg to inspage18.jpg (and
their @2x copies), from pictures of the game itself.

Each page is one or two headless shots of a scripted scene: a level set up,
a board laid from text over it (see board/board_text.hpp), perhaps a swipe,
and a shot before and after it. ImageMagick crops the shots, draws the swipe
as an arrow and lays them on the page's backdrop. The pages hold no words:
the game letters each with its heading (in the band at the top) and its
caption (in the band at the bottom) in the player's language, from
promo/howto_pages.cpp through the catalogs. So one set of pages serves every
language, but for the pages marked "words", whose shots show the game's own
words (its heads-up display, a banner): those are shot again in each
language, with --lang, into images/CODE/ beside the other pictures with
words.

    python3 tools/howto/make_howto_pages.py --game build/release/brindlepop --out assets/images
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FONTS = os.path.join(ROOT, "assets", "fonts")

# The page at double size: 600 by 800 (shown at 300 by 400 units).
PAGE_W, PAGE_H = 600, 800
INTRO_CLOSE, BEFORE, SWIPE = 1500, 3900, 4000
# The shots lie between the heading's band (the top 90 pixels) and the
# caption's (from 570 down), centred this far above the page's middle.
RAISE = 75
# JPEG quality: the shots are soft, so this is where the bytes stop paying.
QUALITY = 80
# The heads-up display in a 640 by 960 shot (its boxes, from the level's mode
# and caption to the objectives).
HUD_BOX = (0, 0, 480, 176)


def cell_xy(c, k):
    """The centre of a cell (column c, row k from the bottom) in content units."""
    return 34 * c - 9, 453 - 34 * (k - 1)


def filler():
    """A 9 by 11 board of the kinds c to f with no run, no move and no a or b."""
    return {(c, k): "cdef"[(c + 2 * k) % 4] for c in range(1, 10) for k in range(1, 12)}


def board_text(cells):
    b = filler()
    b.update({(c, k): t for c, k, t in cells})
    return "\n".join(" ".join(b[(c, k)] for c in range(1, 10)) for k in range(11, 0, -1)) + "\n"


# The pages: the scenes their pictures are shot from and the pictures (the
# words of page N are the Nth of promo/howto_pages.cpp). A scene is a level in a mode, a board laid over it ("cells":
# column, row, board-text token, over a filler with no move) and perhaps a
# swipe from cell to cell ("keep": the level's own board instead); its "check" is what the caption claims of it, which
# tests/game/howto_scenes_test.cpp holds it to. A picture is a shot of a
# scene at a time ("at"), cropped ("cells" round the middle of the board, or
# round "centre"; "board"; "hud"; "screen"), perhaps with the swipe drawn.
PAGES = json.load(open(os.path.join(ROOT, "tools", "howto", "pages.json")))["pages"]


def run(cmd, **kw):
    subprocess.run(cmd, check=True, **kw)


def languages():
    """The languages with a catalog (po/CODE/), English first."""
    po = os.path.join(ROOT, "po")
    return ["en"] + sorted(c for c in os.listdir(po) if c != "pseudo" and os.path.isfile(os.path.join(po, c, "brindlepop.po")))


def shoot(game, work, name, scene, at, lang):
    """Runs one scripted scene headless at double size; returns the shot's path."""
    shot = os.path.join(work, name + ".png")
    lines = []
    args = [game, "--headless", "--seed", "3", "--size", "640x960", "--lang", lang,
            "--documents", os.path.join(work, "doc-" + name)]
    if scene.get("menu"):
        lines.append("at 6200 tap 160 320")  # Play, to the mode selection
    else:
        args += ["--level", scene.get("mode", "3"), str(scene["level"])]
        if not scene.get("keep"):  # "keep": the level's own board, as it is set up
            board = os.path.join(work, name + ".board")
            with open(board, "w") as f:
                f.write(board_text(scene.get("cells", [])))
            lines.append("at 1200 board " + board)
        lines.append("at %d tap 160 432" % INTRO_CLOSE)
        if "swipe" in scene and at > SWIPE:
            (c1, k1), (c2, k2) = scene["swipe"]
            x1, y1 = cell_xy(c1, k1)
            x2, y2 = cell_xy(c2, k2)
            lines.append("at %d swipe %d %d %d %d" % (SWIPE, x1, y1, x2, y2))
    lines.append("at %d shot %s" % (at, shot))
    lines.append("at %d quit" % (at + 100))
    script = os.path.join(work, name + ".txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    run(args + ["--script", script])
    return shot


def crop_box(shot):
    """The part of a 640 by 960 shot that is shown: x, y, w, h."""
    if shot["crop"] == "cells":
        cx, cy = cell_xy(*shot.get("centre", (5, 5)))
        half = 34 * 3.5
        return int((cx - half) * 2), int((cy - half) * 2), int(half * 4), int(half * 4)
    if shot["crop"] == "board":
        return 0, 176, 640, 784
    if shot["crop"] == "hud":
        return HUD_BOX
    return 0, 0, 640, 960


def picture(work, name, shot, pic, scene, w, h):
    """Crops the shot, draws the swipe, fits it into w by h with a white border."""
    x, y, cw, ch = crop_box(pic)
    out = os.path.join(work, name + "-pic.png")
    cmd = ["convert", shot, "-crop", "%dx%d+%d+%d" % (cw, ch, x, y), "+repage"]
    if pic.get("arrow"):
        (c1, k1), (c2, k2) = scene["swipe"]
        ax, ay = [v * 2 for v in cell_xy(c1, k1)]
        bx, by = [v * 2 for v in cell_xy(c2, k2)]
        ax, ay, bx, by = ax - x, ay - y, bx - x, by - y
        dx, dy = bx - ax, by - ay
        length = max(1.0, (dx * dx + dy * dy) ** 0.5)
        ux, uy = dx / length, dy / length
        # The shaft stops short of the point; the head is a triangle.
        hx, hy = bx - ux * 26, by - uy * 26
        px, py = -uy * 16, ux * 16
        cmd += ["-stroke", "#ffd21f", "-strokewidth", "10", "-fill", "none",
                "-draw", "line %d,%d %d,%d" % (ax, ay, hx, hy),
                "-stroke", "#5a3a00", "-strokewidth", "2", "-fill", "#ffd21f",
                "-draw", "polygon %d,%d %d,%d %d,%d" % (bx, by, hx + px, hy + py, hx - px, hy - py)]
    cmd += ["-resize", "%dx%d" % (w, h), "-bordercolor", "white", "-border", "3", out]
    run(cmd)
    return out


def page(pictures, out_dir, number, swap, stacked=False):
    two = len(pictures) == 2
    area_w = 560
    cmd = ["convert", "-size", "%dx%d" % (PAGE_W, PAGE_H), "gradient:#4a2660-#14081c", "-gravity", "center"]
    if two and stacked:
        for i, pic in enumerate(pictures):
            cmd += [pic, "-geometry", "+0%+d" % ((-110 if i == 0 else 110) - RAISE), "-composite"]
    elif two:
        w = (area_w - 40) // 2
        for i, pic in enumerate(pictures):
            cmd += [pic, "-geometry", "%+d%+d" % ((-1 if i == 0 else 1) * (w // 2 + 20), -RAISE), "-composite"]
        if swap:  # before, then after
            cmd += ["-font", os.path.join(FONTS, "slab.ttf"), "-pointsize", "44", "-fill", "#ffd21f",
                    "-annotate", "+0%+d" % -RAISE, ">"]
    else:
        cmd += [pictures[0], "-geometry", "+0%+d" % -RAISE, "-composite"]
    os.makedirs(out_dir, exist_ok=True)
    big = os.path.join(out_dir, "inspage%d@2x.jpg" % number)
    jpeg = ["-strip", "-sampling-factor", "4:2:0", "-quality", str(QUALITY)]
    run(cmd + jpeg + [big])
    run(["convert", big, "-resize", "%dx%d" % (PAGE_W // 2, PAGE_H // 2)] + jpeg +
        [os.path.join(out_dir, "inspage%d.jpg" % number)])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "release", "brindlepop"))
    parser.add_argument("--out", default=os.path.join(ROOT, "assets", "images"))
    parser.add_argument("--only", type=int, default=0, help="make only this page")
    parser.add_argument("--lang", default="", help="make only this language's pages (en: the pages for all)")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="howto-")
    try:
        for number, page_ in enumerate(PAGES, 1):
            if args.only and number != args.only:
                continue
            # The pages with the game's words in their shots, in every language; the others once.
            for lang in languages() if page_.get("words") else ["en"]:
                if args.lang and lang != args.lang:
                    continue
                pics, shots = [], page_["pictures"]
                two = len(shots) == 2
                for i, pic in enumerate(shots):
                    scene = page_["scenes"][pic["scene"]]
                    if pic["crop"] == "hud":
                        w, h = 540, 198  # wide enough to read at 1x; two are stacked
                    else:
                        w, h = ((260, 260) if pic["crop"] == "cells" else (260, 420)) if two else (540, 470)
                    name = "p%d%s-%s" % (number, "ab"[i], lang)
                    shot = shoot(args.game, work, name, scene, pic["at"], lang)
                    pics.append(picture(work, name, shot, pic, scene, w, h))
                # Two shots of one scene: before and after.
                same = two and shots[0]["scene"] == shots[1]["scene"]
                out = args.out if lang == "en" else os.path.join(args.out, lang)
                page(pics, out, number, same, stacked=all(p["crop"] == "hud" for p in shots))
                print("inspage%d %s" % (number, lang))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
