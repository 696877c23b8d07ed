#!/usr/bin/env bash
# Creates a private Wine prefix (64-bit, or 32-bit with --x86, Japanese locale,
# IPA fonts standing in for the MS Gothic faces, Wine's Marlett for the caption
# buttons, windows left to Wine rather than a window manager, a screen of DPI
# dots per inch, default 96) at the given folder. A stamp file marks a
# complete prefix of this make; an incomplete or older one is thrown away and
# made again.
#
# --x86: for the x86 build, run by 32-bit Wine under user-mode emulation
# (scripts/setup-x86.sh installs it), where every Wine process costs about a
# minute of processor time.
#
# usage: scripts/wineprefix.sh [--x86] PREFIX_DIR [DPI]
set -euo pipefail

x86=
if [[ ${1:-} == --x86 ]]; then
    x86=1
    shift
fi
if [[ $# -lt 1 || $# -gt 2 || ! ${2:-96} =~ ^[0-9]+$ ]]; then
    echo "usage: $0 [--x86] PREFIX_DIR [DPI]" >&2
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
export WINEDEBUG=-all
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
# No Mono or Gecko: their install prompts would wait for a click forever.
export WINEDLLOVERRIDES="mscoree,mshtml="

if [[ $x86 ]]; then
    export WINEARCH=win32
    wine=(/usr/lib/wine/wine32-qemu)
    # No desktop menu entries: one emulated process fewer.
    # No desktop menu entries, no debugger for a system process that dies:
    # each would be one more emulated process.
    WINEDLLOVERRIDES+=";winemenubuilder.exe=d;winedbg.exe=d"
    boot_limit=1500 limit=900 tries=2
    if [[ ! -x ${wine[0]} ]]; then
        echo "wineprefix: ${wine[0]} missing (scripts/setup-x86.sh installs it)" >&2
        exit 1
    fi
else
    export WINEARCH=win64
    wine=(wine)
    boot_limit=180 limit=60 tries=1
fi

# wineboot wants a display for its progress window.
xrun=()
if [[ -z ${DISPLAY:-} ]]; then
    xrun=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi

# Every setting in one import: one Wine process rather than one per value.
# Version 5 files are UTF-16, which keeps the Japanese face names exact.
settings=$(mktemp --suffix=.reg)
trap 'rm -f "$settings"' EXIT
{
    printf '\xff\xfe'
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
        printf '"ＭＳ ゴシック"="IPAGothic"\r\n'
        printf '"ＭＳ Ｐゴシック"="IPAPGothic"\r\n\r\n'
        # The screen's DPI, as the display scaling of Windows sets it (144 is 150 %).
        printf '[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n'
        printf '"LogPixels"=dword:%08x\r\n\r\n' "$dpi"
        # Unmanaged windows: on a display without a window manager (Xvfb) Wine
        # would otherwise wait two seconds for one each time a window is hidden.
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n'
        printf '"Managed"="N"\r\n'
    } | iconv -f UTF-8 -t UTF-16LE
} >"$settings"

# KESVAR_WINE_KEEP_SESSION=FIFO leaves the boot's Wine session running for
# the caller, who holds FIFO open and ends the session: a Windows program
# reading FIFO keeps Wine's services from ending with the last other program.
# Under the x86 emulation a second boot costs minutes.
keep=${KESVAR_WINE_KEEP_SESSION:-}
persistence=-p10
if [[ $keep ]]; then
    persistence=-p
fi

started=$(date +%s)
echo "wineprefix: creating $prefix"
# One Wine session for the boot and the settings: the server outlives the
# boot's last process for a few seconds. Output to /dev/null: Wine's
# background services would hold a pipe open. Under the emulation the first
# boot of a prefix now and then hangs; the second goes through.
mkdir -p "$prefix"
# The boot's own exit status is not trusted: under the emulation one of its
# services dies at start while the prefix comes out whole. The settings and
# the checks below tell.
for ((try = 1; ; try++)); do
    if ! wineserver "$persistence" </dev/null >/dev/null 2>&1; then
        echo "wineprefix: wineserver does not start in $prefix" >&2
        exit 1
    fi
    status=0
    timeout -k 10 "$boot_limit" "${xrun[@]}" "${wine[@]}" wineboot -i </dev/null >/dev/null 2>&1 || status=$?
    # Under the emulation the boot may end in failure and still have made
    # the prefix; only a boot cut short by its time limit is tried again.
    booted=
    if ((status != 124 && status != 137)); then
        booted=1
        ((status == 0)) || echo "wineprefix: the boot ended with status $status; going on"
    fi
    if [[ $booted && $keep ]]; then
        "${wine[@]}" cmd.exe <"$keep" >/dev/null 2>&1 &
    fi
    if [[ $booted ]] &&
        timeout -k 10 "$limit" "${wine[@]}" reg import "Z:${settings//\//\\}" </dev/null >/dev/null 2>&1; then
        break
    fi
    timeout -k 5 30 wineserver -k 2>/dev/null || true
    if ((try == tries)); then
        echo "wineprefix: the prefix could not be booted and set (the boot's status: $status)" >&2
        exit 1
    fi
    echo "wineprefix: the boot failed or did not end within $boot_limit s (status $status), once more"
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
# user.reg keeps non-ASCII names as \x escapes of UTF-16 units.
settings_saved() {
    grep -qF '"\xff2d\xff33 \x30b4\x30b7\x30c3\x30af"="IPAGothic"' "$prefix/user.reg" &&
        grep -qF '"\xff2d\xff33 \xff30\x30b4\x30b7\x30c3\x30af"="IPAPGothic"' "$prefix/user.reg" &&
        grep -qF '"Managed"="N"' "$prefix/user.reg" &&
        grep -qF "$(printf '"LogPixels"=dword:%08x' "$dpi")" "$prefix/user.reg"
}
if [[ $keep ]]; then
    # A running server writes its registry out within half a minute of a change.
    waited=0
    until settings_saved || ((waited >= limit)); do
        sleep 5
        ((waited += 5))
    done
else
    # Otherwise only once it is gone.
    timeout -k 10 "$limit" wineserver -w
fi
if ! settings_saved; then
    echo "wineprefix: the fonts, the DPI or the window setting did not reach $prefix/user.reg" >&2
    exit 1
fi

touch "$stamp"
echo "wineprefix: ready in $(($(date +%s) - started)) s ($dpi DPI)"
