#!/usr/bin/env bash
# The game side by side with bare SDL programs, as whole processes and frame by frame:
#
#   bench/side/run.sh BUILD_DIR [RUNS]
#
# BUILD_DIR is a release build (-DCMAKE_BUILD_TYPE=Release) with the benchmarks. Window figures
# run on $DISPLAY, or on an Xvfb started here when none is set. RUNS (default 11) runs of each
# start-up are made alternately with their bare counterpart; medians are printed.
set -euo pipefail
build="$(cd "$1" && pwd)"
runs="${2:-11}"
work="$(mktemp -d)"
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_CACHE_HOME="$work/cache"  # warmed by the first run of each kind below
export SDL_AUDIODRIVER=dummy
if [ -z "${DISPLAY:-}" ]; then
    Xvfb :87 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=:87
    sleep 1
fi

now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
# Wall milliseconds of one run of a command.
wall() {
    local t0 t1
    t0=$(now_ms)
    "$@" >/dev/null 2>&1
    t1=$(now_ms)
    echo $((t1 - t0))
}
# Runs two commands alternately, RUNS times each after one warm-up, and prints both medians.
pair() {
    local label="$1" bare="$2" game="$3" b=() g=()
    eval "$bare" >/dev/null 2>&1 || true
    eval "$game" >/dev/null 2>&1 || true
    for _ in $(seq "$runs"); do
        b+=("$(wall bash -c "$bare")")
        g+=("$(wall bash -c "$game")")
    done
    local mb mg
    mb=$(printf '%s\n' "${b[@]}" | median)
    mg=$(printf '%s\n' "${g[@]}" | median)
    awk -v l="$label" -v g="$mg" -v b="$mb" \
        'BEGIN {printf "%-44s game %5d ms  bare %5d ms  ratio %.2fx\n", l, g, b, g / b}'
}

echo "== frames (quorvel_frame_replay; software renderer, 1080 x 1920)"
"$build/quorvel_make_catalogue" 10 "$work/x10" >/dev/null
"$build/quorvel_frame_replay" 200 5 "$work/x10"

echo "== start-up to the first frame, warm"
echo quit >"$work/quit.txt"
pair "in a window (Xvfb)" "$build/bench_BareWindow" \
    "$build/quorvel --data-dir $work/w --script $work/quit.txt"
pair "headless" "$build/bench_BareOffscreen" "$build/quorvel --headless --data-dir $work/h"
pair "headless, 10x catalogue (bare: shipped one)" \
    "$build/quorvel --headless --data-dir $work/h" \
    "QUORVEL_DATA_ROOT=$work/x10 $build/quorvel --headless --data-dir $work/h10"

echo "== peak memory in a window"
printf 'wait 1\ntype BIGDEAL\nwait 3\nquit\n' >"$work/play.txt"
peak_kb() {
    /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null 2>&1 || true
    tail -1 "$work/rss"
}
peak_kb "$build/quorvel" --data-dir "$work/m" --script "$work/play.txt" >/dev/null  # warms
rm -rf "$work/m"
game_kb=$(peak_kb "$build/quorvel" --data-dir "$work/m" --script "$work/play.txt")
bare_kb=$(peak_kb "$build/bench_BareWindow")
awk -v g="$game_kb" -v b="$bare_kb" \
    'BEGIN {printf "%-44s game %5.0f MB  bare %5.0f MB  +%.0f MB\n", "a level played", g / 1024, b / 1024, (g - b) / 1024}'

echo "== CPU of a level left alone in a window, over 10 s"
"$build/quorvel" --data-dir "$work/idle" >/dev/null 2>&1 &
game=$!
sleep 4  # start-up, the slide in and the first pops are over
ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
t0=$(ticks)
sleep 10
t1=$(ticks)
kill "$game"
wait "$game" 2>/dev/null || true
awk -v d=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" \
    'BEGIN {printf "%-44s %.1f %% of one core\n", "level 1, untouched", 100 * d / hz / 10}'
