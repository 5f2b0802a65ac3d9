#!/bin/sh
# Synthesises the game's sound effects with SoX into content/sounds/ (mono, 22050 Hz, PCM16).
# Usage: tools/make_sounds.sh [OUTDIR]   (default: content/sounds beside this script's repo)
# A sound of tools/art/sounds.txt (an .ogg already in OUTDIR) keeps its place: no .wav of its
# name is left beside it.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../content/sounds"}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fmt="-r 22050 -c 1 -b 16 -e signed-integer"
# gen NAME DURATION SYNTH-AND-EFFECTS...: one synthesised piece into $tmp/NAME.wav
gen() {
    name=$1; dur=$2; shift 2
    sox -n $fmt "$tmp/$name.wav" synth "$dur" "$@"
}
# fin NAME: normalise to -3 dBFS and store the finished sound
fin() {
    sox "$tmp/$1.wav" $fmt "$out/$1.wav" gain -n -3
}

# coin: two bright chime notes (B5 then E6)
gen c1 0.09 sine 988 fade q 0.003 0.09 0.02
gen c2 0.40 sine 1319 sine 2638 remix 1,2 fade q 0.003 0.40 0.35
sox "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/coin.wav"; fin coin

# eat: three short crunchy bites
gen bite 0.07 brownnoise lowpass 2500 highpass 300 fade q 0.002 0.07 0.05
gen gap 0.05 sine 0 vol 0
sox "$tmp/bite.wav" "$tmp/gap.wav" "$tmp/bite.wav" "$tmp/gap.wav" "$tmp/bite.wav" "$tmp/eat.wav"
fin eat

# getHit, get_hit: a dull thud with a little noise
gen t1 0.25 sine 160-45 fade q 0.002 0.25 0.22
gen t2 0.25 brownnoise lowpass 900 fade q 0.001 0.25 0.24 vol 0.5
sox -m "$tmp/t1.wav" "$tmp/t2.wav" "$tmp/getHit.wav"; fin getHit
gen u1 0.22 sine 130-40 fade q 0.002 0.22 0.2
gen u2 0.22 pinknoise lowpass 1200 fade q 0.001 0.22 0.21 vol 0.6
sox -m "$tmp/u1.wav" "$tmp/u2.wav" "$tmp/get_hit.wav"; fin get_hit

# jump, jump2: a rising whoosh
gen j1 0.30 sine 220-700 fade q 0.01 0.30 0.15 vol 0.6
gen j2 0.30 pinknoise sinc 600-3000 fade q 0.05 0.30 0.2
sox -m "$tmp/j1.wav" "$tmp/j2.wav" "$tmp/jump.wav"; fin jump
gen k1 0.25 sine 300-900 fade q 0.01 0.25 0.12 vol 0.6
gen k2 0.25 pinknoise sinc 800-4000 fade q 0.04 0.25 0.18
sox -m "$tmp/k1.wav" "$tmp/k2.wav" "$tmp/jump2.wav"; fin jump2

# win: a short rising fanfare (C5 E5 G5, then a held C6)
gen n1 0.14 square 523 lowpass 3000 fade q 0.005 0.14 0.03
gen n2 0.14 square 659 lowpass 3000 fade q 0.005 0.14 0.03
gen n3 0.14 square 784 lowpass 3000 fade q 0.005 0.14 0.03
gen n4 0.60 square 1047 square 1568 remix 1,2 lowpass 3500 tremolo 6 20 fade q 0.005 0.60 0.4
sox "$tmp/n1.wav" "$tmp/n2.wav" "$tmp/n3.wav" "$tmp/n4.wav" "$tmp/win.wav"; fin win

# countdown: one clear beep
gen countdown 0.25 sine 880 fade q 0.005 0.25 0.05; fin countdown

# chpok: a short pop
gen chpok 0.08 sine 900-180 fade q 0.001 0.08 0.05; fin chpok

# hit1..hit4: punches of different weight
i=1
for params in "180-60 1500" "220-70 2000" "150-50 1200" "260-80 2500"; do
    set -- $params
    gen h$i.a 0.18 sine "$1" fade q 0.001 0.18 0.16
    gen h$i.b 0.10 whitenoise lowpass "$2" fade q 0.001 0.10 0.09
    sox -m "$tmp/h$i.a.wav" "$tmp/h$i.b.wav" "$tmp/hit$i.wav"; fin hit$i
    i=$((i + 1))
done

# Attack_snd: an animal growl
gen g1 0.55 sawtooth 85 tremolo 22 60 lowpass 800 fade q 0.04 0.55 0.2
gen g2 0.55 brownnoise lowpass 600 tremolo 18 70 fade q 0.04 0.55 0.2 vol 0.7
sox -m "$tmp/g1.wav" "$tmp/g2.wav" "$tmp/Attack_snd.wav"; fin Attack_snd

# growl: a low, rising rumble, the warning of an animal that goes for the player
gen w1 0.9 sawtooth 60-95 tremolo 14 70 lowpass 600 fade q 0.12 0.9 0.3
gen w2 0.9 brownnoise lowpass 450 tremolo 11 80 fade q 0.12 0.9 0.3 vol 0.8
sox -m "$tmp/w1.wav" "$tmp/w2.wav" "$tmp/growl.wav"; fin growl

# tarnelAttack1..3: a swipe followed by a strike
i=1
for params in "500-2500 160-50" "700-3000 200-60" "400-2000 140-45"; do
    set -- $params
    gen s$i.a 0.15 pinknoise sinc "$1" fade q 0.03 0.15 0.05
    gen s$i.b 0.20 sine "$2" fade q 0.001 0.20 0.18
    sox "$tmp/s$i.a.wav" "$tmp/s$i.b.wav" "$tmp/tarnelAttack$i.wav"; fin tarnelAttack$i
    i=$((i + 1))
done

# robotAttack: a metallic zap
gen r1 0.40 square 440-110 tremolo 35 80 lowpass 4000 fade q 0.005 0.40 0.2
gen r2 0.40 sine 1760-880 fade q 0.005 0.40 0.3 vol 0.4
sox -m "$tmp/r1.wav" "$tmp/r2.wav" "$tmp/robotAttack.wav"; fin robotAttack

# forestAmbient2LQ: eight seconds of soft wind through leaves with bird chirps, made to loop
gen wind 8 brownnoise lowpass 700 tremolo 0.25 40 vol 0.35 fade q 0.3 8 0.3
gen leaves 8 pinknoise sinc 2000-6000 tremolo 0.6 60 vol 0.06
set --
n=0
for at in 0.6 0.8 2.3 3.9 4.05 5.5 6.7 6.85; do
    n=$((n + 1))
    lo=$((2600 + n * 137 % 900)); hi=$((lo + 1200))
    gen chirp$n 0.09 sine "$lo-$hi" fade q 0.01 0.09 0.04 vol 0.25 pad "$at" 0
    sox "$tmp/chirp$n.wav" "$tmp/chirpx$n.wav" pad 0 "$(echo "8 - $at - 0.09" | bc)"
    set -- "$@" "$tmp/chirpx$n.wav"
done
sox -m -v 1 "$tmp/wind.wav" -v 1 "$tmp/leaves.wav" "$@" "$tmp/forestAmbient2LQ.wav" trim 0 8
fin forestAmbient2LQ

# The sounds taken from 0ad-data (tools/art/make_sounds.sh) replace the synthesised ones of their
# names.
for ogg in "$out"/*.ogg; do
    [ -e "$ogg" ] && rm -f "${ogg%.ogg}.wav"
done
