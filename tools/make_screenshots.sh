#!/bin/sh
# Makes the store screenshots named in desktop/*.metainfo.xml.in from
# headless runs of the built game (build/release/brindlepop): the main menu
# and the first level in play, at 640x960, into desktop/screenshots/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
game="$root/build/release/brindlepop"
out="$root/desktop/screenshots"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
printf 'at 7000 shot %s\nat 7100 quit\n' "$out/menu.png" > "$tmp/menu.txt"
"$game" --headless --seed 1 --size 640x960 --documents "$tmp/menu" --script "$tmp/menu.txt"
# Close the intro and let its banner leave.
printf 'at 700 tap 160 432\nat 5000 shot %s\nat 5100 quit\n' "$out/level.png" > "$tmp/level.txt"
"$game" --headless --seed 1 --size 640x960 --documents "$tmp/level" --level 1 1 --script "$tmp/level.txt"
