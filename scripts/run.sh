#!/usr/bin/env bash
# Builds Kesvar (x64) and starts it under wine64 on this X display, inside a
# Wine desktop window: there Wine draws the caption and its system menu
# itself, so the About item is reachable whatever the window manager.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

if [[ -z ${DISPLAY:-} ]]; then
    echo "run.sh: no X display: DISPLAY is not set. Start it from a graphical session" >&2
    echo "        (or with ssh -X), or without a screen: xvfb-run -a scripts/run.sh" >&2
    exit 1
fi

bash scripts/setup.sh
bash scripts/build.sh win64
bash scripts/wineprefix.sh build/win64/wineprefix

export WINEPREFIX=$root/build/win64/wineprefix WINEARCH=win64 WINEDEBUG=-all
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
exec wine explorer /desktop=Kesvar,1024x768 "$root/build/win64/bin/Kesvar.exe"
