#!/usr/bin/env bash
# write_readme.sh DIR: writes DIR/README.md, the list of the game's sound
# files with what each is and how long it runs. Called by make_sounds.sh.
set -euo pipefail
out=$1
here=$(cd "$(dirname "$0")" && pwd)

ver() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo "?"; }
dur() { lame --decode --silent "$1" - 2>/dev/null | sox -t wav - -n stat 2>&1 | awk '/Length/ { printf "%.2f", $3 }'; }
kb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", b / 1024 }'; }

{
cat <<'MD'
# Sounds

Every file here is made from nothing by `tools/make_sounds.sh`: the effects
and jingles are synthesised with sox, the voices are spoken by Festival,
the background tune is rendered note by note from
`tools/sounds/ambience.score`, and lame encodes the result. No recorded or
downloaded audio is used. To rebuild them all (the script installs the
Debian packages it needs when they are missing and it runs as root):

```sh
tools/make_sounds.sh              # all files, and this README
tools/make_sounds.sh coin swap    # only the named ones
```

The recipes are in `tools/sounds/`: `effects.sh` (one function per effect),
`voices.txt` (the words of each voice), `voices.sh` (voice and processing),
`music.sh` with `ambience.score` (the tune) and `lib.sh` (shared helpers).
sox runs in repeatable mode, so the same tools give the same files.

All files are MP3 at 44.1 kHz; effects and voices are mono (VBR, about
40-80 kbit/s), the music is joint stereo at 96 kbit/s. The music is an exact
number of bars (16 bars at 105 beats a minute), played to the end of its
last bar; what rings past the end is folded onto the start, so it loops
without a seam or a drop (tests/engine/music_loop_test.cpp checks the file).
Beside it, `ambience2.wav` holds the same tune as 16-bit PCM, decoded from
the MP3 by mpg123 (the library the game decodes with), so sample for sample
what the game plays; the desktop streams it, with nothing to decode while
it plays, and the browser plays the MP3 (the same test checks the samples).

MD
# shellcheck disable=SC2016
printf 'Made with sox %s, Festival %s (voice `%s`, festvox-us-slt-hts %s), lame %s, mpg123 %s.\n\n' \
    "$(ver sox)" "$(ver festival)" "${VOICE:-cmu_us_slt_arctic_hts}" "$(ver festvox-us-slt-hts)" "$(ver lame)" "$(ver mpg123)"
echo "| file | seconds | KiB | what it is |"
echo "| --- | ---: | ---: | --- |"
while IFS='|' read -r file what; do
    [ -n "$file" ] || continue
    f="$out/$file"
    [ -f "$f" ] || continue
    printf '| %s | %s | %s | %s |\n' "$file" "$(dur "$f")" "$(kb "$f")" "$what"
done < "$here/catalogue.txt"
total=$(du -cb "$out"/*.mp3 | awk 'END { printf "%.0f", $1 / 1024 }')
files=("$out"/*.mp3)
count=${#files[@]}
printf '\n%s files, %s KiB in all.\n' "$count" "$total"
} > "$out/README.md"
