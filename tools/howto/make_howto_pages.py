#!/usr/bin/env python3
"""Makes the eighteen how-to-play pages, inspage1.jpg to inspage18.jpg (and
their @2x copies), from pictures of the game itself.

Each page is one or two headless shots of a scripted scene: a level set up,
a board laid from text over it (see board/board_text.hpp), perhaps a swipe,
and a shot before and after it. ImageMagick crops the shots, draws the swipe
as an arrow, and letters the page with a heading and a short caption in the
game's own fonts.

    python3 tools/howto/make_howto_pages.py --game build/release/brindlepop --out assets/images
"""
import argparse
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


def cell_xy(c, k):
    """The centre of a cell (column c, row k from the bottom) in content units."""
    return 34 * c - 9, 453 - 34 * (k - 1)


def filler():
    """A 9 by 11 board of the kinds c to f with no run and no a or b."""
    return {(c, k): "cdef"[(c + 2 * k) % 4] for c in range(1, 10) for k in range(1, 12)}


def board_text(patch):
    b = filler()
    b.update(patch)
    return "\n".join(" ".join(b[(c, k)] for c in range(1, 10)) for k in range(11, 0, -1)) + "\n"


# A run of the same kind across row 5 to be completed by a swipe from above.
def row_patch(kinds):
    return {(3 + i, 5): k for i, k in enumerate(kinds)}


SCATTER = {(2, 8): "a", (7, 8): "a", (3, 2): "a", (8, 3): "a", (1, 6): "a", (6, 10): "a", (9, 6): "a"}

# Each page: a heading, a caption, and one or two pictures. A picture is a
# scene ("level", optional "patch" and "swipe" from cell to cell) and what of
# it is shown: "crop" ("cells" around row 5, "board", "screen"), "at" (the
# shot's time) and "arrow" (draw the swipe).
def swap_scene(patch, swipe, after=5500, level=1):
    return [
        {"level": level, "patch": patch, "swipe": swipe, "at": BEFORE, "crop": "cells", "arrow": True},
        {"level": level, "patch": patch, "swipe": swipe, "at": after, "crop": "cells"},
    ]


PAGES = [
    ("Swap and match",
     "Swipe a candy onto one of its four neighbours to swap them. Three or more of a kind in a row or a column pop, "
     "and the candies above fall into the gaps.",
     swap_scene({(4, 5): "a", (5, 5): "b", (6, 5): "a", (5, 6): "a"}, ((5, 6), (5, 5)), after=4230)),
    ("Line candy",
     "Four in a row leave a striped line candy. When a match catches it, it clears its whole row or column.",
     swap_scene({**row_patch("aaba"), (5, 6): "a"}, ((5, 6), (5, 5)), after=4300)),
    ("Wrap candy",
     "Two runs that cross, like an L or a T, leave a wrap candy. Caught in a match, it blows up the candies around it.",
     swap_scene({(3, 5): "a", (4, 5): "a", (5, 5): "b", (6, 5): "a", (5, 4): "a", (5, 3): "a"}, ((6, 5), (5, 5)),
                after=5200)),
    ("Vacuum candy",
     "Five in a row leave a vacuum candy. Swap it with any candy and it pulls every candy of that kind off the board.",
     swap_scene({**row_patch("aabaa"), (5, 6): "a"}, ((5, 6), (5, 5)), after=5100)),
    ("Line and line",
     "Swap two line candies: one clears its row and the other its column, a cross right through the board.",
     swap_scene({(4, 5): "A1h", (5, 5): "B1v"}, ((4, 5), (5, 5)), after=4330)),
    ("Line and wrap",
     "Swap a line candy with a wrap candy: three rows and three columns are cleared at once.",
     swap_scene({(4, 5): "A1h", (5, 5): "B2"}, ((4, 5), (5, 5)), after=4300)),
    ("Wrap and wrap",
     "Swap two wrap candies: together they blow up a big square of the board, twice.",
     swap_scene({(4, 5): "A2", (5, 5): "B2"}, ((4, 5), (5, 5)), after=4550)),
    ("Vacuum and a candy",
     "Swap a vacuum candy with a plain candy: every candy of that kind is pulled off the board.",
     swap_scene({**SCATTER, (4, 5): "z", (5, 5): "a"}, ((4, 5), (5, 5)), after=4350)),
    ("Vacuum and line",
     "Swap a vacuum candy with a line candy: every candy of that kind turns into a line candy and goes off.",
     swap_scene({**SCATTER, (4, 5): "z", (5, 5): "A1h"}, ((4, 5), (5, 5)), after=5100)),
    ("Vacuum and wrap",
     "Swap a vacuum candy with a wrap candy: every candy of that kind turns into a wrap candy and blows up.",
     swap_scene({**SCATTER, (4, 5): "z", (5, 5): "A2"}, ((4, 5), (5, 5)), after=5600)),
    ("Vacuum and vacuum",
     "Swap two vacuum candies with each other and the whole board is cleared.",
     swap_scene({(4, 5): "z", (5, 5): "z"}, ((4, 5), (5, 5)), after=4400)),
    ("Dark pulp",
     "Dark pulp lies under some cells. A match over it clears it; clear all the pulp to complete the level.",
     [{"level": 3, "at": BEFORE, "crop": "board"}]),
    ("Crates and icing",
     "Crates (left) and icing (right) block their cells. Matches next to them break them, one layer at a time.",
     [{"level": 6, "at": BEFORE, "crop": "board"}, {"level": 7, "at": BEFORE, "crop": "board"}]),
    ("Nets and bees",
     "A candy in a net (left) cannot be swapped; match it to free it. Bees (right) take a match beside them per layer.",
     [{"level": 8, "at": BEFORE, "crop": "board"}, {"level": 11, "at": BEFORE, "crop": "board"}]),
    ("Ice creams",
     "Bring each ice cream down to the bottom row by clearing the candies under it. It is collected there.",
     [{"level": 5, "at": BEFORE, "crop": "board"}]),
    ("Keys and the star candy",
     "Lead every key down to the keyhole. Then the keyhole turns into a star candy: match it to win the level.",
     [{"level": 12, "at": BEFORE, "crop": "board"}]),
    ("Mystery candies and holes",
     "A mystery candy (left) opens into a surprise when it is matched. Holes (right) are no cells: candies fall past.",
     [{"level": 10, "at": BEFORE, "crop": "board"}, {"level": 2, "at": BEFORE, "crop": "board"}]),
    ("Score, swaps and modes",
     "Above the board: your score, the score you need, and the swaps or the time left. Five modes (right) set how hard "
     "each level is.",
     [{"level": 9, "at": BEFORE, "crop": "screen"}, {"menu": True, "at": 7600, "crop": "screen"}]),
]


def run(cmd, **kw):
    subprocess.run(cmd, check=True, **kw)


def shoot(game, work, name, scene):
    """Runs one scripted scene headless at double size; returns the shot's path."""
    shot = os.path.join(work, name + ".png")
    lines = []
    args = [game, "--headless", "--seed", "3", "--size", "640x960", "--documents", os.path.join(work, "doc-" + name)]
    if scene.get("menu"):
        lines.append("at 6200 tap 160 320")  # Play, to the mode selection
    else:
        args += ["--level", "1", str(scene["level"])]
        if "patch" in scene:
            board = os.path.join(work, name + ".board")
            with open(board, "w") as f:
                f.write(board_text(scene["patch"]))
            lines.append("at 1200 board " + board)
        lines.append("at %d tap 160 432" % INTRO_CLOSE)
        if "swipe" in scene and scene["at"] > SWIPE:
            (c1, k1), (c2, k2) = scene["swipe"]
            x1, y1 = cell_xy(c1, k1)
            x2, y2 = cell_xy(c2, k2)
            lines.append("at %d swipe %d %d %d %d" % (SWIPE, x1, y1, x2, y2))
    lines.append("at %d shot %s" % (scene["at"], shot))
    lines.append("at %d quit" % (scene["at"] + 100))
    script = os.path.join(work, name + ".txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    run(args + ["--script", script])
    return shot


def crop_box(scene):
    """The part of a 640 by 960 shot that is shown: x, y, w, h."""
    if scene["crop"] == "cells":
        cx, cy = cell_xy(5, 5)
        half = 34 * 3.5
        return int((cx - half) * 2), int((cy - half) * 2), int(half * 4), int(half * 4)
    if scene["crop"] == "board":
        return 0, 176, 640, 784
    return 0, 0, 640, 960


def picture(work, name, shot, scene, w, h):
    """Crops the shot, draws the swipe, fits it into w by h with a white border."""
    x, y, cw, ch = crop_box(scene)
    out = os.path.join(work, name + "-pic.png")
    cmd = ["convert", shot, "-crop", "%dx%d+%d+%d" % (cw, ch, x, y), "+repage"]
    if scene.get("arrow"):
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


def page(number, heading, caption, pictures, out_dir, swap):
    two = len(pictures) == 2
    area_w, area_h = 560, 470
    cmd = ["convert", "-size", "%dx%d" % (PAGE_W, PAGE_H), "gradient:#4a2660-#14081c",
           "-font", os.path.join(FONTS, "slab.ttf"), "-pointsize", "40", "-fill", "white",
           "-gravity", "north", "-annotate", "+0+28", heading, "-gravity", "northwest"]
    if two:
        w = (area_w - 40) // 2
        for i, pic in enumerate(pictures):
            cmd += [pic, "-gravity", "center", "-geometry", "%+d%+d" % ((-1 if i == 0 else 1) * (w // 2 + 20), -40),
                    "-composite"]
        if swap:  # before, then after
            cmd += ["-gravity", "center", "-pointsize", "44", "-fill", "#ffd21f", "-annotate", "+0-40", ">"]
    else:
        cmd += [pictures[0], "-gravity", "center", "-geometry", "+0-40", "-composite"]
    cmd += ["(", "-size", "540x200", "-background", "none", "-fill", "white", "-font", os.path.join(FONTS, "hand.ttf"),
            "-pointsize", "30", "-gravity", "center", "caption:" + caption, ")",
            "-gravity", "south", "-geometry", "+0+22", "-composite"]
    big = os.path.join(out_dir, "inspage%d@2x.jpg" % number)
    cmd += ["-quality", "88", big]
    run(cmd)
    run(["convert", big, "-resize", "%dx%d" % (PAGE_W // 2, PAGE_H // 2), "-quality", "88",
         os.path.join(out_dir, "inspage%d.jpg" % number)])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "release", "brindlepop"))
    parser.add_argument("--out", default=os.path.join(ROOT, "assets", "images"))
    parser.add_argument("--only", type=int, default=0, help="make only this page")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="howto-")
    try:
        for number, (heading, caption, scenes) in enumerate(PAGES, 1):
            if args.only and number != args.only:
                continue
            two = len(scenes) == 2
            w, h = ((260, 420) if two and scenes[0]["crop"] != "cells" else (260, 260)) if two else (540, 470)
            pics = []
            for i, scene in enumerate(scenes):
                name = "p%d%s" % (number, "ab"[i])
                pics.append(picture(work, name, shoot(args.game, work, name, scene), scene, w, h))
            page(number, heading, caption, pics, args.out, bool(scenes[0].get("arrow")))
            print("inspage%d: %s" % (number, heading))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
