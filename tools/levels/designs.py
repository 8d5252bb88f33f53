#!/usr/bin/env python3
"""The level designs after the first seventeen, drawn as maps, and the tool that
writes them into the levels table.

    tools/levels/designs.py [--write]      (prints the table; --write replaces
                                            assets/levels/levels_table.json)

Levels 1 to 17 are kept as they stand in the table (their ids, and so every
player's saved scores and unlocks, stay where they were); the records from 18 on
are made from the maps below. A map is eleven rows of nine cells, the top row
first, in the levels tool's letters:

    .  candy        #  hole        C  crate       I  icing      N  net
    B  bee          Y  ice cream   M  mystery     K  key        H  keyhole
    1-3  dark pulp under a candy

`pulp` (a second map, optional) lays pulp under what the first map puts there;
"." there means none. `limits` is (swaps, seconds, score), -1 for none; the
limits and score are first guesses: tools/levels/calibrate.py tunes them in
the table with games of the autoplay bot, and a board left unchanged here
keeps its tuned limits and score when the table is written again.
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
TABLE = ROOT / "assets" / "levels" / "levels_table.json"
COLS, ROWS = 9, 11
KEEP = 17  # the levels that came before these designs

SOLID = {"C": "twirl", "I": "icing", "B": "worm", "Y": "ing", "N": "lock", "M": "mystery"}


def record(number, note, rows, limits, pulp=None):
    assert len(rows) == ROWS and all(len(r) == COLS for r in rows), "level %d: the map is not 9 by 11" % number
    lv = {"id": str(number), "note": note, "boardsize": [COLS, ROWS], "tilesize": [33, 33]}
    lists = {m: [] for m in ("blackhole", "ing", "twirl", "icing", "lock", "mystery", "worm")}
    jelly, keyhole, keys = [], [], []
    for r, line in enumerate(rows):
        k = ROWS - r
        for c, ch in enumerate(line, 1):
            i = (c - 1) * ROWS + k
            if ch == "#":
                lists["blackhole"].append(i)
            elif ch in SOLID:
                lists[SOLID[ch]].append(i)
            elif ch == "K":
                keys.append(i)
            elif ch == "H":
                keyhole.append(i)
            elif ch in "123":
                jelly.append([i, int(ch)])
            else:
                assert ch == ".", "level %d: unknown letter %r" % (number, ch)
            if pulp and pulp[r][c - 1] in "123":
                jelly.append([i, int(pulp[r][c - 1])])
    for m in ("blackhole", "jelly", "ing", "twirl", "icing", "lock", "mystery", "worm"):
        lv[m] = sorted(lists[m]) if m != "jelly" else sorted(jelly)
    lv["key"] = [keyhole, sorted(keys)]
    lv["movesleft"], lv["expires"], lv["scorecap"] = limits
    return lv


# (note, map, (swaps, seconds, score), pulp map or None)
DESIGNS = [
    # 18
    ("A breather: a heart-shaped board and a score to reach, nothing else in the way.",
     [".##...##.",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      "#.......#",
      "##.....##",
      "###...###",
      "####.####",
      "#########"], (20, -1, 6000), None),
    # 19
    ("Crates on pulp: four crates guard a square of pulp on an eight-sided board; break them and clear what they leave too.",
     ["##.....##",
      "#.......#",
      ".........",
      "..C...C..",
      "...111...",
      "...111...",
      "...111...",
      "..C...C..",
      ".........",
      "#.......#",
      "##.....##"], (25, -1, 5000), None),
    # 20
    ("Ice creams past holes: two ice creams sit above a row of holes that they must fall past.",
     [".........",
      ".........",
      ".Y.....Y.",
      ".........",
      "##.#.#.##",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      "........."], (25, -1, 4000), None),
    # 21
    ("Icings shield the nets: free the caught candies behind a fence of icing, above a funnel.",
     [".........",
      ".........",
      ".IIIIIII.",
      ".I.....I.",
      ".I.NNN.I.",
      ".I.....I.",
      ".IIIIIII.",
      ".........",
      "#.......#",
      "##.....##",
      "###...###"], (25, -1, 5000), None),
    # 22
    ("Bees on pulp: three bees sit in a bed of double pulp on a hive-shaped board; wear them down and the pulp around them.",
     ["##.....##",
      "#.......#",
      ".........",
      ".2222222.",
      ".2B2B2B2.",
      ".2222222.",
      ".........",
      ".........",
      "#.......#",
      "##.....##",
      "###...###"], (28, -1, 5000), None),
    # 23
    ("Keys behind icings: two keys wait in icing pockets; the keyhole waits at the top.",
     ["....H....",
      ".........",
      ".........",
      ".........",
      ".........",
      "I.I...I.I",
      "IKI...IKI",
      "III...III",
      ".........",
      ".........",
      "........."], (26, -1, 5000), None),
    # 24
    ("Mystery crates: mystery candies among crates may bring more crates, or the specials to smash them.",
     ["##.....##",
      "##.....##",
      ".........",
      "..C.M.C..",
      "...M.M...",
      "..M.C.M..",
      "...M.M...",
      "..C.M.C..",
      ".........",
      "##.....##",
      "##.....##"], (28, -1, 5000), None),
    # 25
    ("Pulp on the clock: no swap limit, but the time is short to clear two stripes of pulp.",
     [".........",
      ".........",
      ".........",
      "111111111",
      ".........",
      ".........",
      ".........",
      "111111111",
      ".........",
      ".........",
      "........."], (-1, 90, 4000), None),
    # 26
    ("A breather against the clock: a minute of free play on a diamond board.",
     ["####.####",
      "###...###",
      "##.....##",
      "#.......#",
      ".........",
      ".........",
      ".........",
      "#.......#",
      "##.....##",
      "###...###",
      "####.####"], (-1, 60, 8000), None),
    # 27
    ("Pulp under nets: the caught candies stand on pulp; each match there frees and digs.",
     [".........",
      ".........",
      "NN.....NN",
      "N.......N",
      ".........",
      "...###...",
      ".........",
      "N.......N",
      "NN.....NN",
      ".........",
      "........."], (28, -1, 5000),
     [".........",
      ".........",
      "11.....11",
      "1.......1",
      ".........",
      ".........",
      ".........",
      "1.......1",
      "11.....11",
      ".........",
      "........."]),
    # 28
    ("Three ice creams, one in each third of the board: clear each column under them in turn.",
     [".Y...Y...",
      ".......Y.",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      "........."], (28, -1, 4000), None),
    # 29
    ("A crate ring round the hive: a bee in the middle of eight crates.",
     ["###...###",
      "##.....##",
      "#.......#",
      ".........",
      "...CCC...",
      "...CBC...",
      "...CCC...",
      ".........",
      "#.......#",
      "##.....##",
      "###...###"], (28, -1, 6000), None),
    # 30
    ("The pulp field: every cell has a layer of pulp; big specials are worth making now.",
     ["#1111111#",
      "111111111",
      "11#111#11",
      "111111111",
      "111111111",
      "1111#1111",
      "111111111",
      "111111111",
      "11#111#11",
      "111111111",
      "#1111111#"], (32, -1, 10000), None),
    # 31
    ("Keys and ice creams: bring two ice creams down while the keys come off the board.",
     ["Y...H...Y",
      ".........",
      ".........",
      ".........",
      ".........",
      "..K...K..",
      ".........",
      ".........",
      ".........",
      ".........",
      "........."], (30, -1, 6000), None),
    # 32
    ("A breather full of surprises: twelve mystery candies and a score to reach.",
     [".........",
      ".M.....M.",
      ".........",
      "...M.M...",
      ".M.....M.",
      "....M....",
      ".M.....M.",
      "...M.M...",
      ".........",
      ".M.....M.",
      "........."], (22, -1, 9000), None),
    # 33
    ("Pulp in the lanes: two walls of holes split the board into lanes, each with a line of pulp.",
     [".........",
      "..#...#..",
      "1.#.1.#.1",
      "1.#.1.#.1",
      "1.#.1.#.1",
      "1.#.1.#.1",
      "1.#.1.#.1",
      "..#...#..",
      ".........",
      ".........",
      "........."], (30, -1, 6000), None),
    # 34
    ("Bees in nets on the clock: free six nets and chase off two bees before the time runs out.",
     [".........",
      ".........",
      ".N.....N.",
      "..N...N..",
      "...B.B...",
      ".........",
      "...N.N...",
      ".........",
      ".........",
      ".........",
      "........."], (-1, 120, 5000), None),
    # 35
    ("Ice creams behind icing: walls of icing stand in the way down; break through them.",
     ["..Y...Y..",
      ".........",
      ".........",
      "IIII.IIII",
      ".........",
      ".........",
      "#........",
      "#........",
      "##.......",
      "##.......",
      "###......"], (30, -1, 5000), None),
    # 36
    ("Keys on deep pulp: three keys stand on double pulp; the keyhole sits low.",
     [".........",
      ".........",
      "..2...2..",
      "..K...K..",
      "..2...2..",
      "....2....",
      "....K....",
      "....2....",
      ".........",
      "....H....",
      "........."], (30, -1, 6000),
     [".........",
      ".........",
      ".........",
      "..2...2..",
      ".........",
      ".........",
      "....2....",
      ".........",
      ".........",
      ".........",
      "........."]),
    # 37
    ("A checker of crates and icings: each crate leaves pulp behind, each icing only room.",
     [".........",
      ".........",
      ".C.I.C.I.",
      ".........",
      ".I.C.I.C.",
      ".........",
      ".C.I.C.I.",
      ".........",
      ".........",
      ".........",
      "........."], (30, -1, 6000), None),
    # 38
    ("A breather: one ice cream on a round board, with swaps to spare.",
     ["##..Y..##",
      "#.......#",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      "#.......#",
      "##.....##"], (24, -1, 3000), None),
    # 39
    ("A swarm: five bees and mystery candies that may bring more.",
     [".........",
      ".#.....#.",
      ".B.....B.",
      ".........",
      "...M.M...",
      "#...B...#",
      "...M.M...",
      ".........",
      ".B.....B.",
      ".#.....#.",
      "........."], (32, -1, 7000), None),
    # 40
    ("Five lessons on one board: pulp, crates, nets, an ice cream and a key.",
     ["....Y....",
      ".........",
      ".N.....N.",
      ".........",
      "..C...C..",
      "...111...",
      "...1K1...",
      "...111...",
      "..C...C..",
      ".........",
      "..H......"], (34, -1, 8000), None),
    # 41
    ("Ice creams on the clock: three ice creams to bring down in time, and no swap limit.",
     ["Y...Y...Y",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      "........."], (-1, 100, 5000), None),
    # 42
    ("The thick heart: a heart-shaped board, triple pulp at its heart, thinning outwards.",
     [".........",
      ".........",
      "#11...11#",
      "1221.1221",
      "123323321",
      "123333321",
      "#1233321#",
      "##12321##",
      "###121###",
      "####1####",
      "#########"], (34, -1, 10000), None),
    # 43
    ("A board of nets: eighteen caught candies in three bands.",
     [".........",
      "NNNNNN...",
      ".........",
      ".........",
      "...NNNNNN",
      ".........",
      ".........",
      "NNNNNN...",
      ".........",
      ".........",
      "........."], (30, -1, 6000), None),
    # 44
    ("A breather in the maze: holes make short corridors; a modest score to reach.",
     [".........",
      ".#.#.#.#.",
      ".........",
      ".#.#.#.#.",
      ".........",
      ".#.#.#.#.",
      ".........",
      ".#.#.#.#.",
      ".........",
      ".........",
      "........."], (22, -1, 5000), None),
    # 45
    ("Four ice creams through the gaps: holes leave them four narrow ways down.",
     [".........",
      "Y.Y...Y.Y",
      ".........",
      ".##.#.##.",
      ".........",
      ".........",
      ".##.#.##.",
      ".........",
      ".........",
      ".........",
      "........."], (34, -1, 6000), None),
    # 46
    ("The icing fortress: five bees behind walls of icing two deep.",
     [".........",
      "IIIIIIIII",
      "IIIIIIIII",
      "II.....II",
      "II.B.B.II",
      "II..B..II",
      "II.B.B.II",
      "II.....II",
      "..IIIII..",
      ".........",
      "........."], (34, -1, 7000), None),
    # 47
    ("Four keys among crates: each key is boxed in by two crates, on a board that falls away in steps to the right.",
     [".........",
      "....H....",
      ".........",
      ".CKC.CKC.",
      ".........",
      "........#",
      ".......##",
      ".CKC.CKC.",
      "......###",
      ".....####",
      "....#####"], (34, -1, 7000), None),
    # 48
    ("Crates and nets against the clock: a time limit and a swap limit at once.",
     [".........",
      ".........",
      "..C...C..",
      ".N.N.N.N.",
      ".........",
      "....C....",
      ".........",
      ".N.N.N.N.",
      "..C...C..",
      ".........",
      "........."], (30, 120, 7000), None),
    # 49
    ("A breather: a wide open board, a few mystery candies and a score.",
     [".........",
      ".........",
      "..M...M..",
      ".........",
      ".........",
      "....M....",
      ".........",
      ".........",
      "..M...M..",
      ".........",
      "........."], (22, -1, 9000), None),
    # 50
    ("The deep hive: bees and crates on triple pulp.",
     [".........",
      "#.......#",
      "##.....##",
      "##33333##",
      "##3B3B3##",
      "##C333C##",
      "##3B3B3##",
      "##33333##",
      "##.....##",
      "#.......#",
      "........."], (38, -1, 10000), None),
    # 51
    ("Mystery, keys and nets: four keys ride among mystery candies, the keyhole sits behind nets.",
     ["...NNN...",
      "...NHN...",
      "...NNN...",
      ".........",
      ".MKM.MKM.",
      ".........",
      ".M.....M.",
      ".........",
      ".MKM.MKM.",
      ".........",
      "N.......N"], (34, -1, 7000), None),
    # 52
    ("Ice creams over the pulp pits: three ice creams fall past holes onto a pulp floor.",
     ["Y...Y...Y",
      ".........",
      ".........",
      "#.##.##.#",
      ".........",
      ".........",
      ".........",
      ".........",
      "111111111",
      "111111111",
      "........."], (36, -1, 8000), None),
    # 53
    ("Bees against the clock: four bees in a quick sprint, and no swap limit.",
     [".........",
      ".........",
      "..B...B..",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      "..B...B..",
      ".........",
      "........."], (-1, 90, 6000), None),
    # 54
    ("A breather on a star-shaped board: a score and swaps to spare.",
     ["####.####",
      "###...###",
      "###...###",
      ".........",
      "#.......#",
      "##.....##",
      "##.....##",
      "#.......#",
      "#...#...#",
      "#..###..#",
      "#..###..#"], (22, -1, 5000), None),
    # 55
    ("Iced pits: icings cap columns of triple pulp under a crenellated top.",
     ["#.#.#.#.#",
      ".........",
      ".I..I..I.",
      ".3..3..3.",
      ".3..3..3.",
      ".3..3..3.",
      ".I..I..I.",
      ".........",
      ".........",
      "#.......#",
      "##.....##"], (36, -1, 9000), None),
    # 56
    ("Four keys and two ice creams: open the keyhole and bring the ice creams down, both.",
     ["Y.......Y",
      ".........",
      "..K...K..",
      ".........",
      "....H....",
      ".........",
      "..K...K..",
      ".........",
      ".........",
      ".........",
      "........."], (36, -1, 8000), None),
    # 57
    ("Nets, bees and crates: the hardest blockers on one board.",
     ["##.....##",
      "#N.....N#",
      "..C...C..",
      "...B.B...",
      ".N.....N.",
      "....C....",
      ".N.....N.",
      "...B.B...",
      "..C...C..",
      "#.......#",
      "##.....##"], (38, -1, 9000), None),
    # 58
    ("Everything on the clock: pulp, nets and an ice cream with both a time limit and a swap limit.",
     ["....Y....",
      ".........",
      ".N.....N.",
      ".........",
      "..22222..",
      "..2...2..",
      "..22222..",
      ".........",
      ".N.....N.",
      ".........",
      "........."], (40, 150, 9000), None),
    # 59
    ("Pulp columns and ice creams: double pulp in every other column, holes at the sides, three ice creams.",
     ["#Y..Y..Y#",
      "#.......#",
      ".2.2.2.2.",
      ".2.2.2.2.",
      ".2.2.2.2.",
      ".2.2.2.2.",
      ".2.2.2.2.",
      ".2.2.2.2.",
      ".........",
      "#.......#",
      "........."], (40, -1, 10000), None),
    # 60
    ("The grand finale: pulp, crates, icings, nets, bees, ice creams and keys, all on one board.",
     ["Y...H...Y",
      ".........",
      ".N.....N.",
      "..C...C..",
      "...111...",
      ".I.1B1.I.",
      "...111...",
      "..K...K..",
      ".N.....N.",
      ".........",
      "........."], (42, -1, 12000), None),
]


BOARD = ("boardsize", "blackhole", "jelly", "ing", "twirl", "icing", "lock", "mystery", "worm", "key")


def table():
    """The first levels as they stand, then the designs. A design whose board is
    unchanged keeps the limits and score target that the table has (tuned by
    tools/levels/calibrate.py) over those written here."""
    old = json.loads(TABLE.read_text())
    out = old[:KEEP]
    for n, (note, rows, limits, pulp) in enumerate(DESIGNS, 1):
        lv = record(KEEP + n, note, rows, limits, pulp)
        was = old[KEEP + n - 1] if KEEP + n - 1 < len(old) else None
        if was and all(was.get(m) == lv[m] for m in BOARD):
            lv["movesleft"], lv["expires"], lv["scorecap"] = was["movesleft"], was["expires"], was["scorecap"]
        out.append(lv)
    return out


def dump(levels):
    """One member per line, as the table has always been written."""
    parts = []
    for lv in levels:
        lines = ["    %s: %s" % (json.dumps(k), json.dumps(v, separators=(", ", ": "))) for k, v in lv.items()]
        parts.append("  {\n" + ",\n".join(lines) + "\n  }")
    return "[\n" + ",\n".join(parts) + "\n]\n"


if __name__ == "__main__":
    text = dump(table())
    if "--write" in sys.argv[1:]:
        TABLE.write_text(text)
        print("wrote %s" % TABLE, file=sys.stderr)
    else:
        sys.stdout.write(text)
