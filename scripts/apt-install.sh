#!/usr/bin/env bash
# Installs the Debian packages named that are not installed yet (through sudo when not root),
# waiting for another apt's locks instead of failing. Its output goes to standard error, so a
# script whose standard output is its answer can call it.
#   scripts/apt-install.sh PACKAGE...
set -euo pipefail
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
for try in $(seq 1 120); do
  if out="$("${sudo_cmd[@]}" apt-get update -q 2>&1)"; then break; fi
  echo "$out" | grep -q "Could not get lock" || { echo "$out" >&2; exit 1; }
  [ "$try" = 120 ] && { echo "apt-install: apt's lists stayed locked" >&2; exit 1; }
  sleep 5
done
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=1800 \
  "${missing[@]}" >&2
