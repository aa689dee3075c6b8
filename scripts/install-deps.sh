#!/usr/bin/env bash
# Installs every Debian package and the npm font package the game, its tests and tools need.
# Safe to run again: apt and npm skip what is already there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  librsvg2-dev libcairo2-dev libsqlite3-dev nlohmann-json3-dev libutf8proc-dev
  libcurl4-openssl-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-noto-color-emoji sox xvfb xauth clang clang-format ca-certificates
)
# Installing and packaging: the menu icons are drawn with rsvg-convert, the .deb's dependencies come
# from dpkg-shlibdeps, and scripts/check-install.sh validates the menu entry, metainfo and man page.
packages+=(librsvg2-bin dpkg-dev file desktop-file-utils appstream groff-base python3)
# A machine may carry its own Node.js; Debian's npm conflicts with it, so take Debian's only when none is there.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

bash "$here/scripts/apt-install.sh" "${packages[@]}"

# Montserrat comes from npm (OFL); only the faces the game draws with are copied next to the art.
fonts="$here/assets/fonts"
faces=(Montserrat_600SemiBold:Montserrat-SemiBold Montserrat_700Bold:Montserrat-Bold
       Montserrat_200ExtraLight:Montserrat-ExtraLight Montserrat_400Regular:Montserrat-Regular)
need=0
for f in "${faces[@]}"; do [ -f "$fonts/${f#*:}.ttf" ] || need=1; done
if [ "$need" = 1 ]; then
  tmp="$(mktemp -d)"
  (cd "$tmp" && npm install --silent --no-audit --no-fund @expo-google-fonts/montserrat@0.2.3 >/dev/null)
  src="$tmp/node_modules/@expo-google-fonts/montserrat"
  mkdir -p "$fonts"
  for f in "${faces[@]}"; do
    cp "$(find "$src" -name "${f%%:*}.ttf" | head -n1)" "$fonts/${f#*:}.ttf"
  done
  rm -rf "$tmp"
fi
