#!/usr/bin/env bash
# Rebuilds every file of assets/sounds/ from scratch: the effects are
# synthesised with sox, the voices spoken by Festival (its HTS voice
# festvox-us-slt-hts), the background tune
# rendered note by note from tools/sounds/ambience.score, and all of it
# encoded to 44.1 kHz MP3 with lame (the tune also as PCM WAV of its decoded
# samples, which the desktop streams). Nothing is downloaded and no recorded
# audio is used. The same tools give the same files on every run.
#
#   tools/make_sounds.sh            # all 49 files
#   tools/make_sounds.sh swap coin  # only the named ones (no .mp3)
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/assets/sounds"
SOUNDS_DIR="$root/tools/sounds"

"$root/tools/setup.sh" sox libsox-fmt-mp3 festival festvox-us-slt-hts lame mpg123

T=$(mktemp -d)
trap '[ -n "${KEEP_SCRATCH:-}" ] && echo "make_sounds: scratch kept in $T" >&2 || rm -rf "$T"' EXIT
export LC_ALL=C

# shellcheck source=sounds/lib.sh
. "$SOUNDS_DIR/lib.sh"
# shellcheck source=sounds/effects.sh
. "$SOUNDS_DIR/effects.sh"
# shellcheck source=sounds/voices.sh
. "$SOUNDS_DIR/voices.sh"
# shellcheck source=sounds/music.sh
. "$SOUNDS_DIR/music.sh"

# wanted NAME: true when NAME was asked for, or nothing was named.
for name in "$@"; do
    grep -q "^$name\.mp3|" "$SOUNDS_DIR/catalogue.txt" \
        || { echo "make_sounds: no sound called '$name'" >&2; exit 2; }
done
want=" $* "
wanted() { [ "$want" = "  " ] || [[ "$want" == *" $1 "* ]]; }

mkdir -p "$out"
if [ $# -eq 0 ]; then rm -f "$out"/*.mp3 "$out"/*.wav; fi

made=0
while read -r name peak; do
    [ -n "$name" ] || continue
    wanted "$name" || continue
    "snd_$name"
    finish "$name" "$out/$name.mp3" "$peak"
    made=$((made + 1))
done <<< "$EFFECTS"

while IFS='|' read -r name words; do
    wanted "$name" || continue
    speak "$name" "$words"
    finish "$name" "$out/$name.mp3" -1.5
    made=$((made + 1))
done < <(voices_list)

if wanted ambience2; then
    make_ambience "$out/ambience2.mp3"
    make_ambience_pcm "$out/ambience2.mp3" "$out/ambience2.wav"
    made=$((made + 1))
fi

if [ $# -eq 0 ]; then
    # every file the game loads must be there, and not empty
    lost=()
    while IFS='|' read -r file _; do
        [ -s "$out/$file" ] || lost+=("$file")
    done < "$SOUNDS_DIR/catalogue.txt"
    if [ ${#lost[@]} -gt 0 ]; then
        echo "make_sounds: not made: ${lost[*]}" >&2
        exit 1
    fi
    VOICE="$VOICE" "$SOUNDS_DIR/write_readme.sh" "$out"
fi
echo "make_sounds: wrote $made file(s) to $out"
