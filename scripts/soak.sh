#!/usr/bin/env bash
# The kill -9 soak at release length: the game killed N times (200 unless N is set) at random
# moments of scripted play and started again each time on the same save; prints the kills and
# how many left the save corrupt, lost progress or coins, or paid twice. CI runs it with 30.
#   N=200 bash scripts/soak.sh          QUORVEL_SOAK_SEED=7 moves the kill moments
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$here/build}"
bash "$here/scripts/build.sh"
cd "$BUILD_DIR"
QUORVEL_SOAK_KILLS="${N:-200}" SDL_AUDIODRIVER=dummy TZ=UTC \
  ./quorvel_tests --gtest_filter='KillSoak.*'
