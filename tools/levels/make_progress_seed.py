#!/usr/bin/env python3
"""Writes assets/levels.json, the first-run progress file, from the levels table:
every mode and every level with score 0, level 1 of each mode unlocked."""
import json
import pathlib
import sys

root = pathlib.Path(__file__).resolve().parents[2]
table = json.loads((root / "assets/levels/levels_table.json").read_text())
seed = {}
for mode in ("1", "2", "3", "4", "5"):
    seed[mode] = {
        str(n): {"score": 0, "unlocked": "T" if n == 1 else "F"}
        for n in range(1, len(table) + 1)
    }
out = root / "assets/levels.json"
out.write_text(json.dumps(seed, indent=1) + "\n")
print(f"wrote {out} for {len(table)} levels", file=sys.stderr)
