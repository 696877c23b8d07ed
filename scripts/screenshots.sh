#!/usr/bin/env bash
# Takes the README's pictures of both windows from the real programs under
# wine64 on a virtual display: Kesvar after one Calculate, and Dorvanta; then
# those of kesvar.html in headless Chromium.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh win64 web
bash scripts/wineprefix.sh build/win64/wineprefix

# Fresh copies, so that no saved settings change the pictures.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp build/win64/bin/Kesvar.exe build/win64/bin/Dorvanta.exe "$work/"

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -euo pipefail
    export WINEPREFIX=$1/build/win64/wineprefix WINEARCH=win64 WINEDEBUG=-all
    export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
    # The Wine desktop draws the captions; the window sits in its top left corner.
    shoot() {
        wine explorer /desktop=shot,1000x740 "$2" &
        sleep 8
        [[ -n $4 ]] && xdotool key --delay 100 $4 && sleep 2
        import -window root -crop "$3" +repage "$1"
        wineserver -k
        wait || true
    }
    shoot "$1/docs/kesvar.png" "$2/Kesvar.exe" 745x676+0+0 Return
    shoot "$1/docs/dorvanta.png" "$2/Dorvanta.exe" 418x134+0+0 ""
' _ "$root" "$work"
echo "screenshots.sh: docs/kesvar.png, docs/dorvanta.png"
/usr/bin/python3 scripts/page_screenshots.py build/web/kesvar.html docs
