#!/usr/bin/env bash
# Renders chosen levels for blind solvers: each level on its own, without its answer, with the
# answer slots and word lengths under the card, into one folder per set under OUT. The files are
# numbered in a shuffled order, so neither a name nor the order gives a level away; KEY (keep it
# out of the solvers' sight) says which file is which level.
#
#   scripts/blind-render.sh [--seed N] [--build DIR] OUT KEY SET:WHICH...
#
# WHICH is a list of level numbers and ranges (numbered from 1 across the set, as the game does),
# "pack:P" for a pack (from 0), "bonus:P" for the bonus level of pack P, or "bonus" for them all:
#   scripts/blind-render.sh /tmp/blind /tmp/blind-key.txt WordPuzzles:pack:0,pack:11,bonus \
#       DailyPuzzles:1-60
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seed=1
build=build
while [ $# -gt 0 ]; do
    case "$1" in
        --seed) seed="$2"; shift 2 ;;
        --build) build="$2"; shift 2 ;;
        *) break ;;
    esac
done
if [ $# -lt 3 ]; then
    sed -n '2,12p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
    exit 2
fi
out="$1"
key="$2"
shift 2
render="$build/level_render"
[ -x "$render" ] || { echo "blind-render: no $render (ninja -C $build level_render)" >&2; exit 1; }
case "$(realpath -m "$key")/" in
    "$(realpath -m "$out")"/*) echo "blind-render: the key must lie outside $out" >&2; exit 2 ;;
esac

# Short folder and file names per set.
short() {
    case "$1" in
        WordPuzzles) echo word ;;
        ChristmasWordPuzzles) echo christmas ;;
        HardWordPuzzles) echo hard ;;
        EmojiPuzzles) echo emoji ;;
        LogoPuzzles) echo symbol ;;
        DailyPuzzles) echo daily ;;
        *) echo "blind-render: unknown set $1" >&2; exit 2 ;;
    esac
}

info() {  # "pack P FIRST COUNT" per pack, then "bonus COUNT"
    "$render" --set "$1" --info
}

declare -a jobs=()  # "set level-or-bonus" per file
for request in "$@"; do
    set_name="${request%%:*}"
    which="${request#*:}"
    short "$set_name" >/dev/null
    declare -a firsts=() sizes=()
    bonus_count=0
    while read -r kind a b c; do
        if [ "$kind" = pack ]; then
            firsts[a]="$b"
            sizes[a]="$c"
        else
            bonus_count="$a"
        fi
    done < <(info "$set_name")
    IFS=',' read -ra parts <<<"$which"
    i=0
    while [ $i -lt ${#parts[@]} ]; do
        part="${parts[$i]}"
        if [[ "$part" == pack:* ]]; then
            p="${part#pack:}"
            [ "$p" -lt ${#sizes[@]} ] || { echo "blind-render: $set_name has no pack $p" >&2; exit 2; }
            for ((n = firsts[p]; n < firsts[p] + sizes[p]; n++)); do jobs+=("$set_name level $n"); done
        elif [ "$part" = bonus ]; then
            for ((b = 0; b < bonus_count; b++)); do jobs+=("$set_name bonus $b"); done
        elif [[ "$part" == bonus:* ]]; then
            jobs+=("$set_name bonus ${part#bonus:}")
        elif [[ "$part" =~ ^([0-9]+)-([0-9]+)$ ]]; then
            for ((n = BASH_REMATCH[1]; n <= BASH_REMATCH[2]; n++)); do jobs+=("$set_name level $n"); done
        elif [[ "$part" =~ ^[0-9]+$ ]]; then
            jobs+=("$set_name level $part")
        else
            echo "blind-render: cannot read \"$part\" in $request" >&2
            exit 2
        fi
        i=$((i + 1))
    done
done

# Old renders left beside new ones would not match the new key.
for job in "${jobs[@]}"; do
    read -r set_name _ <<<"$job"
    dir="$out/$(short "$set_name")"
    if [ -d "$dir" ] && [ -n "$(ls -A "$dir")" ]; then
        echo "blind-render: $dir already holds renders; give an empty folder" >&2
        exit 2
    fi
done
mkdir -p "$out"
mkdir -p "$(dirname "$key")"
{
    echo "# Blind renders in $out (seed $seed): file -> level. Keep this away from the solvers."
    echo "# Levels are numbered from 1 across the set; packs and bonus levels from 0."
} >"$key"

# Shuffle within each set with the seed, then number the files in that order.
declare -A count=()
while IFS= read -r job; do
    read -r set_name kind n <<<"$job"
    s="$(short "$set_name")"
    count[$s]=$(( ${count[$s]:-0} + 1 ))
    name="$(printf '%s-%03d' "$s" "${count[$s]}")"
    mkdir -p "$out/$s"
    if [ "$kind" = level ]; then
        "$render" --set "$set_name" --level "$n" --blind --label "$name" --out "$out/$s/$name.png" >/dev/null
        echo "$s/$name.png  $set_name  level $n  (pack $(( (n - 1) / 9 )), level $(( (n - 1) % 9 + 1 )) of it)" >>"$key"
    else
        "$render" --set "$set_name" --bonus "$n" --blind --label "$name" --out "$out/$s/$name.png" >/dev/null
        echo "$s/$name.png  $set_name  bonus level of pack $n" >>"$key"
    fi
done < <(printf '%s\n' "${jobs[@]}" | awk -v seed="$seed" 'BEGIN { srand(seed) } { print rand() "\t" $0 }' |
    sort -k1,1 -g | cut -f2- | sort -s -k1,1)
echo "blind-render: ${#jobs[@]} levels in $out, key in $key"
