#!/usr/bin/env python3
"""Tunes the levels' swap limits, time limits and score targets for the
person-like strategy of the autoplay bot (a player who sees only the board
as it stands), from games played with them lifted.

    tools/levels/calibrate.py lift DIR
        Makes DIR an assets folder (links to assets/) whose levels table keeps
        every level's board but lifts its limits: 110 swaps, a time limit of
        100000 s on a timed level (so the bot still paces itself), a score
        target out of reach. Every game then plays on after its objectives are
        met, and its trail of scores tells when any target would have been
        reached.
    build/release/brindlepop_autoplay --assets DIR --strategy person --trail --seeds 150 --out lifted.jsonl
    tools/levels/calibrate.py fit lifted.jsonl[,more.jsonl] [--write]
        For each level, the swap limit, time limit (timed levels) and score
        target that bring every mode nearest its aim within the bounds below;
        a game is won at the first swap where its objectives are met and its
        score reaches the mode's target, within the mode's swaps and time.
        --write puts them into assets/levels/levels_table.json. Every level
        gets a swap limit, timed levels too, so that Relax and Easy (which lift
        the time limit) can be lost, and at least MIN_SWAPS of them.

The aims fall along the levels: Medium from 90% at level 2 to 40% at level
60, Relax from 98% to 68%, Expert from 74% to 16%, the others between; a
breather (a note starting "A breather") a little above its neighbours.
The bounds: Relax at least 75%, Expert at least 13%, Medium from level 6 on
between 33% and 78%, and dropping by no more than 12 points from one level
to the next; level 1 won in nearly every game, in a median of at least five
swaps. These leave a margin to the goals the report checks (70%, 10%, 30% to
85%, 20 points, four swaps) for the noise of a fresh run.
"""
import bisect
import json
import math
import os
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
TABLE = ROOT / "assets" / "levels" / "levels_table.json"
MODES = {"1": 0.2, "2": 0.15, "3": 0.0, "4": 0.1, "5": 0.15}
LIFTED_SWAPS, LIFTED_SECONDS, LIFTED_SCORE = 110, 100000, 10 ** 9

RELAX_FLOOR = 0.75
EXPERT_FLOOR = 0.13
MEDIUM_BAND = (0.33, 0.78)
MEDIUM_FROM = 6
MEDIUM_STEP = 0.12
FIRST_LEVEL_FLOOR = 0.97
FIRST_LEVEL_SWAPS = 5  # median, every mode
MIN_SWAPS = 12  # no level asks to be won in fewer
WEIGHT = {"1": 1.5, "2": 1.2, "3": 1.0, "4": 0.5, "5": 0.6}  # how much each mode's aim counts


def adjust(mode, kind, v):
    """The mode table: swaps raised in 1 and 2, lowered in 4 and 5; time removed in 1 and 2."""
    if v == -1:
        return -1
    f = MODES[mode]
    if kind == "time" and mode in ("1", "2"):
        return -1
    up = mode in ("1", "2")
    return math.floor(v + f * v) if up else math.floor(v - f * v)


def aim(position, note):
    if position <= 5:
        return [1.0, 0.92, 0.9, 0.88, 0.86][position - 1]
    a = 0.82 - 0.42 * (position - MEDIUM_FROM) / (60 - MEDIUM_FROM)
    return min(MEDIUM_BAND[1], a + 0.08) if note.startswith("A breather") else a


def lift(out):
    out = pathlib.Path(out)
    out.mkdir(parents=True, exist_ok=True)
    for entry in (ROOT / "assets").iterdir():
        if entry.name != "levels" and not (out / entry.name).exists():
            os.symlink(entry, out / entry.name)
    (out / "levels").mkdir(exist_ok=True)
    table = json.loads(TABLE.read_text())
    for lv in table:
        lv["movesleft"] = LIFTED_SWAPS
        lv["scorecap"] = LIFTED_SCORE
        if lv["expires"] != -1:
            lv["expires"] = LIFTED_SECONDS
    (out / "levels" / "levels_table.json").write_text(json.dumps(table, indent=1))


def target_in(mode, cap):
    """The mode's score target (the mode table: lowered in 1 and 2, raised in 4 and 5)."""
    f = MODES[mode]
    return math.floor(cap - f * cap) if mode in "12" else math.floor(cap + f * cap)


def won_at(game, cap):
    """The swap that would have won this game with the score target `cap` in
    its mode, and the seconds of play by then; None when it never would."""
    scores = game["_scores"]
    k = bisect.bisect_left(scores, target_in(game["mode"], cap)) + 1
    k = max(k, game["objectivesAt"]) if game["objectivesAt"] > 0 else len(scores) + 1
    if k > len(scores):
        return None
    return k, game["trail"][k - 1][1]


class Level:
    """The games of one level, ready to ask what any limits would give."""

    def __init__(self, games):
        self.games = games  # mode -> games
        self.memo = {}

    def wins(self, mode, cap):
        key = (mode, cap)
        if key not in self.memo:
            self.memo[key] = [w for w in (won_at(g, cap) for g in self.games.get(mode, [])) if w]
        return self.memo[key]

    def rate(self, mode, swaps, seconds, cap):
        n = len(self.games.get(mode, []))
        if not n:
            return 0.0
        s, t = adjust(mode, "swaps", swaps), adjust(mode, "time", seconds)
        return sum(1 for k, secs in self.wins(mode, cap) if k <= s and (t == -1 or secs < t)) / n

    def median_swaps(self, mode, swaps, cap):
        s = adjust(mode, "swaps", swaps)
        n = len(self.games.get(mode, []))
        got = sorted(k for k, _ in self.wins(mode, cap) if k <= s)
        # a game not won took all its swaps
        got += [s] * (n - len(got))
        got.sort()
        return got[len(got) // 2] if got else 0


def aims(position, note):
    """The aim of every mode: Medium's (above), the others falling alongside it."""
    breather = note.startswith("A breather")
    x = (position - 2) / 58
    lift = 0.04 if breather else 0
    return {"3": aim(position, note),
            "1": min(1.0, 0.98 - 0.05 * x - 0.25 * x * x + lift),
            "2": min(1.0, 0.95 - 0.12 * x - 0.16 * x * x + lift),
            "4": 0.8 - 0.55 * x + lift,
            "5": 0.74 - 0.58 * x + lift}


def fit_level(pos, lv, level, previous_medium):
    """The (swaps, seconds, score target) for one level, the win rates they give, and what they miss."""
    note = lv.get("note", "")
    want = aims(pos, note)
    medium_aim = want["3"]
    timed = lv["expires"] != -1
    score_only = not any(lv[m] for m in ("jelly", "twirl", "lock", "worm", "ing")) and not lv["key"][1]

    def misses(r, s, cap):
        out = []
        if pos == 1:
            out += ["%s %.0f%%" % (m, 100 * r[m]) for m in MODES if r[m] < FIRST_LEVEL_FLOOR]
            out += ["%s median %d swaps" % (m, level.median_swaps(m, s, cap))
                    for m in MODES if level.median_swaps(m, s, cap) < FIRST_LEVEL_SWAPS]
            return out
        if r["1"] < RELAX_FLOOR:
            out.append("Relax %.0f%%" % (100 * r["1"]))
        if r["5"] < EXPERT_FLOOR:
            out.append("Expert %.0f%%" % (100 * r["5"]))
        if pos >= MEDIUM_FROM and not MEDIUM_BAND[0] <= r["3"] <= MEDIUM_BAND[1]:
            out.append("Medium %.0f%%" % (100 * r["3"]))
        if previous_medium is not None and previous_medium - r["3"] > MEDIUM_STEP:
            out.append("Medium drops from %.0f%%" % (100 * previous_medium))
        return out

    def cost(r, s, cap):
        c = 10 * len(misses(r, s, cap))
        if pos == 1:
            return c + 0.001 * s + cap / 1e7
        return c + sum(WEIGHT[m] * abs(r[m] - want[m]) for m in MODES)

    # The score target: its own on a level of score only, kept on a timed
    # one, else kept or raised (a target that binds sets the modes further
    # apart, since they scale it).
    if score_only and not timed:
        caps = range(1000, 80001, 500)
    elif timed:
        caps = [lv["scorecap"]]
    else:
        caps = sorted({lv["scorecap"]} | set(range(lv["scorecap"], 20001, 1000)) | set(range(20000, 150001, 2500)))
    best = None
    for cap in caps:
        for s in range(MIN_SWAPS, LIFTED_SWAPS - 20):
            for t in (range(10, 400, 5) if timed else [-1]):
                r = {m: level.rate(m, s, t, cap) for m in MODES}
                # On a timed level the swaps are what Relax and Easy play
                # against; among equals, the fewest swaps and the lowest
                # target; a level of score only rather near 20 swaps, room to
                # play on it.
                c = cost(r, s, cap) + 0.0002 * s + cap / 1e9 + (0.003 * abs(s - 20) if score_only else 0)
                if best is None or c < best[0] - 1e-12:
                    best = (c, s, t, cap, r)
    _, s, t, cap, r = best
    return s, t, cap, r, misses(r, s, cap), medium_aim


def fit(results, write):
    table = json.loads(TABLE.read_text())
    games = {}
    for name in results.split(","):
        for line in open(name):
            g = json.loads(line)
            if g["strategy"] == "person" and not g["fault"] and "trail" in g:
                g["_scores"] = [p[0] for p in g["trail"]]
                games.setdefault(g["level"], {}).setdefault(g["mode"], []).append(g)
    previous = None
    left = 0
    for pos, lv in enumerate(table, 1):
        if pos not in games:
            previous = None
            continue
        s, t, cap, r, missed, target = fit_level(pos, lv, Level(games[pos]), previous)
        print("level %2d aim %3.0f%%  limits %s/%s/%s -> %s/%s/%s   %s%s" %
              (pos, 100 * target, lv["movesleft"], lv["expires"], lv["scorecap"], s, t, cap,
               " ".join("%s:%3.0f%%" % (m, 100 * r[m]) for m in MODES),
               "   MISSES " + ", ".join(missed) if missed else ""), flush=True)
        left += bool(missed)
        lv["movesleft"], lv["expires"], lv["scorecap"] = s, t, cap
        previous = r["3"]
    print("%d levels miss an aim's bounds" % left)
    if write:
        sys.path.insert(0, str(ROOT / "tools" / "levels"))
        from designs import dump
        TABLE.write_text(dump(table))
        print("wrote %s" % TABLE, file=sys.stderr)


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "lift":
        lift(sys.argv[2])
    elif len(sys.argv) >= 3 and sys.argv[1] == "fit":
        fit(sys.argv[2], "--write" in sys.argv[3:])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
