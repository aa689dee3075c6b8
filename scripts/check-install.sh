#!/usr/bin/env bash
# Checks the game as a player would get it: installed to a prefix that is then moved, it still
# finds its data and plays level 1; its menu entry, AppStream metainfo and man page validate; the
# .deb carries every file and dependency, installs with dpkg into an empty root and plays there.
# Expects a built tree ($BUILD_DIR, else build/) and the tools of scripts/install-deps.sh.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
app_id=org.quorvel.Quorvel
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "check-install: $*" >&2
    exit 1
}

# Plays the first word-puzzle level with binary $1 and fails unless it is solved and stored.
play_level_one() {
    local bin="$1" data="$tmp/data-$RANDOM"
    local run=(timeout 120 env -u QUORVEL_DATA_ROOT "$bin" --headless --data-dir "$data"
               --now 2024-03-05T10:00:00Z --seed 7 --script -)
    local letters
    letters="$(echo catalogue | "${run[@]}" 2>"$tmp/err" | python3 -c '
import json, sys
level = json.load(sys.stdin)["sets"]["WordPuzzles"]["packs"][0]["levels"][0]
print("".join(c for line in level["answer"] for c in line if "A" <= c <= "Z"))
')" || fail "$bin cannot list its levels: $(cat "$tmp/err")"
    [ -n "$letters" ] || fail "$bin lists no first level"
    # Played as the suite's first-level test plays it (tests/app/ScriptRunTest.cpp).
    printf 'wait 1\ntap TutorialPanel/Card/okayButton\ntype %s\nwait 0.5\nstate\nstore\n' "$letters" | "${run[@]}" >"$tmp/out" 2>"$tmp/err" ||
        fail "$bin did not play level 1: $(cat "$tmp/err")"
    grep -q '"gameState":"LevelComplete"' "$tmp/out" || fail "level 1 not complete: $(head -c 400 "$tmp/out")"
    grep -q '"level":2[,}]' "$tmp/out" || fail "level 1 not stored: $(tail -n1 "$tmp/out")"
    echo "check-install: $bin solved level 1 ($letters)"
}

# The files every install must hold, relative to its prefix.
expected_files() {
    echo bin/quorvel
    echo share/applications/$app_id.desktop
    echo share/metainfo/$app_id.metainfo.xml
    echo share/man/man6/quorvel.6
    echo share/icons/hicolor/scalable/apps/$app_id.svg
    for size in 16 22 24 32 48 64 128 256 512; do
        echo share/icons/hicolor/${size}x${size}/apps/$app_id.png
    done
    echo share/quorvel/content/settings.json
    echo share/quorvel/content/levels/word_puzzles.json
    echo share/quorvel/assets/sounds/success.wav
    echo share/quorvel/assets/fonts/OFL.txt
    echo share/quorvel/assets/fonts/Montserrat-Bold.ttf
}

BUILD_DIR="$build" bash "$here/scripts/build.sh" >/dev/null

# Installed, then moved as a whole: nothing may point back at the first prefix or the sources.
timeout 120 cmake --install "$build" --prefix "$tmp/first" --strip >/dev/null
mv "$tmp/first" "$tmp/moved"
prefix="$tmp/moved"
while read -r f; do [ -s "$prefix/$f" ] || fail "the install lacks $f"; done < <(expected_files)
for size in 16 48 256; do
    file "$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png" | grep -q "PNG image data, $size x $size" ||
        fail "the ${size}px icon is not a ${size}x${size} PNG"
done
play_level_one "$prefix/bin/quorvel"

# Without its data the moved copy stops with one line naming where it looked; the variable then
# serves as the fallback.
mv "$prefix/share/quorvel" "$tmp/data-aside"
status=0
timeout 60 env -u QUORVEL_DATA_ROOT "$prefix/bin/quorvel" --headless --data-dir "$tmp/d0" 2>"$tmp/err" || status=$?
[ "$status" = 1 ] || fail "no data: exit $status, expected 1"
[ "$(wc -l <"$tmp/err")" = 1 ] || fail "no data: not one line: $(cat "$tmp/err")"
grep -qF "$prefix/share/quorvel" "$tmp/err" || fail "no data: the error does not name $prefix/share/quorvel: $(cat "$tmp/err")"
QUORVEL_DATA_ROOT="$tmp/data-aside" timeout 60 "$prefix/bin/quorvel" --headless --data-dir "$tmp/d0" 2>"$tmp/err" ||
    fail "QUORVEL_DATA_ROOT not used: $(cat "$tmp/err")"
mv "$tmp/data-aside" "$prefix/share/quorvel"

desktop-file-validate "$prefix/share/applications/$app_id.desktop"
grep -qx "Icon=$app_id" "$prefix/share/applications/$app_id.desktop" || fail "the menu entry names another icon"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" >"$tmp/as" ||
    fail "AppStream metainfo: $(cat "$tmp/as")"
man_warnings="$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$prefix/share/man/man6/quorvel.6" 2>&1)"
[ -z "$man_warnings" ] || fail "man page: $man_warnings"

# One version everywhere a user can read it.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metainfo's newest release is not $version"
grep -q "^\.TH QUORVEL 6 .*\"Quorvel $version\"" "$prefix/share/man/man6/quorvel.6" ||
    fail "the man page is not of version $version"

# The package: its dependencies, its files, and a dpkg install into an empty root.
OUT_DIR="$tmp/package" BUILD_DIR="$build" timeout 600 bash "$here/scripts/package.sh" >/dev/null
deb="$(ls "$tmp/package"/quorvel_"$version"_*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
for pkg in fonts-noto-color-emoji libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 \
    libsqlite3-0 librsvg2-2 libutf8proc2; do
    echo "$depends" | grep -qE "(^|, )$pkg( |,|$)" || fail "the package does not depend on $pkg: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
root="$tmp/root"
if [ "$(id -u)" = 0 ]; then
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
    # The empty root has none of the libraries; they come from this machine when the game runs.
    dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >/dev/null 2>"$tmp/err" ||
        fail "dpkg could not install the package: $(cat "$tmp/err")"
    dpkg --root="$root" -L quorvel | sed "s#^/usr/##" >"$tmp/listed"
else
    # dpkg installs only as root; unpacking checks the same files.
    dpkg-deb -x "$deb" "$root"
    dpkg-deb -c "$deb" | awk '{print $NF}' | sed "s#^\./usr/##; s#/\$##" >"$tmp/listed"
fi
while read -r f; do grep -qx "$f" "$tmp/listed" || fail "the package lacks /usr/$f"; done < <(expected_files)
[ -s "$root/usr/share/doc/quorvel/copyright" ] || fail "the package has no copyright file"
play_level_one "$root/usr/bin/quorvel"
echo "check-install: installed, moved, packaged and played"
