#!/usr/bin/env bash
# Builds the browser version and plays it in Debian's Chromium, headless, as a phone and as a
# tablet (web/test/play.mjs): screenshots into build-web/shots, figures printed at the end.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${WEB_OUT:-$here/build-web}"
tools="${XDG_CACHE_HOME:-$HOME/.cache}/quorvel-web/playwright"

command -v chromium >/dev/null 2>&1 || bash "$here/scripts/apt-install.sh" chromium
if [ ! -d "$tools/node_modules/playwright-core" ]; then
  mkdir -p "$tools"
  (cd "$tools" && npm install --silent --no-audit --no-fund playwright-core@1.64.1 >/dev/null)
fi

bash "$here/scripts/web.sh"

port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  curl -fs "http://127.0.0.1:$port/index.html" >/dev/null 2>&1 && break
  sleep 0.1
done
# The local receipt backend, for a purchase made in the page (validated through the page's fetch).
native="${NATIVE_BUILD_DIR:-$here/build}"
ninja -C "$native" receipt_backend >/dev/null
receipts="$(mktemp -d)"
"$native/receipt_backend" --dir "$receipts" > "$receipts/out.txt" 2>&1 &
backend=$!
trap 'kill $server $backend 2>/dev/null || true; rm -rf "$receipts"' EXIT
for _ in $(seq 100); do
  grep -q '^}' "$receipts/out.txt" 2>/dev/null && break
  sleep 0.1
done
# The settings override it prints: the JSON after its heading.
RECEIPT_SETTINGS="$(sed -n '/^settings override/,$p' "$receipts/out.txt" | tail -n +2)"
export RECEIPT_SETTINGS

bare=""
[ -f "$out/bare/index.html" ] && bare="http://127.0.0.1:$port/bare/index.html?app=bare"
status=0
PLAYWRIGHT_DIR="$tools" node "$here/web/test/play.mjs" "http://127.0.0.1:$port/index.html" \
  "$out/shots" "$here/content" $bare || status=$?
kill -TERM "$backend"
wait "$backend" || true
answered="$(grep -o '^[0-9]* requests* answered' "$receipts/out.txt" | cut -d' ' -f1)"
if [ "${answered:-0}" -lt 1 ]; then
  echo "FAIL the receipt backend answered no request from the page" >&2
  status=1
else
  echo "ok   the receipt backend answered the page (requests: $answered)"
fi
exit "$status"
