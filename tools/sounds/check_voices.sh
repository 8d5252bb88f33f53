#!/usr/bin/env bash
# check_voices.sh [DIR]: runs every voice of DIR (default assets/sounds)
# through a speech recogniser and says whether it is heard as its words.
#
# The recogniser is CMU PocketSphinx with its US English acoustic model
# (Debian's pocketsphinx and pocketsphinx-en-us, installed here when they
# are missing). Each file is heard twice: once against a grammar of all the
# game's voice lines, which must pick the file's own line out of them, and
# once with the open English language model, which gives the share of the
# line's words it hears (made-up words such as "candylicious" are seldom in
# it). A line counts as recognised when the grammar picks it. Exits 1 when
# any line is not.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$root/assets/sounds}
"$root/tools/setup.sh" pocketsphinx pocketsphinx-en-us sox libsox-fmt-mp3 >&2
model=/usr/share/pocketsphinx/model/en-us
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

lines=$(grep -v '^#' "$root/tools/sounds/voices.txt" | grep '|')
# The words of the lines that the dictionary lacks, spelled in its phones.
cp "$model/cmudict-en-us.dict" "$T/words.dict"
cat >> "$T/words.dict" <<'DICT'
candylicious K AE N D IY L IH SH AH S
bonbon B AA N B AA N
rockin R AA K IH N
poppin P AA P IH N
DICT
{
    echo "#JSGF V1.0;"
    echo "grammar voices;"
    printf 'public <line> = '
    cut -d'|' -f3 <<< "$lines" | sort -u | paste -sd'|' | sed 's/|/ | /g'
    echo ";"
} > "$T/voices.gram"

heard() {  # heard WAV ARGS...: the recogniser's words for the file
    local wav=$1
    shift
    pocketsphinx_continuous -infile "$wav" -hmm "$model/en-us" -dict "$T/words.dict" "$@" -logfn /dev/null 2>/dev/null |
        tr -s ' ' | sed 's/^ //; s/ $//' | paste -sd' '
}

ok=0 total=0
printf '| file | words | picked from the lines | heard openly | words heard |\n|---|---|---|---|---:|\n'
while IFS='|' read -r name _ words; do
    total=$((total + 1))
    sox "$dir/$name.mp3" -r 16000 -c 1 -b 16 "$T/$name.wav"
    picked=$(heard "$T/$name.wav" -jsgf "$T/voices.gram")
    open=$(heard "$T/$name.wav" -lm "$model/en-us.lm.bin")
    share=$(awk -v want="$words" -v got="$open" 'BEGIN {
        n = split(want, w, " "); m = split(got, g, " "); hit = 0
        for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) if (w[i] == g[j]) { hit++; g[j] = ""; break }
        printf "%d of %d", hit, n }')
    [ "$picked" = "$words" ] && ok=$((ok + 1))
    printf '| %s | %s | %s%s | %s | %s |\n' "$name" "$words" "${picked:-(nothing)}" \
        "$([ "$picked" = "$words" ] || echo ' (WRONG)')" "${open:-(nothing)}" "$share"
done <<< "$lines"
printf '\n%d of %d lines recognised as their own.\n' "$ok" "$total"
[ "$ok" -eq "$total" ]
