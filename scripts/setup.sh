#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test, and generates
# the ja_JP.UTF-8 locale. Does nothing when everything is already present.
set -euo pipefail

packages=(
    cmake
    ninja-build
    g++
    libgtest-dev
    googletest                  # its sources are built with MinGW for the Windows tests
    libbenchmark-dev
    clang                       # the libFuzzer targets (scripts/fuzz.sh)
    libclang-rt-14-dev          # libFuzzer and the sanitizers' run-time for clang
    g++-mingw-w64-x86-64-posix  # -posix: the -win32 variants have no std::mutex
    g++-mingw-w64-i686-posix
    binutils-mingw-w64-x86-64
    binutils-mingw-w64-i686
    wine                        # /usr/bin/wine picks wine64 when wine32 is absent
    wine64                      # wine32 only through setup-x86.sh, which keeps /usr/bin/wine on this
    xvfb
    xauth
    x11-utils
    xdotool
    imagemagick
    fonts-ipafont-gothic
    fonts-wine                  # Marlett: the caption buttons Wine draws
    locales
    tzdata                      # the engine's tests run in several time zones
    zip
    emscripten                  # kesvar.html: the engine as WebAssembly
    chromium                    # the page's tests, headless
    chromium-driver
    python3-selenium            # for Debian's own /usr/bin/python3
)

# The page's build takes a package from the npm registry; Node.js may bring npm already.
command -v npm >/dev/null || packages+=(npm)

missing=()
for pkg in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null || true)
    [[ $status == ii* ]] || missing+=("$pkg")
done

as_root() {
    if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Wine takes its code page (932) from LANG, which needs the locale generated.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    echo "setup: generating ja_JP.UTF-8"
    if grep -q '^# *ja_JP\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        as_root sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    elif ! grep -q '^ja_JP\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        echo 'ja_JP.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    fi
    as_root locale-gen
fi

# 32-bit Wine under emulation, for the x86 build's smoke stage (left out with
# KESVAR_X86=0). Where it cannot be installed that stage says so and is
# skipped; the rest goes on.
if [[ ${KESVAR_X86:-1} != 0 ]] && ! bash "$(dirname "${BASH_SOURCE[0]}")/setup-x86.sh"; then
    echo "setup: the x86 emulation is not installed: the x86 smoke stage will be skipped" >&2
fi
