#!/usr/bin/env bash
# Builds the browser version and plays it in Debian's Chromium, headless, as a phone and as a
# tablet (web/test/play.mjs): screenshots into build-web/shots, figures printed at the end.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${WEB_OUT:-$here/build-web}"
tools="${XDG_CACHE_HOME:-$HOME/.cache}/quorvel-web/playwright"

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
if ! command -v chromium >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends chromium
fi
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
bare=""
[ -f "$out/bare/index.html" ] && bare="http://127.0.0.1:$port/bare/index.html?app=bare"
PLAYWRIGHT_DIR="$tools" node "$here/web/test/play.mjs" "http://127.0.0.1:$port/index.html" \
  "$out/shots" "$here/content" $bare
