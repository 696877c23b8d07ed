#!/usr/bin/env bash
# Runs the benchmarks: the sizes of the release programs, the engine and
# kesvar-cli natively, the start-up and Calculate timings of the real
# programs under wine64 on a virtual display, then the web page's size,
# load and recalculation in headless Chromium, and a sheet of 100,000 persons
# in its sheet section against kesvar-cli.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh native win64 win32 web
bash scripts/wineprefix.sh build/win64/wineprefix

# The programs ship as they are built here: static, stripped, x86 and x64.
echo "release programs, bytes (limit):"
for config in win32 win64; do
    arch=x86
    [[ $config == win64 ]] && arch=x64
    for exe in build/$config/bin/*.exe; do
        name=$(basename "$exe")
        limit=256
        [[ $name == Dorvanta.exe ]] && limit=160
        size=$(stat -c %s "$exe")
        verdict=ok
        ((size > limit * 1024)) && verdict=OVER
        awk -v a="$arch" -v n="$name" -v s="$size" -v l="$limit" -v v="$verdict" \
            'BEGIN { printf "  %-4s %-16s %9d  %6.1f KB of %d KB  %s\n", a, n, s, s / 1024, l, v }'
        # Static: nothing but system DLLs.
        echo "       imports: $(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { printf "%s ", $3 }')"
    done
done

build/native/bench/engine_bench
build/native/bench/sheet_bench
build/native/bench/check_bench

xvfb-run -a -s "-screen 0 1280x1024x24" env WINEPREFIX="$root/build/win64/wineprefix" \
    WINEARCH=win64 WINEDEBUG=-all LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 \
    bash -c 'wine "$@"; rc=$?; wineserver -k; exit $rc' _ \
    build/win64/bench/win/StartupBench.exe \
    "$(pwd)/build/win64/bin/Kesvar.exe" "$(pwd)/build/win64/bin/Dorvanta.exe" \
    "$(pwd)/build/win64/bench/win/MinimalDialog.exe" "$(pwd)/build/win64/bench/win/TemplateDialog.exe"

/usr/bin/python3 bench/web/page_bench.py build/web/kesvar.html
/usr/bin/python3 bench/web/sheet_bench.py build/web/kesvar.html build/native/bin/kesvar-cli
