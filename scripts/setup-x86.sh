#!/usr/bin/env bash
# Installs what runs the x86 build here: 32-bit Wine inside QEMU's user-mode
# emulation (the kernel refuses 32-bit code). Debian packages only; does
# nothing when everything is already present. Exits non-zero, with the reason
# on standard error, when the emulation cannot be installed.
#
# /usr/bin/wine must stay on wine64 for the x64 tests, so the 32-bit loader is
# moved aside BEFORE wine32 is unpacked, and the x86 programs are started
# through scripts/wine32-run instead.
set -euo pipefail

loader=/usr/lib/wine/wine
diverted=/usr/lib/wine/wine32.i386
wrapper=/usr/lib/wine/wine32-qemu

# Wine starts its helpers again by the name in argv[0]: under the emulation
# that name must be a program the kernel can run, so it names this wrapper.
wrapper_text="#!/bin/sh
exec /usr/bin/qemu-i386-static -0 $wrapper $diverted \"\$@\""

as_root() {
    if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}
installed() {
    [[ $(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null) == ii* ]]
}
fail() {
    echo "setup-x86: $*" >&2
    exit 1
}
apt_install() {
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y \
        --no-install-recommends -o DPkg::Lock::Timeout=600 "$@"
}

if [[ $(dpkg --print-architecture) != amd64 ]]; then
    fail "needs an amd64 Debian, not $(dpkg --print-architecture)"
fi

if dpkg --print-foreign-architectures | grep -qx i386 &&
    installed qemu-user-static && installed wine32:i386 &&
    [[ -x $diverted && ! -e $loader && -x $wrapper &&
        $(cat "$wrapper") == "$wrapper_text" ]]; then
    exit 0
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "setup-x86: adding the i386 architecture"
    as_root dpkg --add-architecture i386
    as_root apt-get update -o DPkg::Lock::Timeout=600 ||
        fail "apt-get update failed after adding i386"
fi

if ! installed qemu-user-static; then
    echo "setup-x86: installing qemu-user-static"
    apt_install qemu-user-static || fail "qemu-user-static could not be installed"
fi

# First the diversion, then wine32: /usr/bin/wine runs the 32-bit loader
# whenever it exists, and wine64 tests may be running right now.
if ! dpkg-divert --list "$loader" | grep -q "$diverted"; then
    echo "setup-x86: diverting $loader to $diverted"
    as_root dpkg-divert --package kesvar-x86 --add --rename --divert "$diverted" "$loader"
fi
[[ -e $loader ]] && fail "$loader exists despite the diversion"

if ! installed wine32:i386; then
    echo "setup-x86: installing wine32:i386"
    apt_install wine32:i386 || fail "wine32:i386 could not be installed"
fi
[[ -x $diverted ]] || fail "$diverted missing after installing wine32:i386"
[[ -e $loader ]] && fail "$loader appeared: /usr/bin/wine would now be 32-bit"

if [[ ! -x $wrapper || $(cat "$wrapper") != "$wrapper_text" ]]; then
    printf '%s\n' "$wrapper_text" | as_root tee "$wrapper" >/dev/null
    as_root chmod 755 "$wrapper"
fi
echo "setup-x86: 32-bit Wine under qemu-i386-static is ready ($wrapper)"
