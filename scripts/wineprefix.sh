#!/usr/bin/env bash
# Creates a private Wine prefix (64-bit, Japanese locale, IPA fonts standing in
# for the MS Gothic faces, Wine's Marlett for the caption buttons, windows left
# to Wine rather than a window manager, a screen of DPI dots per inch,
# default 96) at the given folder. A stamp file marks a complete prefix of
# this make; an incomplete or older one is thrown away and made again.
#
# usage: scripts/wineprefix.sh PREFIX_DIR [DPI]
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 || ! ${2:-96} =~ ^[0-9]+$ ]]; then
    echo "usage: $0 PREFIX_DIR [DPI]" >&2
    exit 2
fi
dpi=${2:-96}

mkdir -p "$(dirname "$1")"
prefix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
stamp=$prefix/.kesvar-prefix-3
[[ -f $stamp ]] && exit 0

# Tests running side by side may all find the prefix missing: only one builds it.
exec 9>"$prefix.lock"
flock -w 300 9
[[ -f $stamp ]] && exit 0

if [[ -e $prefix ]]; then
    # Only ever delete what is recognisably a half-made prefix.
    if [[ -f $prefix/system.reg || -d $prefix/drive_c || -z $(ls -A "$prefix") ]]; then
        echo "wineprefix: removing incomplete prefix $prefix"
        WINEPREFIX=$prefix timeout -k 5 30 wineserver -k 2>/dev/null || true
        rm -rf "$prefix"
    else
        echo "wineprefix: $prefix exists and is not a Wine prefix" >&2
        exit 1
    fi
fi

export WINEPREFIX=$prefix
export WINEARCH=win64
export WINEDEBUG=-all
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
# No Mono or Gecko: their install prompts would wait for a click forever.
export WINEDLLOVERRIDES="mscoree,mshtml="

# wineboot wants a display for its progress window.
xrun=()
if [[ -z ${DISPLAY:-} ]]; then
    xrun=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi

started=$(date +%s)
echo "wineprefix: creating $prefix"
# Output to /dev/null: Wine's background services would hold a pipe open.
timeout -k 10 180 "${xrun[@]}" wine wineboot -i </dev/null >/dev/null 2>&1
timeout -k 10 120 wineserver -w

key='HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements'
declare -A fonts=(
    ['ＭＳ ゴシック']=IPAGothic
    ['ＭＳ Ｐゴシック']=IPAPGothic
)
for face in "${!fonts[@]}"; do
    timeout -k 10 60 wine reg add "$key" /v "$face" /t REG_SZ /d "${fonts[$face]}" /f \
        </dev/null >/dev/null 2>&1
done
# Wine draws the caption buttons with the Marlett symbol font. Debian ships it
# in fonts-wine, in a folder this Wine does not search; without it the buttons
# show plain letters.
marlett=/usr/share/wine/fonts/marlett.ttf
if [[ ! -f $marlett ]]; then
    echo "wineprefix: $marlett missing (package fonts-wine)" >&2
    exit 1
fi
cp "$marlett" "$prefix/drive_c/windows/Fonts/"
# The screen's DPI, as the display scaling of Windows sets it (144 is 150 %).
timeout -k 10 60 wine reg add 'HKEY_CURRENT_USER\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    </dev/null >/dev/null 2>&1
# Unmanaged windows: on a display without a window manager (Xvfb) Wine would
# otherwise wait two seconds for one each time a window is hidden.
timeout -k 10 60 wine reg add 'HKEY_CURRENT_USER\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
    </dev/null >/dev/null 2>&1
# The registry is only flushed to user.reg once the server is gone.
timeout -k 10 120 wineserver -w

# user.reg keeps non-ASCII names as \x escapes of UTF-16 units.
check() {
    if ! grep -qF "$1" "$prefix/user.reg"; then
        echo "wineprefix: font replacement missing: $1" >&2
        exit 1
    fi
}
check '"\xff2d\xff33 \x30b4\x30b7\x30c3\x30af"="IPAGothic"'
check '"\xff2d\xff33 \xff30\x30b4\x30b7\x30c3\x30af"="IPAPGothic"'
check '"Managed"="N"'
check "$(printf '"LogPixels"=dword:%08x' "$dpi")"

touch "$stamp"
echo "wineprefix: ready in $(($(date +%s) - started)) s ($dpi DPI)"
