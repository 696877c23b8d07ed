#!/usr/bin/env bash
# Runs the benchmarks: the engine natively, the start-up and Calculate
# timings of the real programs under wine64 on a virtual display, then the
# web page's size, load and recalculation in headless Chromium.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh native win64 web
bash scripts/wineprefix.sh build/win64/wineprefix

build/native/bench/engine_bench
build/native/bench/sheet_bench

xvfb-run -a -s "-screen 0 1280x1024x24" env WINEPREFIX="$root/build/win64/wineprefix" \
    WINEARCH=win64 WINEDEBUG=-all LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 \
    bash -c 'wine "$1" "$2" "$3" "$4"; rc=$?; wineserver -k; exit $rc' _ \
    build/win64/bench/win/StartupBench.exe \
    "$(pwd)/build/win64/bin/Kesvar.exe" "$(pwd)/build/win64/bin/Dorvanta.exe" \
    "$(pwd)/build/win64/bench/win/MinimalDialog.exe"

/usr/bin/python3 bench/web/page_bench.py build/web/kesvar.html
