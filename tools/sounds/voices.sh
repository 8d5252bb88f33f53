# The spoken praise and intro voices, from the word list in voices.txt.
# Sourced after lib.sh.

# A bright, lively female English voice, pitched up for a cheerful tone.
# Of espeak-ng's female variants this one came through the clearest.
VOICE=${VOICE:-en-us+f5}
VOICE_PITCH=${VOICE_PITCH:-70}
VOICE_SPEED=${VOICE_SPEED:-145}

# speak NAME WORDS: builds $T/NAME.wav. The raw speech is trimmed of its
# silences, its loudest peaks are eased, and it gets a little doubling and
# a small room; finish() then levels it. Heavier compression or reverb makes
# the synthetic voice harder to follow, so both stay light.
speak() {
    local name=$1 words=$2
    espeak-ng -v "$VOICE" -p "$VOICE_PITCH" -s "$VOICE_SPEED" -a 150 \
        -w "$T/${name}_raw.wav" "$words"
    sx "$T/${name}_raw.wav" -r "$RATE" -b 32 -e floating-point "$T/$name.wav" \
        vol 0.5 silence 1 0.005 -66d reverse silence 1 0.005 -76d reverse \
        highpass 110 compand 0.003,0.12 -30,-30,-12,-12,0,-6 0 \
        chorus 0.8 0.9 28 0.25 0.35 1.5 -s \
        pad 0.01 0.05 reverb 10 50 25 60 0 -10
}

# voices_list: "name|words" lines of voices.txt, comments left out.
voices_list() { grep -v '^#' "$SOUNDS_DIR/voices.txt" | grep '|'; }
