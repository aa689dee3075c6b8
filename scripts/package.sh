#!/usr/bin/env bash
# Builds the Debian package out/quorvel_VERSION_ARCH.deb (or into $OUT_DIR) from the build tree,
# setting up the machine and building first. `apt install ./out/quorvel_*.deb` installs it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
out="${OUT_DIR:-$here/out}"
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh"
mkdir -p "$out"
# CPack strips the binary, lists the libraries it links against (dpkg-shlibdeps) and adds the
# emoji font package.
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log") || { cat "$out/cpack.log" >&2; exit 1; }
rm -rf "$out/_CPack_Packages"
ls "$out"/quorvel_*.deb
