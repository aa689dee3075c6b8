#!/usr/bin/env bash
# Fails when a source includes a header from a folder its layer may not reach (ARCHITECTURE.md).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The folders each layer may include, itself first. Arrows point down only.
may_include() {
    case "$1" in
        platform) echo "platform" ;;
        core) echo "core platform" ;;
        presentation) echo "presentation platform" ;;
        play) echo "play core presentation platform" ;;
        analytics) echo "analytics play core presentation platform" ;;
        monetisation) echo "monetisation analytics play core presentation platform" ;;
        screens | engagement)
            echo "screens engagement monetisation analytics play core presentation platform" ;;
        app | tests | bench | tools | fuzz) echo "*" ;;
        *) echo "" ;;
    esac
}

bad=0
while IFS= read -r file; do
    layer="${file%%/*}"
    allowed="$(may_include "$layer")"
    [ "$allowed" = "*" ] && continue
    while IFS= read -r line; do
        target="${line#*\"}"
        target="${target%%/*}"
        [ -d "$target" ] || continue  # a library header, not one of ours
        case " $allowed " in
            *" $target "*) ;;
            *)
                echo "$file: $layer may not include $target: $line"
                bad=1
                ;;
        esac
    done < <(grep -E '^#include "[^"]+/' "$file" || true)
done < <(git ls-files '*.cpp' '*.h')

if [ "$bad" -ne 0 ]; then
    echo "include against the layers (see ARCHITECTURE.md)" >&2
    exit 1
fi
echo "layers: every include points down"
