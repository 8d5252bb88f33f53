# The looping background tune, rendered note by note from ambience.score.
# Sourced after lib.sh.
#
# Every length is a whole number of samples: at 105 beats a minute an eighth
# note is exactly 12600 samples at 44.1 kHz, so the loop is an exact number
# of bars. Notes that ring past the end of the loop are folded back onto its
# start, so the seam is continuous when the file plays end to start; the
# file starts on the first downbeat, and the last bar plays on to its end.

EIGHTH=12600          # samples in an eighth note
TAIL=$((RATE * 2))    # room for the last notes to ring out before folding

# score_events: one "track slot length note" line per note of the score,
# slot and length in eighths.
score_events() {
    awk '
    function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
    /^[ \t]*#/ || NF == 0 { next }
    $1 == "chord" { root[$2] = $3; fifth[$2] = $4; a1[$2] = $5; a2[$2] = $6; a3[$2] = $7; a4[$2] = $8; next }
    {
        n = split($0, f, "|")
        head = trim(f[1]); split(head, h, /[ \t]+/)
        for (i = 2; i <= 5; i++) fld[i] = (i <= n) ? trim(f[i]) : ""
        if (h[1] == "default") { darp = fld[3]; dbass = fld[4]; dperc = fld[5]; next }
        c = h[2]
        arp = fld[3] != "" ? fld[3] : darp
        bass = fld[4] != "" ? fld[4] : dbass
        perc = fld[5] != "" ? fld[5] : dperc
        base = bar * 8
        # melody
        m = split(fld[2], mel, /[ \t]+/)
        for (s = 1; s <= 8; s++) {
            t = (s <= m) ? mel[s] : "."
            if (t == "-") { if (open != "") mlen[open]++; continue }
            if (t == ".") { open = ""; continue }
            open = ++nm; mslot[nm] = base + s - 1; mlen[nm] = 1; mnote[nm] = t
        }
        # rolling chord figure: low, mid, high, mid, top, mid, high, mid
        split(a1[c] " " a2[c] " " a3[c] " " a2[c] " " a4[c] " " a2[c] " " a3[c] " " a2[c], fig, " ")
        for (s = 1; s <= 8; s++)
            if (substr(arp, s, 1) == "x") print "arp", base + s - 1, 1, fig[s]
        # bass
        bopen = 0
        for (s = 1; s <= 8; s++) {
            ch = substr(bass, s, 1)
            if (ch == "-") { if (bopen) blen[nb]++; continue }
            if (ch == "r" || ch == "f") {
                nb++; bslot[nb] = base + s - 1; blen[nb] = 1; bnote[nb] = (ch == "r") ? root[c] : fifth[c]; bopen = 1
            } else bopen = 0
        }
        for (s = 1; s <= 8; s++) {
            ch = substr(perc, s, 1)
            if (ch == "x") print "perc", base + s - 1, 1, "soft"
            if (ch == "X") print "perc", base + s - 1, 1, "firm"
        }
        bar++
    }
    END {
        for (i = 1; i <= nm; i++) print "mel", mslot[i], mlen[i], mnote[i]
        for (i = 1; i <= nb; i++) print "bass", bslot[i], blen[i], bnote[i]
        print "bars", bar, 0, "-"
    }' "$SOUNDS_DIR/ambience.score"
}

# note_clip TRACK NOTE LENGTH-IN-EIGHTHS: makes (once) the sound of one note
# for a track and prints its clip name.
note_clip() {
    local track=$1 note=$2 len=$3 name f held ring
    name="n_${track}_${note//#/s}_$len"
    if [ ! -f "$T/$name.wav" ]; then
        held=$(calc "$len * $EIGHTH / $RATE")
        case $track in
        mel)
            f=$(hz "$note")
            ring=$(calc "$held + 1.0")
            mallet "$name" "$f" "$ring" ;;
        arp)
            gen "$name" 2.2 pluck "$note" lowpass 2600 fade h 0.004 fade l 0 2.2 2.2 ;;
        bass)
            f=$(hz "$note")
            ring=$(calc "$held + 0.35")
            gen "${name}_a" "$ring" triangle "$f" lowpass 700 fade h 0.012 "$ring" "$(calc "$ring * 0.7")"
            gen "${name}_b" "$ring" sine "$(calc "$f * 2")" fade h 0.008 "$ring" "$(calc "$ring * 0.9")"
            mix "$name" 0.8 "${name}_a" 0.2 "${name}_b" ;;
        perc)
            gen "$name" 0.03 whitenoise highpass 6000 fade h 0.001 0.03 0.028 fade l 0 0.03 0.03
            [ "$note" = firm ] || fx "$name" "$name.v" vol 0.6
            [ "$note" = firm ] || mv "$T/$name.v.wav" "$T/$name.wav" ;;
        esac
    fi
    echo "$name"
}

# render_track TRACK LANES TOTAL: plays a track's notes into $T/trk_TRACK.wav,
# TOTAL samples long. Notes are dealt in turn to LANES lanes; each note rings
# until the next note of its own lane starts, so neighbours may overlap.
render_track() {
    local track=$1 lanes=$2 total=$3 lane
    local -a starts lens notes
    local slot len note _t
    while read -r _t slot len note; do
        starts+=("$slot"); lens+=("$len"); notes+=("$note")
    done < <(grep "^$track " "$T/events.txt" | sort -k2,2n)
    local n=${#starts[@]} parts=()
    for ((lane = 0; lane < lanes; lane++)); do
        local cursor=0 i k seg_list=() from to clip seg have
        for ((i = lane; i < n; i += lanes)); do
            from=$((starts[i] * EIGHTH))
            k=$((i + lanes))
            if [ "$k" -lt "$n" ]; then to=$((starts[k] * EIGHTH)); else to=$total; fi
            clip=$(note_clip "$track" "${notes[i]}" "${lens[i]}")
            seg="seg_${track}_${lane}_$i"
            # exactly (to - from) samples of the note, after the rest that
            # leads up to it; a brief fade where a ringing note is cut short
            have=$(sox --i -s "$T/$clip.wav")
            if [ "$have" -ge $((to - from)) ]; then
                fx "$clip" "$seg" trim 0 "$((to - from))s" fade t 0 "$((to - from))s" 400s \
                    pad "$((from - cursor))s"
            else
                fx "$clip" "$seg" pad "$((from - cursor))s" "$((to - from - have))s"
            fi
            seg_list+=("$seg")
            cursor=$to
        done
        if [ ${#seg_list[@]} -gt 0 ]; then
            chain "lane_${track}_$lane" "${seg_list[@]}"
            parts+=(1 "lane_${track}_$lane")
        fi
    done
    mix "trk_$track" "${parts[@]}"
}

# make_ambience OUT.mp3: the whole tune, folded into a seamless loop.
make_ambience() {
    local out=$1 bars loop total
    score_events > "$T/events.txt"
    bars=$(awk '$1 == "bars" { print $2 }' "$T/events.txt")
    loop=$((bars * 8 * EIGHTH))
    total=$((loop + TAIL))

    render_track mel 3 "$total"
    render_track arp 3 "$total"
    render_track bass 2 "$total"
    render_track perc 1 "$total"

    # place the parts across the stereo field and give them a shared room
    fx trk_mel st_mel remix 1v0.62 1v0.48
    fx trk_arp st_arp remix 1v0.26 1v0.36
    fx trk_bass st_bass remix 1v0.5 1v0.5
    fx trk_perc st_perc remix 1v0.05 1v0.035
    mix amb_dry 1 st_mel 1 st_arp 1 st_bass 1 st_perc
    fx amb_dry amb_wet reverb 40 60 80 100 12 -6 trim 0 "${total}s"

    # fold the ringing tail over the start of the loop
    fx amb_wet amb_body trim 0 "${loop}s"
    fx amb_wet amb_tail trim "${loop}s"
    mix amb_loop 1 amb_body 1 amb_tail

    sx "$T/amb_loop.wav" -r "$RATE" -c 2 -b 16 "$T/amb_final.wav" \
        highpass 30 gain -n -5 fade h 0.004 -0 0.004
    lame --silent --noreplaygain -q 2 -b 96 -m j --resample 44.1 "$T/amb_final.wav" "$out"
}

# make_ambience_pcm IN.mp3 OUT.wav: the tune's samples exactly as the game's
# decoder (libmpg123) gives them, as 16-bit PCM. The desktop streams this
# copy: the same samples, with nothing to decode while the tune plays.
make_ambience_pcm() {
    mpg123 --quiet --wav "$2" "$1"
}
