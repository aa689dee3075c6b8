#!/usr/bin/env bash
# Takes the screenshots of screens.txt with a build's game into a folder, so the images of two
# builds can be compared byte for byte:  screenshots.sh BUILD_DIR OUT_DIR [CACHE_DIR [WxH]]
# Without CACHE_DIR the raster cache starts empty; with one it is kept there, so a second run
# draws from a warm cache. WxH sizes the offscreen picture (a tall phone, a tablet, a desktop).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "$1" && pwd)"
out="$2"
rm -rf "$out" && mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
cache="${3:-$data/cache}"
size=()
[ -n "${4:-}" ] && size=(--window "$4")
cd "$out"
XDG_CACHE_HOME="$cache" "$build/quorvel" --headless "${size[@]}" --data-dir "$data" \
    --now 2024-03-05T10:00:00Z --seed 7 --script "$here/screens.txt" > state.json
