#!/usr/bin/env bash
# Builds the browser version of the game into build-web/: index.html, quorvel.js + .wasm, the
# game's two data packages (web/pack.py), a web app manifest with the icon and a service worker
# that keeps it all for offline play.
#   --serve [PORT]   then serve it on 127.0.0.1 (default port 8080) to try it
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${WEB_OUT:-$here/build-web}"
native="${NATIVE_BUILD_DIR:-$here/build}"
serve=0
port=8080
case "${1:-}" in
  --serve) serve=1; port="${2:-8080}" ;;
  "") ;;
  *) echo "usage: $0 [--serve [PORT]]" >&2; exit 2 ;;
esac

# The page's libraries (built once into a cache outside the repository) and the compiler.
prefix="${QUORVEL_WEB_PREFIX:-$(bash "$here/scripts/web-deps.sh" | tail -n1)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# What the page cannot draw itself is drawn ahead by the native build's own rasteriser.
bash "$here/scripts/install-deps.sh"
if [ ! -f "$native/build.ninja" ]; then
  cmake -S "$here" -B "$native" -G Ninja >/dev/null
fi
ninja -C "$native" web_assets >/dev/null

stage="$out/stage"
rm -rf "$stage"
mkdir -p "$stage/assets/fonts"
cp -r "$here/content" "$stage/content"
rm -f "$stage/content/README.md"
cp -r "$here/assets/sounds" "$here/assets/sprites" "$stage/assets/"
cp "$here"/assets/fonts/*.ttf "$here/assets/fonts/OFL.txt" "$stage/assets/fonts/"
"$native/web_assets" "$here" "$stage/assets"

emcmake cmake -S "$here" -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DQUORVEL_WEB_PREFIX="$prefix" >/dev/null
ninja -C "$out/cmake" quorvel
cp "$out/cmake/quorvel.js" "$out/cmake/quorvel.wasm" "$out/"

# The bare reference the page's start is measured against: SDL alone, one frame.
mkdir -p "$out/bare"
read -r cflags < "$prefix/cflags"
read -r ldflags < "$prefix/ldflags"
# shellcheck disable=SC2086
emcc -O2 -Wall -Werror $cflags "$here/tools/web/bare.c" "$prefix/lib/libSDL2.a" -O2 \
  -sALLOW_MEMORY_GROWTH=1 "$ldflags" -o "$out/bare/bare.js"
cp "$here/tools/web/page.html" "$out/bare/index.html"

python3 "$here/web/pack.py" "$stage" /game "$out"

cp "$here/web/index.html" "$here/web/manifest.webmanifest" "$out/"
rsvg-convert -w 192 -h 192 "$here/assets/sprites/brand/app_icon.svg" -o "$out/icon-192.png"
rsvg-convert -w 512 -h 512 "$here/assets/sprites/brand/app_icon.svg" -o "$out/icon-512.png"
# The worker's cache is named after what it keeps, so a new build replaces the old one.
version="$(cat "$out"/quorvel.js "$out"/quorvel.wasm "$out"/quorvel.data "$out"/quorvel-pictures.data \
  "$out"/quorvel-data.js \
  "$out"/index.html | sha256sum | cut -c1-16)"
sed "s/@VERSION@/$version/" "$here/web/sw.js" > "$out/sw.js"

total=0
for f in index.html quorvel.js quorvel.wasm quorvel.data quorvel-pictures.data quorvel-data.js sw.js \
  manifest.webmanifest icon-192.png; do
  total=$((total + $(gzip -9c "$out/$f" | wc -c)))
done
echo "build-web: $(du -sh "$out/quorvel.wasm" | cut -f1) wasm, $(du -sh "$out/quorvel.data" | cut -f1) data" \
  "and $(du -sh "$out/quorvel-pictures.data" | cut -f1) pictures;" \
  "a first visit downloads $((total / 1024)) KiB compressed"

if [ "$serve" = 1 ]; then
  echo "serving $out on http://127.0.0.1:$port/"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
fi
