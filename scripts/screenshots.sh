#!/usr/bin/env bash
# Takes the README's pictures of both windows from the real programs under
# wine64 on a virtual display: Kesvar after one Calculate, and Dorvanta, at
# 96 DPI, and Kesvar again on a screen of 144 DPI (150 % display scaling);
# then those of kesvar.html in headless Chromium.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh win64 web
bash scripts/wineprefix.sh build/win64/wineprefix
bash scripts/wineprefix.sh build/win64/wineprefix-144dpi 144

# Fresh copies, so that no saved settings change the pictures.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp build/win64/bin/Kesvar.exe build/win64/bin/Dorvanta.exe "$work/"

xvfb-run -a -s "-screen 0 1600x1200x24" bash -c '
    set -euo pipefail
    export WINEARCH=win64 WINEDEBUG=-all
    export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
    # The Wine desktop draws the captions; the window sits in its top left
    # corner. The desktop around it is of one colour: a border of that colour,
    # trimmed off together with the desktop, leaves the window alone.
    shoot() { # root work prefix program keys picture
        export WINEPREFIX=$1/build/win64/$3
        wine explorer /desktop=shot,1590x1190 "$2/$4" &
        sleep 8
        [[ -n $5 ]] && xdotool key --delay 100 $5 && sleep 2
        import -window root -crop 1590x1190+0+0 +repage "$2/shot.png"
        wineserver -k
        wait || true
        local colour
        colour=$(convert "$2/shot.png" -format "%[pixel:p{1589,1189}]" info:)
        convert "$2/shot.png" -bordercolor "$colour" -border 1 -trim +repage "$1/docs/$6"
    }
    shoot "$1" "$2" wineprefix Kesvar.exe Return kesvar.png
    shoot "$1" "$2" wineprefix Dorvanta.exe "" dorvanta.png
    rm -f "$2"/*.ini
    shoot "$1" "$2" wineprefix-144dpi Kesvar.exe Return kesvar-144dpi.png
' _ "$root" "$work"
echo "screenshots.sh: docs/kesvar.png, docs/dorvanta.png, docs/kesvar-144dpi.png"
/usr/bin/python3 scripts/page_screenshots.py build/web/kesvar.html docs
/usr/bin/python3 scripts/resume_screenshot.py build/web/kesvar.html docs
