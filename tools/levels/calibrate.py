#!/usr/bin/env python3
"""Tunes the levels' swap and time limits from games the autoplay bot played
without them.

    tools/levels/calibrate.py lift DIR
        Makes DIR an assets folder (links to assets/) whose levels table keeps
        every level's board and score target but lifts its limits: a swap limit
        becomes 10000 and a time limit 100000 s, so the bot still paces itself on
        timed levels and counts what a win takes. A level whose only objective
        is its score keeps its limits and gets an unreachable target instead: the
        score the bot ends on tunes the target.
    build/release/brindlepop_autoplay --assets DIR --seeds 20 --out lifted.jsonl
    tools/levels/calibrate.py fit lifted.jsonl[,more.jsonl] [--write]
        For each level: the swaps (and seconds) each won game took in each mode,
        the win rates the table's limits would give, and limits that would bring
        Medium to the level's aim (AIM below). --write puts the proposed limits
        (and targets) into assets/levels/levels_table.json.

A level's aim falls from 92% of Medium games won at level 1 to 50% at level 60;
the breathers (a note starting "A breather") aim at 90%, the first three levels at 97%. The swap limit is also
raised until Relax wins at least 78%, and kept to at most 50 swaps (the bot's
worst seeds would ask for more) unless Relax needs them or Medium would
fall below 40%.
"""
import json
import math
import os
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
TABLE = ROOT / "assets" / "levels" / "levels_table.json"
MODES = {"1": 0.2, "2": 0.15, "3": 0.0, "4": 0.1, "5": 0.15}


def adjust(mode, kind, v):
    """The mode table: swaps raised in 1 and 2, lowered in 4 and 5; time removed in 1 and 2."""
    if v == -1:
        return -1
    f = MODES[mode]
    if kind == "time" and mode in ("1", "2"):
        return -1
    up = mode in ("1", "2")
    return math.floor(v + f * v) if up else math.floor(v - f * v)


RELAX_FLOOR = 0.78  # Relax must stay well above half won
MAX_SWAPS = 50
KEPT = {1: "its small first target stays"}  # levels left as they are
MEDIUM_FLOOR = 0.4  # what Medium may fall to when the swaps are kept to MAX_SWAPS


def aim(position, note):
    if note.startswith("A breather") or position <= 3:
        return 0.97 if position <= 3 else 0.9
    return 0.92 - 0.42 * (position - 1) / 59


OBJECTIVES = ("jelly", "twirl", "lock", "worm", "ing")
LIFTED_SCORE = 10 ** 9


def score_only(lv):
    """A level whose only objective is its score target."""
    return not any(lv[m] for m in OBJECTIVES) and not lv["key"][1]


def lift(out):
    out = pathlib.Path(out)
    out.mkdir(parents=True, exist_ok=True)
    for entry in (ROOT / "assets").iterdir():
        if entry.name != "levels" and not (out / entry.name).exists():
            os.symlink(entry, out / entry.name)
    (out / "levels").mkdir(exist_ok=True)
    table = json.loads(TABLE.read_text())
    for lv in table:
        if score_only(lv):
            # Its limits stay; the bot plays them out and the score it ends on
            # tunes the target.
            lv["scorecap"] = LIFTED_SCORE
            continue
        if lv["movesleft"] != -1:
            lv["movesleft"] = 10000
        if lv["expires"] != -1:
            lv["expires"] = 100000
    (out / "levels" / "levels_table.json").write_text(json.dumps(table, indent=1))


def rate(games, mode, swaps, seconds):
    """Share of games that the limits would have let win."""
    s, t = adjust(mode, "swaps", swaps), adjust(mode, "time", seconds)
    if t != -1:
        games = [g for g in games if "playSeconds" in g]
    if not games:
        return 0.0
    won = sum(1 for g in games if g["won"] and (s == -1 or g["swaps"] <= s) and (t == -1 or g["playSeconds"] < t))
    return won / len(games)


def score_rate(games, mode, cap):
    """Share of games whose score when play ended reaches the mode's target."""
    if not games:
        return 0.0
    target = cap if mode == "3" else (math.floor(cap - MODES[mode] * cap) if mode in "12" else
                                      math.floor(cap + MODES[mode] * cap))
    return sum(1 for g in games if g["score"] >= target) / len(games)


def fit_score(pos, lv, games):
    """A score-only level: the highest target (in steps of 500) that Medium reaches often enough."""
    medium = games.get((pos, "3"), [])
    target = aim(pos, lv.get("note", ""))
    best = 500
    for cap in range(500, 200000, 500):
        if score_rate(medium, "3", cap) < target:
            break
        best = cap
    # Modes 1 and 2 without a swap limit are never lost.
    def r(m, cap):
        return 1.0 if m in "12" and lv["movesleft"] == -1 else score_rate(games.get((pos, m), []), m, cap)
    now = " ".join("%s:%3.0f%%" % (m, 100 * r(m, lv["scorecap"])) for m in MODES)
    new = " ".join("%s:%3.0f%%" % (m, 100 * r(m, best)) for m in MODES)
    print("level %2d aim %3.0f%%  score %s -> %s   now %s   then %s" % (pos, 100 * target, lv["scorecap"], best, now, new))
    lv["scorecap"] = best


def fit(results, write):
    table = json.loads(TABLE.read_text())
    games, scored = {}, {}
    for name in results.split(","):
        for line in open(name):
            g = json.loads(line)
            if g["strategy"] != "greedy":
                continue
            if g["target"] >= LIFTED_SCORE // 2:
                scored.setdefault((g["level"], g["mode"]), []).append(g)
            elif not g["fault"]:
                games.setdefault((g["level"], g["mode"]), []).append(g)
    for pos, lv in enumerate(table, 1):
        if pos in KEPT:
            continue
        if score_only(lv):
            if (pos, "3") in scored:
                fit_score(pos, lv, scored)
            continue
        swaps, secs = lv["movesleft"], lv["expires"]
        medium = games.get((pos, "3"), [])
        if not medium:
            continue
        target = aim(pos, lv.get("note", ""))
        # The smallest limit that reaches the aim in Medium: time first (with
        # the swaps as they are), then swaps.
        new_swaps, new_secs = swaps, secs
        if secs != -1:
            for t in range(10, 1000, 5):
                if rate(medium, "3", swaps if swaps == -1 else 10000, t) >= target:
                    new_secs = t
                    break
        if swaps != -1:
            relax = games.get((pos, "1"), [])
            for s in range(5, 200):
                relaxed = not relax or rate(relax, "1", s, new_secs) >= RELAX_FLOOR
                won = rate(medium, "3", s, new_secs)
                if relaxed and (won >= target or (s >= MAX_SWAPS and won >= MEDIUM_FLOOR)):
                    new_swaps = s
                    break
        now = " ".join("%s:%3.0f%%" % (m, 100 * rate(games.get((pos, m), []), m, swaps, secs)) for m in MODES)
        new = " ".join("%s:%3.0f%%" % (m, 100 * rate(games.get((pos, m), []), m, new_swaps, new_secs)) for m in MODES)
        print("level %2d aim %3.0f%%  limits %s/%s -> %s/%s   now %s   then %s" %
              (pos, 100 * target, swaps, secs, new_swaps, new_secs, now, new))
        lv["movesleft"], lv["expires"] = new_swaps, new_secs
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
