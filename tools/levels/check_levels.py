#!/usr/bin/env python3
"""Draws every level of the levels table as text, so designers can see their boards.

    tools/levels/check_levels.py [TABLE]      (default: assets/levels/levels_table.json)
    tools/levels/check_levels.py --pictures DIR [TABLE]
        also draws each level as DIR/level-NN.svg and writes DIR/README.md,
        the page that shows them all with what each level teaches

Each board is drawn top row first, left column first:
    .  candy        #  hole         C  crate        I  icing
    N  net          B  bee          M  mystery      K  key
    H  keyhole      Y  ice cream    1-3  dark pulp layers (where nothing else stands)
When pulp lies under something else, a second grid beside the board shows the
pulp alone. Under each board: its limits and objective counts. The script also
points out what the game would refuse to load (cells off the board, two
things on one cell that exclude each other, ice creams that start where they
would be collected at once, nets and keys out of reach of every run, blockers
walled in by holes, a board too full to play on) and exits with status 1 when
it finds any.
"""
import json
import os
import sys

# Holes made in the easiest mode: the outer ring of a 9 x 11 board.
RING = set(range(1, 12)) | set(range(89, 100)) | {22, 33, 44, 55, 66, 77, 88, 12, 23, 34, 45, 56, 67, 78}

SOLID = {"ing": "Y", "twirl": "C", "icing": "I", "worm": "B"}
MEMBERS = ["id", "boardsize", "tilesize", "blackhole", "jelly", "ing", "twirl", "icing", "lock",
           "mystery", "worm", "key", "movesleft", "expires", "scorecap"]


def problems_of(lv, cols, rows):
    """What the loader would object to in this level, as a list of texts."""
    out = []
    n = cols * rows
    cells = {}  # cell -> list of marks

    def put(cell, mark):
        if not isinstance(cell, int) or not 1 <= cell <= n:
            out.append("cell %r off the board" % (cell,))
            return
        cells.setdefault(cell, []).append(mark)

    for c in lv["blackhole"]:
        put(c, "#")
    for m, ch in SOLID.items():
        for c in lv[m]:
            put(c, ch)
    for c in lv["lock"]:
        put(c, "N")
    for c in lv["mystery"]:
        put(c, "M")
    hole, keys = lv["key"]
    for c in hole:
        put(c, "H")
    for c in keys:
        put(c, "K")
    for cell, layers in lv["jelly"]:
        if layers not in (1, 2, 3):
            out.append("cell %d has %r pulp layers" % (cell, layers))
        if cell in lv["blackhole"]:
            out.append("cell %d: pulp on a hole" % cell)
    for cell, marks in sorted(cells.items()):
        if len(marks) != len(set(marks)):
            out.append("cell %d listed twice" % cell)
        if len(set(marks)) > 1:
            out.append("cell %d holds %s" % (cell, " and ".join(sorted(set(marks)))))
    if bool(hole) != bool(keys) or len(hole) > 1:
        out.append("a keyhole needs keys and keys need one keyhole")
    # An ice cream is collected on the lowest cell of its column that is not a
    # hole, so it must start above that cell.
    for c in lv["ing"]:
        if not isinstance(c, int) or not 1 <= c <= n:
            continue
        lowest = c - (c - 1) % rows
        while lowest < c and lowest in lv["blackhole"]:
            lowest += 1
        if lowest == c:
            out.append("ice cream %d on the lowest cell of its column that is not a hole" % c)
    out.extend(reach_problems(lv, cols, rows))
    for m in ("movesleft", "expires", "scorecap"):
        if not isinstance(lv[m], int) or (lv[m] != -1 and lv[m] < 1):
            out.append("%s is %r" % (m, lv[m]))
    return out


def reach_problems(lv, cols, rows):
    """What makes a level impossible to finish, as the game's loader checks it
    (board/level_reach.cpp): nets and keys out of reach of every run, blockers
    walled in by holes, a board too full of objectives to play on."""
    out = []
    holes = set(lv["blackhole"])
    solid = set(lv["ing"]) | set(lv["twirl"]) | set(lv["icing"]) | set(lv["worm"]) | set(lv["key"][0])

    def at(c, k):
        return (c - 1) * rows + k if 1 <= c <= cols and 1 <= k <= rows else 0

    def open_(i):
        return i != 0 and i not in holes

    def in_line(i):
        c, k = (i - 1) // rows + 1, (i - 1) % rows + 1
        return any(all(open_(at(c + s + d, k)) for d in range(3)) or all(open_(at(c, k + s + d)) for d in range(3))
                   for s in (-2, -1, 0))

    for m, label in (("lock", "net"), ("key", "key")):
        for i in (lv["key"][1] if m == "key" else lv[m]):
            if not in_line(i):
                out.append("%s %d is out of reach of every run" % (label, i))
    seen = [i for i in range(1, cols * rows + 1) if i not in holes and i not in solid]
    reach, todo = set(seen), list(seen)
    while todo:
        i = todo.pop()
        c, k = (i - 1) // rows + 1, (i - 1) % rows + 1
        for dc in (-1, 0, 1):
            for dk in (-1, 0, 1):
                n = at(c + dc, k + dk)
                if open_(n) and n not in reach:
                    reach.add(n)
                    todo.append(n)
    for m, label in (("worm", "bee"), ("twirl", "crate"), ("icing", "icing")):
        for i in lv[m]:
            if i not in reach:
                out.append("%s %d is walled in by holes" % (label, i))
    cells = cols * rows - len(holes)
    if 2 * (cells - len(solid)) < cells:
        out.append("the board is too full: only %d of its %d cells start with a candy" % (cells - len(solid), cells))
    return out


def draw(lv, cols, rows):
    """The board's rows as text, top row first, and the pulp grid when some pulp is hidden."""
    pic = {}
    for c in lv["blackhole"]:
        pic[c] = "#"
    for m, ch in SOLID.items():
        for c in lv[m]:
            pic[c] = ch
    for c in lv["lock"]:
        pic[c] = "N"
    for c in lv["mystery"]:
        pic[c] = "M"
    for c in lv["key"][1]:
        pic[c] = "K"
    for c in lv["key"][0]:
        pic[c] = "H"
    pulp = {cell: layers for cell, layers in lv["jelly"]}
    hidden = any(c in pic for c in pulp)
    lines = []
    for k in range(rows, 0, -1):
        board = "".join(pic.get((col - 1) * rows + k, str(pulp.get((col - 1) * rows + k, "."))) for col in range(1, cols + 1))
        if hidden:
            under = "".join("#" if pic.get(i) == "#" else str(pulp.get(i, ".")) for i in
                            ((col - 1) * rows + k for col in range(1, cols + 1)))
            board += "    " + under
        lines.append(board)
    if hidden:
        lines.insert(0, "board".ljust(cols) + "    pulp")
    return lines


def summary(lv, rows):
    facts = []
    for m, label in (("movesleft", "swaps"), ("expires", "seconds"), ("scorecap", "score")):
        if lv[m] != -1:
            facts.append("%s %d" % (label, lv[m]))
    inner = [c for c in lv["blackhole"] if c not in RING]
    if lv["blackhole"]:
        facts.append("holes %d (%d inside)" % (len(lv["blackhole"]), len(inner)))
    if lv["jelly"] or lv["twirl"]:
        facts.append("pulp %d" % (sum(l for _, l in lv["jelly"]) + 4 * len(lv["twirl"])))
    for m, label in (("ing", "ice creams"), ("twirl", "crates"), ("icing", "icings"), ("lock", "nets"),
                     ("mystery", "mystery"), ("worm", "bees")):
        if lv[m]:
            facts.append("%s %d" % (label, len(lv[m])))
    if lv["key"][1]:
        facts.append("keys %d" % len(lv["key"][1]))
    return ", ".join(facts)


CELL = 26
PULP = {1: "#d7b8e6", 2: "#a66fc4", 3: "#6f3a8c"}


def svg(lv, cols, rows):
    """The level's board as a picture: pulp as purple shades, holes left out,
    and a sign for each thing that stands in a cell."""
    w, h = cols * CELL + 8, rows * CELL + 8
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (w, h, w, h),
           '<rect width="%d" height="%d" rx="6" fill="#774330"/>' % (w, h)]
    holes = set(lv["blackhole"])
    pulp = {c: n for c, n in lv["jelly"]}
    marks = {}
    for m, ch in (("ing", "Y"), ("twirl", "C"), ("icing", "I"), ("worm", "B"), ("lock", "N"), ("mystery", "M")):
        for c in lv[m]:
            marks[c] = ch
    for c in lv["key"][1]:
        marks[c] = "K"
    for c in lv["key"][0]:
        marks[c] = "H"
    for col in range(1, cols + 1):
        for k in range(1, rows + 1):
            i = (col - 1) * rows + k
            x, y = 4 + (col - 1) * CELL, 4 + (rows - k) * CELL
            cx, cy = x + CELL / 2, y + CELL / 2
            if i in holes:
                out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="#2b1a12"/>' % (x, y, CELL, CELL))
                continue
            out.append('<rect x="%d" y="%d" width="%d" height="%d" rx="3" fill="%s" stroke="#5a3222"/>' %
                       (x + 1, y + 1, CELL - 2, CELL - 2, PULP.get(pulp.get(i), "#f4e6cf")))
            m = marks.get(i)
            if m == "C":
                out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="#b07a3b" stroke="#6b4419" stroke-width="2"/>'
                           '<path d="M%d %dL%d %dM%d %dL%d %d" stroke="#6b4419" stroke-width="2"/>' %
                           (x + 4, y + 4, CELL - 8, CELL - 8, x + 4, y + 4, x + CELL - 4, y + CELL - 4,
                            x + CELL - 4, y + 4, x + 4, y + CELL - 4))
            elif m == "I":
                out.append('<rect x="%d" y="%d" width="%d" height="%d" rx="6" fill="#ffffff" stroke="#e58fb4" stroke-width="2"/>' %
                           (x + 3, y + 3, CELL - 6, CELL - 6))
            elif m == "B":
                out.append('<ellipse cx="%g" cy="%g" rx="9" ry="7" fill="#f2c12e" stroke="#222"/>'
                           '<path d="M%g %gv12M%g %gv12" stroke="#222" stroke-width="2"/>' %
                           (cx, cy, cx - 3, cy - 6, cx + 3, cy - 6))
            elif m == "Y":
                out.append('<path d="M%g %gL%g %gL%g %gZ" fill="#d9a35f"/><circle cx="%g" cy="%g" r="6" fill="#f59ac0"/>' %
                           (cx - 6, cy - 1, cx + 6, cy - 1, cx, cy + 10, cx, cy - 3))
            elif m == "M":
                out.append('<circle cx="%g" cy="%g" r="9" fill="#6fb3e0"/><text x="%g" y="%g" font-size="14" '
                           'font-family="sans-serif" font-weight="bold" text-anchor="middle" fill="#fff">?</text>' %
                           (cx, cy, cx, cy + 5))
            elif m == "K":
                out.append('<circle cx="%g" cy="%g" r="4" fill="none" stroke="#d4a017" stroke-width="3"/>'
                           '<path d="M%g %gh9M%g %gv4" stroke="#d4a017" stroke-width="3"/>' %
                           (cx - 4, cy, cx, cy, cx + 7, cy))
            elif m == "H":
                out.append('<circle cx="%g" cy="%g" r="10" fill="#333"/><circle cx="%g" cy="%g" r="3" fill="#d4a017"/>'
                           '<path d="M%g %gl-3 8h6z" fill="#d4a017"/>' % (cx, cy, cx, cy - 2, cx, cy))
            if m == "N":
                out.append('<path d="M%g %gh%dM%g %gh%dM%g %gv%dM%g %gv%d" stroke="#333" stroke-width="1.5"/>'
                           '<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#333" stroke-width="1.5"/>' %
                           (x + 3, cy - 5, CELL - 6, x + 3, cy + 5, CELL - 6, cx - 5, y + 3, CELL - 6, cx + 5, y + 3,
                            CELL - 6, x + 3, y + 3, CELL - 6, CELL - 6))
    out.append("</svg>")
    return "\n".join(out) + "\n"


LEGEND = ("Plain cells are cream, dark pulp purple (darker is deeper, up to three layers), holes dark brown; "
          "crates are brown boxes, icings white, bees yellow, ice creams pink cones, mystery candies blue with a "
          "question mark, nets a black grid over the candy, keys gold and the keyhole black.")


def pictures(table, folder):
    os.makedirs(folder, exist_ok=True)
    page = ["# The levels", "", "Every level of the levels table, drawn by `tools/levels/check_levels.py --pictures`. " + LEGEND, ""]
    for pos, lv in enumerate(table, 1):
        cols, rows = lv["boardsize"]
        name = "level-%02d.svg" % pos
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(svg(lv, cols, rows))
        page += ["## Level %s" % lv["id"], "", lv.get("note", ""), "", "![level %s](%s)" % (lv["id"], name), "",
                 summary(lv, rows), ""]
    with open(os.path.join(folder, "README.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(page))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    argv = list(argv)
    folder = None
    if "--pictures" in argv:
        at = argv.index("--pictures")
        folder = argv[at + 1]
        del argv[at:at + 2]
    path = argv[1] if len(argv) > 1 else os.path.join(here, "..", "..", "assets", "levels", "levels_table.json")
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    bad = 0
    for pos, lv in enumerate(table, 1):
        missing = [m for m in MEMBERS if m not in lv]
        name = "Level %d (id %s)" % (pos, lv.get("id", "?"))
        if missing:
            print("%s: missing %s\n" % (name, ", ".join(missing)))
            bad += 1
            continue
        cols, rows = lv["boardsize"]
        print(name + (": " + lv["note"] if "note" in lv else ""))
        for line in draw(lv, cols, rows):
            print("  " + line)
        print("  " + summary(lv, rows))
        for p in problems_of(lv, cols, rows):
            print("  PROBLEM: " + p)
            bad += 1
        print()
    print("%d levels, %d problems" % (len(table), bad))
    if folder:
        pictures(table, folder)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
