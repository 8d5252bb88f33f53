# Small helpers over sox shared by the effect, voice and music recipes.
# Sourced by tools/make_sounds.sh, which sets T (a scratch folder).
# Every sox call runs with -R so that noise and dither are seeded the same on
# every run, and the same script gives the same files.

RATE=44100

# sx ARGS...: sox, repeatable, quiet except for errors (SOX_VERBOSITY=2 shows
# warnings such as clipping).
sx() { sox -R -V"${SOX_VERBOSITY:-1}" "$@"; }

# gen NAME LEN TYPE [FREQ] [EFFECTS...]: a new mono clip from sox's synth
# (FREQ for every type but the noises), then any further effects. synth
# makes full-scale audio, so it is turned down 6 dB first to leave filters
# room to overshoot without clipping.
gen() {
    local name=$1 head=("$2" "$3"); shift 3
    case ${head[1]} in *noise) ;; *) head+=("$1"); shift ;; esac
    sx -n -r "$RATE" -c 1 -b 32 -e floating-point "$T/$name.wav" synth "${head[@]}" vol 0.5 "$@"
}

# fx IN OUT EFFECTS...: runs a clip through an effects chain.
fx() {
    local in=$1 out=$2; shift 2
    sx "$T/$in.wav" -b 32 -e floating-point "$T/$out.wav" "$@"
}

# mix OUT VOL1 IN1 [VOL2 IN2 ...]: sums clips, each scaled by its volume;
# shorter clips are padded with silence at their end.
mix() {
    local out=$1; shift
    local args=()
    while [ $# -ge 2 ]; do
        args+=(-v "$1" "$T/$2.wav")
        shift 2
    done
    if [ ${#args[@]} -eq 3 ]; then
        sx "${args[@]}" -b 32 -e floating-point "$T/$out.wav"
    else
        sx -m "${args[@]}" -b 32 -e floating-point "$T/$out.wav"
    fi
}

# bent IN OUT GAP,CENTS,LEN...: bends the pitch of a clip (sox's bend: each
# bend starts GAP seconds after the one before ends). bend works on frames
# and answers late, so the clip is padded first and the lag cut off after,
# leaving the bends where they were asked for.
bent() {
    local in=$1 out=$2 first; shift 2
    first=$1; shift
    first="$(calc "${first%%,*} + 0.1"),${first#*,}"
    fx "$in" "$in.p" pad 0.1 0.1 vol 0.5
    fx "$in.p" "$out" bend -f 50 "$first" "$@" trim 0.1232
}

# at OUT SECONDS IN: a copy of IN that starts SECONDS later.
at() { fx "$3" "$1" pad "$2"; }

# chain OUT IN1 IN2 ...: plays the clips one after the other.
chain() {
    local out=$1; shift
    local args=()
    local n
    for n in "$@"; do args+=("$T/$n.wav"); done
    sx "${args[@]}" -b 32 -e floating-point "$T/$out.wav"
}

# hit NAME T60 SYNTH-ARGS...: a struck sound: a near-instant attack and an
# exponential decay that falls 60 dB in T60 seconds (the clip runs on to
# -100 dB). Any sweep in SYNTH-ARGS spans the whole clip, T60 / 0.6 seconds.
hit() {
    local name=$1 d; d=$(calc "$2 / 0.6"); shift 2
    gen "$name" "$d" "$@" fade h 0.0015 fade l 0 "$d" "$d"
}

# ding NAME FREQ T60 [VOL]: a struck sine.
ding() {
    hit "$1" "$3" sine "$2" vol "${4:-1}"
}

# bell NAME FREQ T60: a bright struck bell: fundamental plus two inharmonic
# partials that die away faster than it does.
bell() {
    local name=$1 f=$2 len=$3
    ding "${name}_a" "$f" "$len"
    ding "${name}_b" "$(calc "$f * 2.76")" "$(calc "$len * 0.55")"
    ding "${name}_c" "$(calc "$f * 5.40")" "$(calc "$len * 0.3")"
    mix "$name" 0.6 "${name}_a" 0.28 "${name}_b" 0.12 "${name}_c"
}

# mallet NAME FREQ T60: a soft wooden-bar tone: fundamental and its fourth
# partial, which fades quickly as on a marimba bar.
mallet() {
    local name=$1 f=$2 len=$3
    ding "${name}_a" "$f" "$len"
    ding "${name}_b" "$(calc "$f * 4")" "$(calc "$len * 0.25")"
    hit "${name}_c" 0.008 brownnoise lowpass 2500
    mix "$name" 0.75 "${name}_a" 0.18 "${name}_b" 0.1 "${name}_c"
}

# calc EXPR: floating-point arithmetic, six decimals.
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }

# hz NOTE: the equal-tempered frequency of a note name such as C5, F#4 or Bb3.
hz() {
    awk -v n="$1" 'BEGIN {
        split("C C# D D# E F F# G G# A A# B", names, " ")
        for (i = 1; i <= 12; i++) idx[names[i]] = i - 1
        idx["Db"] = 1; idx["Eb"] = 3; idx["Gb"] = 6; idx["Ab"] = 8; idx["Bb"] = 10
        p = substr(n, 1, 1); rest = substr(n, 2)
        if (substr(rest, 1, 1) == "#" || substr(rest, 1, 1) == "b") { p = p substr(rest, 1, 1); rest = substr(rest, 2) }
        semis = idx[p] + 12 * (rest + 1) - 69
        printf "%.4f", 440 * exp(semis / 12 * log(2))
    }'
}

# finish NAME OUT.mp3 PEAK_DB [KBITS]: the last step for an effect or voice:
# removes any DC, cuts an inaudible tail, fades the very ends so that nothing
# clicks, sets the peak level and encodes a mono 44.1 kHz MP3.
finish() {
    local name=$1 mp3=$2 peak=$3
    sx "$T/$name.wav" "$T/$name.tail.wav" highpass 25 \
        reverse silence 1 0.002 -62d reverse
    sx "$T/$name.tail.wav" -r "$RATE" -c 1 -b 16 "$T/$name.final.wav" \
        fade h 0.002 -0 0.012 gain -n "$peak"
    encode_mono "$T/$name.final.wav" "$mp3"
}

# encode_mono WAV MP3: variable-bitrate mono MP3 at 44.1 kHz.
encode_mono() {
    lame --silent --noreplaygain -q 2 -V 6 -m m --resample 44.1 "$1" "$2"
}
