# The spoken praise and intro voices, from the word list in voices.txt.
# Sourced after lib.sh.
#
# Festival speaks them with its HTS voice of a US English woman
# (festvox-us-slt-hts), a statistical voice far more natural than formant
# synthesis and with its full band up to 16 kHz. It is kept as it speaks:
# raising its pitch or tempo, tried for a brighter tone, made a speech
# recogniser miss words it heard in the plain voice (tools/sounds/
# check_voices.sh), and so would a listener.
VOICE=${VOICE:-cmu_us_slt_arctic_hts}

# speak NAME WORDS: builds $T/NAME.wav. The raw speech is trimmed of its
# silences, its presence lifted a little, its loudest peaks eased, and it
# is given a small room; finish() then levels it.
speak() {
    local name=$1 words=$2
    printf '%s\n' "$words" > "$T/${name}_words.txt"
    text2wave -eval "(voice_$VOICE)" -o "$T/${name}_raw.wav" "$T/${name}_words.txt"
    sx "$T/${name}_raw.wav" -r "$RATE" -b 32 -e floating-point "$T/$name.wav" \
        silence 1 0.005 -60d reverse silence 1 0.005 -66d reverse \
        highpass 90 equalizer 4500 1.2q 2.5 compand 0.005,0.15 -30,-30,-14,-14,0,-7 0 \
        pad 0.01 0.05 reverb 8 50 20 60 0 -10
}

# voices_list: "name|words" lines of voices.txt, comments left out.
voices_list() { grep -v '^#' "$SOUNDS_DIR/voices.txt" | grep '|' | cut -d'|' -f1,2; }
