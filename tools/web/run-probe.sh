#!/usr/bin/env bash
# Builds tools/web's probe and bare programs against the libraries in <prefix> (from
# scripts/web-deps.sh) and runs the probe in headless chromium, leaving a screenshot.
#   tools/web/run-probe.sh <prefix> [out dir, default build-web-probe]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
prefix="$1"
out="${2:-$here/build-web-probe}"
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
mkdir -p "$out/assets"

# The probe's files: a face, the colour emoji font, a sprite drawn to PNG, a sound.
cp "$here/assets/fonts/Montserrat-SemiBold.ttf" "$here/assets/sounds/key.wav" "$out/assets/"
cp /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf "$out/assets/"
rsvg-convert -w 256 -h 256 "$here/assets/sprites/avatars/avatar_1.svg" -o "$out/assets/probe.png"

read -r cflags < "$prefix/cflags"
read -r libs < "$prefix/libs"
read -r ldflags < "$prefix/ldflags"
link=(-O2 -sALLOW_MEMORY_GROWTH=1 "$ldflags")
# shellcheck disable=SC2086
em++ -O2 -std=c++20 -Wall -Werror $cflags "$here/tools/web/probe.cpp" $libs "${link[@]}" \
  --preload-file "$out/assets@/assets" -o "$out/probe.js"
# shellcheck disable=SC2086
emcc -O2 -Wall -Werror $cflags "$here/tools/web/bare.c" "$prefix/lib/libSDL2.a" "${link[@]}" -o "$out/bare.js"
cp "$here/tools/web/page.html" "$out/index.html"

node_dir="${XDG_CACHE_HOME:-$HOME/.cache}/quorvel-web/node"
if [ ! -d "$node_dir/node_modules/playwright-core" ]; then
  mkdir -p "$node_dir"
  (cd "$node_dir" && npm install --silent --no-audit --no-fund --prefix "$node_dir" playwright-core@1.56.1 >/dev/null)
fi
PLAYWRIGHT_DIR="$node_dir" node "$here/tools/web/shoot.cjs" "$out" probe "$out/probe.png"
PLAYWRIGHT_DIR="$node_dir" node "$here/tools/web/shoot.cjs" "$out" bare "$out/bare.png"
ls -l "$out/probe.wasm" "$out/probe.data" "$out/bare.wasm"
