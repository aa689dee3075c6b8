#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs the whole test suite.
#   --sanitize   build into build-asan with clang, AddressSanitizer + UndefinedBehaviorSanitizer
#   --clang      build into build-clang with clang instead of the default compiler
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/install-deps.sh"
case "${1:-}" in
  --sanitize)
    export BUILD_DIR="${BUILD_DIR:-$here/build-asan}"
    # Built with clang, so one run checks the second compiler too.
    CC=clang CXX=clang++ bash "$here/scripts/build.sh" -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCH=OFF \
      -DCMAKE_BUILD_TYPE=Debug
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # The kill soak runs ten times slower here; the plain run takes its 30 kills.
    export QUORVEL_SOAK_KILLS="${QUORVEL_SOAK_KILLS:-10}"
    ;;
  --clang)
    export BUILD_DIR="${BUILD_DIR:-$here/build-clang}"
    CC=clang CXX=clang++ bash "$here/scripts/build.sh" -DQUORVEL_BENCH=OFF
    ;;
  "")
    bash "$here/scripts/build.sh"
    ;;
  *)
    echo "usage: $0 [--sanitize|--clang]" >&2
    exit 2
    ;;
esac
cd "${BUILD_DIR:-$here/build}"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --output-on-failure -j "$(nproc)"
