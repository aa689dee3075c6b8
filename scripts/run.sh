#!/usr/bin/env bash
# Sets up a fresh machine, builds the game and starts it in a window. Extra arguments go to the
# game (for example --data-dir /tmp/quorvel-try).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh"
exec "${BUILD_DIR:-$here/build}/quorvel" "$@"
