# Recipes for the short sound effects. Each snd_NAME builds $T/NAME.wav from
# nothing but sox's generators; make_sounds.sh then levels and encodes it.
# Sourced after lib.sh. Times are in seconds; "hit NAME T60 ..." makes a
# struck sound that falls 60 dB in T60 seconds.

# seq_notes PREFIX KIND T60 VOL TIME:NOTE...: struck notes of one kind ("ding",
# "bell" or "mallet") at the given start times; leaves "VOL PREFIXi" pairs
# for mix in the array SEQ.
seq_notes() {
    local prefix=$1 kind=$2 t60=$3 vol=$4 i=0 tn; shift 4
    SEQ=()
    for tn in "$@"; do
        "$kind" "${prefix}${i}x" "$(hz "${tn#*:}")" "$t60"
        at "${prefix}$i" "${tn%%:*}" "${prefix}${i}x"
        SEQ+=("$vol" "${prefix}$i")
        i=$((i + 1))
    done
}

# A swap: a short airy whoosh, band-limited noise whose colour rises and falls.
snd_swap() {
    gen sw_nx 0.26 pinknoise bandpass 1400 1.2q
    bent sw_nx sw_ny 0,+900,0.11 0,-700,0.14
    fx sw_ny sw_n trim 0 0.26 fade q 0.09 0.26 0.15
    gen sw_t 0.26 sine 380:900 fade q 0.08 0.26 0.17 vol 0.07
    mix sw_m 1.6 sw_n 1 sw_t
    fx sw_m swap highpass 250 reverb 20 50 40 50 0 -6
}

# A match: a round, bubbly pop; the five steps of a cascade climb a major
# arpeggio so that chains sound brighter as they go on.
match_pop() {
    local name=$1 f; f=$(hz "$2")
    hit "${name}_a" 0.1 sine "$(calc "$f * 0.5")/$(calc "$f * 1.25")"
    hit "${name}_b" 0.05 sine "$(calc "$f * 2")/$(calc "$f * 2.5")"
    hit "${name}_c" 0.003 whitenoise highpass 2000 lowpass 9000
    mix "${name}_m" 0.8 "${name}_a" 0.2 "${name}_b" 0.06 "${name}_c"
    fx "${name}_m" "$name" reverb 15 40 30 40 0 -8
}
snd_match()  { match_pop match  C5; }
snd_match2() { match_pop match2 E5; }
snd_match3() { match_pop match3 G5; }
snd_match4() { match_pop match4 C6; }
snd_match5() { match_pop match5 E6; }

# A line candy firing: a fast zap that sweeps down, with a bright sizzle.
snd_flush() {
    gen fl_a 0.34 sawtooth 2600-150 lowpass 6000 fade h 0.002 0.34 0.22
    gen fl_b 0.34 square 3400-420 lowpass 7000 fade h 0.002 0.34 0.25 vol 0.3
    hit fl_c 0.12 whitenoise highpass 4000
    mix fl_m 0.45 fl_a 0.3 fl_b 0.25 fl_c
    fx fl_m flush phaser 0.8 0.74 3 0.4 2 -t reverb 20 50 40
}

# A wrapped candy going off: a soft low boom, then a scatter of sparkles.
snd_wrapper() {
    hit wr_boom 0.55 brownnoise lowpass 240 lowpass 240
    hit wr_thump 0.3 sine 120/40
    hit wr_poof 0.18 pinknoise lowpass 1500 highpass 300
    seq_notes wr_s ding 0.18 0.3 0.03:E7 0.09:B6 0.15:G7 0.22:D7 0.3:A7 0.4:F#7
    mix wr_m 0.9 wr_boom 0.8 wr_thump 0.5 wr_poof "${SEQ[@]}"
    fx wr_m wrapper reverb 35 50 70 60 0 -4
}

# A combination of specials: a swirling suck that swells and is gone.
snd_vacuum() {
    gen va_nx 0.85 pinknoise bandpass 600 0.8q
    bent va_nx va_ny 0,+1500,0.8
    fx va_ny va_n trim 0 0.85 tremolo 11 55 fade p 0.6 0.85 0.1
    gen va_t 0.85 sine 220/1500 tremolo 11 70 fade p 0.6 0.85 0.1 vol 0.3
    mix va_m 1.6 va_n 1 va_t
    fx va_m vacuum flanger 2 3 0 70 1.2 sine 25 lin reverb 25 50 50
}

# A new special candy: a rising, sparkling chime.
snd_newpowerup() {
    seq_notes np_ bell 0.4 0.45 0:C6 0.06:E6 0.12:G6 0.18:C7 0.24:E7
    local chime=("${SEQ[@]}")
    seq_notes np_t ding 0.08 0.12 0.1:G7 0.16:C8 0.21:E7 0.27:G7 0.33:D8 0.4:C8
    mix np_m "${chime[@]}" "${SEQ[@]}"
    fx np_m newpowerup reverb 45 50 80 70 5
}

# A line candy made in place: a rattle, like shaking a pill box.
snd_shakepill() {
    local i=0 item parts=() t f v
    # time:centre-Hz:volume of each tick; uneven on purpose
    for item in 0:3200:1 0.034:2500:0.7 0.061:3800:0.85 0.099:2900:0.6 \
                0.128:3400:0.95 0.163:2600:0.65 0.19:3600:0.8 0.231:3000:0.55 \
                0.258:3300:0.75 0.297:2700:0.45 0.325:3500:0.5; do
        IFS=: read -r t f v <<< "$item"
        hit "sp_${i}x" 0.008 whitenoise bandpass "$f" 2q
        at "sp_$i" "$t" "sp_${i}x"
        parts+=("$v" "sp_$i")
        i=$((i + 1))
    done
    mix sp_m "${parts[@]}"
    fx sp_m shakepill reverb 10 50 20
}

# A refill: a soft, round plop.
snd_drop() {
    hit dr_a 0.09 sine 260/900
    hit dr_b 0.05 sine 520/1800
    hit dr_c 0.006 brownnoise lowpass 1200
    mix dr_m 1 dr_a 0.2 dr_b 0.3 dr_c
    fx dr_m drop lowpass 2500 reverb 12 50 20
}

# Dark pulp hit: a squishy wobble that sags in pitch.
snd_jelly() {
    gen je_ax 0.42 triangle 520-300 lowpass 2200
    bent je_ax je_ay 0,+220,0.04 0,-320,0.05 0,+260,0.05 0,-260,0.05 0,+200,0.05 \
        0,-200,0.05 0,+120,0.05
    fx je_ay je_a trim 0 0.42 fade h 0.004 0.42 0.3
    gen je_b 0.42 brownnoise lowpass 900 tremolo 20 90 fade h 0.004 0.42 0.35 vol 0.3
    mix je_m 1.5 je_a 0.6 je_b
    fx je_m jelly reverb 15 50 30
}

# A bee loses a layer, a mystery candy breaks: a sharp crack with splinters.
snd_crack() {
    hit cr_a 0.03 whitenoise highpass 1200
    hit cr_c 0.045 pinknoise bandpass 1900 1q
    hit cr_b 0.1 sine 900/300 vol 0.3
    local i=0 t parts=()
    for t in 0.045 0.07 0.11 0.14; do
        hit "cr_s${i}x" 0.006 whitenoise highpass 2500
        at "cr_s$i" "$t" "cr_s${i}x"
        parts+=(0.3 "cr_s$i")
        i=$((i + 1))
    done
    mix cr_m 0.8 cr_a 0.9 cr_c 1 cr_b "${parts[@]}"
    fx cr_m crack reverb 20 50 40
}

# A mystery candy opens into a blocker: a dull thud.
snd_obstacle() {
    hit ob_a 0.22 sine 150/60
    hit ob_b 0.05 brownnoise lowpass 600
    hit ob_c 0.08 sine 330/250
    hit ob_d 0.025 pinknoise bandpass 500 1.5q
    mix ob_m 0.8 ob_a 0.6 ob_b 0.5 ob_c 0.7 ob_d
    fx ob_m obstacle lowpass 1000 reverb 15 60 30
}

# A net comes off: a rope snapping free with a twang.
snd_netout2() {
    gen nt_ax 0.6 pluck A2 fade h 0.001 0.6 0.4
    bent nt_ax nt_ay 0.01,-400,0.24
    fx nt_ay nt_a trim 0 0.6
    hit nt_b 0.008 whitenoise highpass 1500
    mix nt_m 1.4 nt_a 0.6 nt_b
    fx nt_m netout2 overdrive 4 reverb 15 50 30
}

# A bee is hit or flies away: a toy being wound up, a ratchet that speeds up
# and climbs.
snd_winding() {
    local i=0 t f parts=()
    for t in 0:1500 0.07:1560 0.13:1620 0.18:1690 0.225:1760 0.265:1830 \
             0.3:1900 0.332:1980 0.362:2060 0.39:2150 0.416:2240 0.44:2330; do
        f=${t#*:}
        hit "wi_${i}x" 0.012 square "$f" bandpass "$f" 3q
        at "wi_$i" "${t%%:*}" "wi_${i}x"
        parts+=(0.5 "wi_$i")
        i=$((i + 1))
    done
    gen wi_tone 0.5 triangle 300-700 fade q 0.05 0.5 0.1 vol 0.08
    mix wi_m "${parts[@]}" 1 wi_tone
    fx wi_m winding reverb 15 50 30
}

# Bees leaving: a small buzzing swarm that comes close and goes.
snd_swarm() {
    local i=0 item f rate parts=()
    for item in 190:23 214:29 233:19 171:26; do
        f=${item%%:*}; rate=${item#*:}
        gen "sw_b${i}x" 1.5 sawtooth "$f" tremolo "$rate" 60
        bent "sw_b${i}x" "sw_b${i}y" 0,+70,0.3 0,-110,0.4 0,+90,0.4 0,-60,0.35
        fx "sw_b${i}y" "sw_b$i" trim 0 1.5 bandpass "$(calc "$f * 4")" 0.9q
        parts+=(0.45 "sw_b$i")
        i=$((i + 1))
    done
    mix sw_m "${parts[@]}"
    fx sw_m swarm lowpass 4000 fade q 0.35 1.5 0.6 chorus 0.6 0.9 45 0.4 0.3 3 -t
}

# A crate or an icing is hit: a crunchy bite.
snd_biteapple() {
    local i=0 item parts=() st len v
    # start:decay:volume of each grain of the crunch
    for item in 0:0.012:1 0.018:0.009:0.6 0.03:0.015:0.9 0.052:0.007:0.5 \
                0.062:0.018:0.8 0.09:0.008:0.55 0.103:0.012:0.7 0.125:0.007:0.4 \
                0.14:0.011:0.45 0.16:0.006:0.3; do
        IFS=: read -r st len v <<< "$item"
        hit "ba_${i}x" "$len" whitenoise bandpass "$(calc "1800 + $i * 260")" 1q
        at "ba_$i" "$st" "ba_${i}x"
        parts+=("$v" "ba_$i")
        i=$((i + 1))
    done
    hit ba_th 0.07 sine 160/80
    mix ba_m "${parts[@]}" 0.5 ba_th
    fx ba_m biteapple reverb 10 50 20
}

# A key at the keyhole: the clink of a small metal key, twice.
snd_key() {
    metal() {
        hit "$1_a" 0.22 sine 2850
        hit "$1_b" 0.15 sine 4420
        hit "$1_c" 0.1 sine 6930
        hit "$1_d" 0.003 whitenoise highpass 3000
        mix "$1" 0.4 "$1_a" 0.3 "$1_b" 0.2 "$1_c" 0.3 "$1_d"
    }
    metal ke_1
    metal ke_2x
    fx ke_2x ke_2y speed 1.06
    at ke_2 0.09 ke_2y
    mix ke_m 1 ke_1 0.7 ke_2
    fx ke_m key reverb 20 50 40
}

# The level intro is closed: a short, bright fanfare.
snd_levelintro() {
    brass() { # NAME NOTE LEN
        local f; f=$(hz "$2")
        gen "$1_a" "$3" sawtooth "$f" lowpass 3500 fade h 0.015 "$3" "$(calc "$3 * 0.5")"
        gen "$1_b" "$3" square "$(calc "$f * 1.003")" lowpass 2500 fade h 0.015 "$3" "$(calc "$3 * 0.5")"
        mix "$1" 0.5 "$1_a" 0.25 "$1_b"
    }
    brass li_1x G4 0.12; brass li_2x C5 0.12; brass li_3x E5 0.12; brass li_4x G5 0.6
    brass li_5x E5 0.6; brass li_6x C5 0.6
    at li_2 0.12 li_2x; at li_3 0.24 li_3x; at li_4 0.36 li_4x
    at li_5 0.36 li_5x; at li_6 0.36 li_6x
    bell li_bx "$(hz C7)" 0.4
    at li_b 0.36 li_bx
    mix li_m 1 li_1x 1 li_2 1 li_3 0.8 li_4 0.45 li_5 0.45 li_6 0.5 li_b
    fx li_m levelintro chorus 0.7 0.9 50 0.4 0.25 2 -s reverb 40 50 70
}

# The final score is reached: a cash register, its drawer clack and bell.
snd_chaching() {
    hit cc_k1 0.02 whitenoise bandpass 1800 1q
    hit cc_k2 0.025 whitenoise bandpass 1200 1q
    hit cc_th 0.06 sine 180/90
    at cc_k2d 0.07 cc_k2
    at cc_thd 0.07 cc_th
    bell cc_b1 2093 0.6
    bell cc_b2 2637 0.6
    at cc_b1d 0.17 cc_b1
    at cc_b2d 0.17 cc_b2
    hit cc_rollx 0.2 whitenoise highpass 5000 tremolo 30 100
    at cc_roll 0.17 cc_rollx
    mix cc_m 0.5 cc_k1 0.6 cc_k2d 0.6 cc_thd 0.55 cc_b1d 0.45 cc_b2d 0.08 cc_roll
    fx cc_m chaching tremolo 14 20 reverb 25 50 50
}

# A completed level: a happy little jingle that ends on a bright chord.
snd_endlevel() {
    seq_notes el_ mallet 0.5 0.4 0:C5 0.11:E5 0.22:G5 0.33:C6 0.5:A5 0.61:C6 \
        0.78:G5 0.78:C6 0.78:E6
    bell el_bx "$(hz C7)" 0.5
    at el_b 0.78 el_bx
    mix el_m "${SEQ[@]}" 0.25 el_b
    fx el_m endlevel reverb 40 50 70
}

# An end-bonus line: a coin's bright ding.
snd_coin() {
    bell co_a 1975 0.3
    bell co_bx 2960 0.35
    at co_b 0.06 co_bx
    hit co_c 0.003 whitenoise highpass 4000
    mix co_m 0.5 co_a 0.6 co_b 0.2 co_c
    fx co_m coin reverb 25 50 50
}

# Game over: a slow, sad descending phrase, the last note sagging.
snd_gameover() {
    horn() { # NAME NOTE LEN SAG-CENTS: a muted brass note that sags at its end
        local f sag; f=$(hz "$2")
        sag="$(calc "$3 * 0.35"),$4,$(calc "$3 * 0.55")"
        gen "$1_a" "$3" sawtooth "$f" lowpass 1400 lowpass 1400
        gen "$1_b" "$3" sine "$f"
        mix "$1_c" 0.6 "$1_a" 0.5 "$1_b"
        bent "$1_c" "$1_d" "$sag"
        fx "$1_d" "$1" trim 0 "$3" fade h 0.03 "$3" 0.1
    }
    horn go_1 G3 0.3 -25
    horn go_2x F#3 0.3 -25
    horn go_3x F3 0.3 -25
    horn go_4x E3 0.8 -60
    fx go_4x go_4y tremolo 5 35
    at go_2 0.32 go_2x; at go_3 0.64 go_3x; at go_4 0.96 go_4y
    mix go_m 1 go_1 1 go_2 1 go_3 1 go_4
    fx go_m gameover reverb 30 50 50
}

# A reshuffle: a twinkly arpeggio up and back down.
snd_bonus() {
    seq_notes bo_ ding 0.22 0.35 0:C6 0.045:E6 0.09:G6 0.135:C7 0.18:E7 0.225:G7 \
        0.27:E7 0.315:C7 0.36:G6
    mix bo_m "${SEQ[@]}"
    fx bo_m bonus chorus 0.7 0.9 30 0.3 0.3 2 -s reverb 45 50 80
}

# Any button: a soft, short click-pop.
snd_select() {
    hit se_a 0.04 sine 700/1300
    hit se_b 0.002 whitenoise highpass 2500
    mix se_m 1 se_a 0.25 se_b
    fx se_m select reverb 8 50 20
}

# Popups and menu pages: a hollow wooden knock.
snd_plank() {
    hit pl_a 0.11 sine 420
    hit pl_b 0.06 sine 1130
    hit pl_c 0.035 sine 2310
    hit pl_d 0.01 brownnoise bandpass 700 1q
    mix pl_m 0.6 pl_a 0.3 pl_b 0.12 pl_c 0.5 pl_d
    fx pl_m plank reverb 15 60 30
}

# Mode selection: a playful one-second jingle on mallets.
snd_scrabble() {
    seq_notes sc_ mallet 0.3 0.45 0:G5 0.09:A5 0.18:B5 0.27:D6 0.4:B5 0.49:D6 \
        0.62:G6 0.62:D6 0.62:B5
    gen sc_bx 0.3 triangle "$(hz G3)" fade h 0.005 0.3 0.25 vol 0.6
    gen sc_cx 0.35 triangle "$(hz D3)" fade h 0.005 0.35 0.3 vol 0.6
    at sc_c 0.4 sc_cx
    mix sc_m "${SEQ[@]}" 0.5 sc_bx 0.5 sc_c
    fx sc_m scrabble reverb 30 50 60
}

# Every effect: file name and peak level in dBFS. Pops that come many at a
# time sit a little lower than the one-off stings. Read by make_sounds.sh.
# shellcheck disable=SC2034
EFFECTS="
swap -3
match -4
match2 -4
match3 -4
match4 -4
match5 -4
flush -3
wrapper -1.5
vacuum -2
newpowerup -3
shakepill -1.5
drop -3
jelly -3
crack -1.5
obstacle -2
netout2 -3
winding -3
swarm -3
biteapple -3
key -3
levelintro -2
chaching -2
endlevel -2
coin -3
gameover -2
bonus -3
select -4
plank -3
scrabble -2
"
