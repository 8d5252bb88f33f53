#!/bin/sh
# One fuzz target's smoke, as the test command runs it: a fixed seed and a
# fixed number of runs from the committed seed inputs, with a working corpus
# of its own that starts empty each time (libFuzzer adds what it finds to the
# first folder it is given, and the committed seeds must stay as they are).
# usage: smoke.sh TARGET_BINARY SEED_CORPUS WORK_DIR RUNS
set -eu
binary=$1 seeds=$2 work=$3 runs=$4
rm -rf "$work"
mkdir -p "$work"
exec "$binary" -seed=1 -runs="$runs" -max_len=65536 -timeout=10 -artifact_prefix="$work/" "$work" "$seeds"
