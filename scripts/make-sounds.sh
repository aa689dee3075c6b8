#!/usr/bin/env bash
# Generates the six interface sounds into assets/sounds/ with sox. Deterministic: the same sox
# gives byte-identical files (no noise sources, no dither), so the .wav files are committed and
# this script only needs running again when a sound is redesigned.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$here/assets/sounds"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Every file: 44.1 kHz, mono, 16-bit; -R and -D keep the output repeatable.
fmt=(-r 44100 -c 1 -b 16)
sx() { sox -R -D "$@"; }
times() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a * b }'; }

# note FILE SECONDS FREQ [DELAY]: a soft bell-like tone (sine plus a quiet octave) that decays.
note() {
    local file=$1 len=$2 freq=$3 delay=${4:-0}
    sx -n "${fmt[@]}" "$tmp/a.wav" synth "$len" sine "$freq" fade q 0.004 "$len" "$(times "$len" 0.9)"
    sx -n "${fmt[@]}" "$tmp/b.wav" synth "$len" sine "$(times "$freq" 2)" \
        fade q 0.002 "$len" "$(times "$len" 0.95)" vol 0.25
    sx -m "$tmp/a.wav" "$tmp/b.wav" "${fmt[@]}" "$file" pad "$delay" 0
}

# Success: a rising two-note chime (E6 then A6).
note "$tmp/s1.wav" 0.30 1318.51 0
note "$tmp/s2.wav" 0.45 1760.00 0.11
sx -m "$tmp/s1.wav" "$tmp/s2.wav" "${fmt[@]}" "$out/success.wav" gain -n -3

# Failure: a low tone falling by a fifth, rounded off with a low-pass.
sx -n "${fmt[@]}" "$out/failure.wav" synth 0.45 triangle 330-220 lowpass 1200 \
    fade q 0.01 0.45 0.3 gain -n -5

# Wrong answer: two soft low notes stepping down (G4, E4), muffled and quiet, so that a player
# who tries often is nudged, not scolded.
sx -n "${fmt[@]}" "$tmp/w1.wav" synth 0.11 sine 392 fade h 0.008 0.11 0.07
sx -n "${fmt[@]}" "$tmp/w2.wav" synth 0.2 sine 329.63 fade h 0.008 0.2 0.16 pad 0.09 0
sx -m "$tmp/w1.wav" "$tmp/w2.wav" "${fmt[@]}" "$out/wrong.wav" lowpass 900 gain -n -13

# Button: a bright, very short upward pop.
sx -n "${fmt[@]}" "$out/button.wav" synth 0.07 sine 700-1600 fade q 0.002 0.07 0.06 gain -n -6

# Key: a soft click, short and muffled so that fast typing does not tire the ear.
sx -n "${fmt[@]}" "$out/key.wav" synth 0.035 sine 2200-900 lowpass 2500 fade q 0.001 0.035 0.032 \
    gain -n -10

# Coins: a sparkly arpeggio up a major chord (C6 E6 G6 C7).
note "$tmp/c1.wav" 0.22 1046.50 0
note "$tmp/c2.wav" 0.22 1318.51 0.06
note "$tmp/c3.wav" 0.22 1567.98 0.12
note "$tmp/c4.wav" 0.35 2093.00 0.18
sx -m "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/c3.wav" "$tmp/c4.wav" "${fmt[@]}" "$out/coins.wav" gain -n -3

for f in success failure wrong button key coins; do
    printf '%s\t%s s\n' "assets/sounds/$f.wav" "$(soxi -D "$out/$f.wav")"
done
