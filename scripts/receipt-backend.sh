#!/usr/bin/env bash
# Starts the local receipt backend (and purchase verification) over HTTPS on 127.0.0.1 for trying
# purchases in the game's window. Prints its address, its CA file and the settings override to put
# in the data folder's settings.json. Stops on Ctrl-C.
#   scripts/receipt-backend.sh [--mode success|error|already-validated|duplicate-b|not-verified|
#                               server-error|malformed|huge|slow] [--port N]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
[ -x "$build/receipt_backend" ] || ninja -C "$build" receipt_backend >/dev/null
dir="${RECEIPT_BACKEND_DIR:-${XDG_RUNTIME_DIR:-/tmp}/quorvel-receipt-backend}"
mkdir -p "$dir"
chmod 700 "$dir"
exec "$build/receipt_backend" --dir "$dir" "$@"
