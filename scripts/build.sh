#!/usr/bin/env bash
# Configures and builds the named build folders under build/.
#
# usage: scripts/build.sh CONFIG...
#   native  build/native  Linux, RelWithDebInfo
#   asan    build/asan    Linux, Debug, AddressSanitizer + UBSan
#   win64   build/win64   x64 Windows (MinGW-w64); runs under wine64
#   win32   build/win32   x86 Windows (MinGW-w64); the shipping build
#   web     build/web     kesvar.html (emscripten): the engine in one web page
#   fuzz    build/fuzz    libFuzzer targets of the portable code (clang)
#
# Expects the packages from scripts/setup.sh.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${KESVAR_JOBS:-2}

if [[ $# -eq 0 ]]; then
    echo "usage: $0 native|asan|win64|win32|web|fuzz..." >&2
    exit 2
fi

for config in "$@"; do
    case $config in
        native) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
        asan)   args=(-DCMAKE_BUILD_TYPE=Debug -DKESVAR_SANITIZE=ON) ;;
        win64)  args=(-DCMAKE_BUILD_TYPE=Release
                      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x64.cmake") ;;
        win32)  args=(-DCMAKE_BUILD_TYPE=Release
                      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86.cmake") ;;
        # For speed rather than size: whole sheets run through the page's
        # engine, and -Os leaves the string code out of line, at twice the time.
        web)    args=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG") ;;
        fuzz)   args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESVAR_FUZZ=ON
                      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
        *) echo "build.sh: unknown build '$config'" >&2; exit 2 ;;
    esac
    dir=$root/build/$config
    echo "build.sh: $config -> $dir"
    configure=(cmake)
    if [[ $config == web ]]; then
        # Debian's emscripten finds its optimizer's JavaScript modules only here.
        export NODE_PATH=/usr/share/nodejs
        configure=(emcmake cmake)
    fi
    "${configure[@]}" -S "$root" -B "$dir" -G Ninja "${args[@]}"
    cmake --build "$dir" -j "$jobs"
done
