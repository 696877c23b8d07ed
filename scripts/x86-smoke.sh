#!/usr/bin/env bash
# Runs the x86 release programs (build/win32/bin) for a smoke set under 32-bit
# Wine inside QEMU's user-mode emulation, and compares them with the x64
# programs (build/win64) run under wine64:
#   - kesvar-cli.exe: the worked example's text, and a small sheet's CSV bytes;
#   - Kesvar.exe, driven by the x86 end-to-end driver: a refused combination
#     shows its box, then one Calculate with ages and the advanced-course path
#     to the master's course gives the x64 run's result text and INI files;
#   - Dorvanta.exe converts a year in each calendar;
#   - no x86 program imports a 32-bit time function.
# Every Wine process costs about a minute of processor time under the
# emulation, so the checks share one Wine session (one wineboot), ended at the
# end, and the set stays small; the x64 build remains the full test target.
#
# Exit status: 0 passed, 77 skipped (the emulation cannot be installed here;
# the reason is printed), anything else failed.
#
# usage: scripts/x86-smoke.sh   (after scripts/build.sh win32 win64)
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# One line for the test command's summary, when it asks for one.
note() {
    echo "x86: $*"
    if [[ -n ${KESVAR_STEP_NOTE:-} ]]; then
        echo "$*" >"$KESVAR_STEP_NOTE"
    fi
}

if ! reason=$(bash scripts/setup-x86.sh 2>&1 >/dev/null); then
    note "skipped: ${reason##*$'\n'}"
    exit 77
fi
if [[ -z ${DISPLAY:-} ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

x86=$root/build/win32
x64=$root/build/win64
wine32=/usr/lib/wine/wine32-qemu
work=$(mktemp -d)
export WINEPREFIX=$x86/wineprefix WINEARCH=win32 WINEDEBUG=-all
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
# No desktop menu entries, no debugger for a system process that dies: each
# would be one more emulated process.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
# The programs here are about twenty times slower than under wine64.
export KESVAR_E2E_TIME_SCALE=20

# Only this prefix's server is ended, and the x64 runs' one is waited for:
# other Wine sessions on the machine are none of this script's business.
end_session() {
    timeout -k 5 60 wineserver -k 2>/dev/null
    timeout -k 5 120 wineserver -w
    WINEPREFIX=$x64/wineprefix timeout -k 5 120 wineserver -w
    rm -rf "$work"
}
trap end_session EXIT

failed=()
times=()
record() {
    local name=$1 status=$2 seconds=$3
    if ((status == 0)); then
        echo "x86: $name: ok ($seconds s)"
    else
        echo "x86: $name: FAILED ($seconds s)"
        failed+=("$name")
    fi
    times+=("$name $seconds s")
}
check() {
    local name=$1 t0=$SECONDS status=0
    shift
    "$@" || status=$?
    record "$name" "$status" $((SECONDS - t0))
}
# Checks side by side, each with its output in a file: an emulated program
# mostly waits for processor time, and the machine has more than one core.
declare -A pids=()
start() {
    local name=$1
    shift
    ("$@" >"$work/$name.log" 2>&1; echo $? >"$work/$name.status"; echo $SECONDS >"$work/$name.end") &
    pids[$name]=$!
}
finish() {
    local name=$1 t0=$2
    wait "${pids[$name]}"
    cat "$work/$name.log"
    record "$name" "$(cat "$work/$name.status" 2>/dev/null || echo 1)" \
        $(($(cat "$work/$name.end" 2>/dev/null || echo $SECONDS) - t0))
}

# An x86 program under the emulation: its standard output to a file, its
# standard error (where qemu also reports signals Wine handles) to another.
run32() {
    local out=$1
    shift
    timeout -k 10 900 "$wine32" "$@" </dev/null >"$out" 2>"$out.err"
}
run64() {
    local out=$1
    shift
    KESVAR_E2E_TIME_SCALE=1 KESVAR_WINE_TIMEOUT=600 bash scripts/wine-run "$x64/wineprefix" "$@" >"$out" 2>"$out.err"
}
# Two runs agree in exit status and bytes.
same() {
    local what=$1 status32=$2 status64=$3 file32=$4 file64=$5
    if [[ $status32 != "$status64" ]]; then
        echo "x86: $what: exit status $status32, x64 $status64" >&2
        tail -5 "$file32.err" >&2 2>/dev/null
        return 1
    fi
    if ! cmp "$file32" "$file64" >&2; then
        diff "$file32" "$file64" | head -20 >&2
        return 1
    fi
}

imports() {
    local exe
    for exe in Kesvar Dorvanta kesvar-cli; do
        cmake -DOBJDUMP=i686-w64-mingw32-objdump -DEXECUTABLE="$x86/bin/$exe.exe" \
            -P cmake/CheckTimeImports.cmake || return 1
    done
}

# Wine's services start once, for every check: minutes under the emulation.
# A prefix made just now comes with its session still running, booted.
boot() {
    local status=0
    wineserver -p </dev/null >/dev/null 2>&1 || status=$?
    if ((status == 2)); then
        echo "x86: the session that made the prefix goes on"
        return 0
    fi
    ((status == 0)) && timeout -k 10 1200 "$wine32" wineboot </dev/null >/dev/null 2>&1
}

example=(--birth 1980-01-01 --final 大学 --outcome 卒業 --ages --today 2026-12-15)
worked_example() {
    local s32=0 s64=0
    run32 "$work/example32.txt" "$x86/bin/kesvar-cli.exe" "${example[@]}" || s32=$?
    run64 "$work/example64.txt" "$x64/bin/kesvar-cli.exe" "${example[@]}" || s64=$?
    same "worked example" "$s32" "$s64" "$work/example32.txt" "$work/example64.txt" &&
        grep -q '現在の年齢は46歳と348日です。' "$work/example32.txt"
}

# One job: with two, the emulated run does not end (see the README).
sheet() {
    local s32=0 s64=0 sheet=tests/x86/applicants.csv
    run32 "$work/sheet32.txt" "$x86/bin/kesvar-cli.exe" --csv "$sheet" -o "$work/sheet32.csv" \
        --today 2026-12-15 --jobs 1 || s32=$?
    run64 "$work/sheet64.txt" "$x64/bin/kesvar-cli.exe" --csv "$sheet" -o "$work/sheet64.csv" \
        --today 2026-12-15 || s64=$?
    same "sheet" "$s32" "$s64" "$work/sheet32.csv" "$work/sheet64.csv" &&
        same "sheet summary" "$s32" "$s64" "$work/sheet32.txt" "$work/sheet64.txt"
}

calculate_filter=KesvarEndToEnd.AdvancedCoursePathIsRefusedWithoutThatCourseThenCalculated
windows() {
    local s32=0 s64=0 file
    mkdir -p "$work/keep32" "$work/keep64"
    KESVAR_E2E_KEEP=$work/keep32 run32 "$work/e2e32.txt" "$x86/tests/e2e_tests.exe" \
        --gtest_filter="$calculate_filter:ConverterEndToEnd.DorvantaAloneOpensOnTheCurrentYearAndConvertsTypedYears" ||
        s32=$?
    KESVAR_E2E_KEEP=$work/keep64 run64 "$work/e2e64.txt" "$x64/tests/e2e_tests.exe" \
        --gtest_filter="$calculate_filter" || s64=$?
    if ((s32 != 0 || s64 != 0)); then
        echo "x86: end-to-end: exit status $s32, x64 $s64" >&2
        cat "$work/e2e32.txt" >&2
        return 1
    fi
    for file in history.txt Kesvar.ini KesvarDlg.ini; do
        same "$file" 0 0 "$work/keep32/$file" "$work/keep64/$file" || return 1
    done
}

started=$SECONDS
# Once per build folder; without it nothing else can run.
# A prefix made now comes with its session, kept running by a program that
# reads this pipe until the script ends.
mkfifo "$work/session"
exec 8<>"$work/session"
check "prefix" env KESVAR_WINE_KEEP_SESSION="$work/session" bash scripts/wineprefix.sh --x86 "$WINEPREFIX"
if ((${#failed[@]})); then
    note "FAILED: the x86 Wine prefix could not be made"
    exit 1
fi
check "imports" imports
check "session start (wineboot)" boot
t0=$SECONDS
start "kesvar-cli worked example" worked_example
start "kesvar-cli sheet" sheet
start "Kesvar and Dorvanta end to end" windows
finish "kesvar-cli worked example" "$t0"
finish "kesvar-cli sheet" "$t0"
finish "Kesvar and Dorvanta end to end" "$t0"
figures="$((SECONDS - started)) s ($(IFS=,; echo "${times[*]}" | sed 's/,/, /g'))"
if ((${#failed[@]})); then
    note "FAILED after $figures"
    exit 1
fi
note "passed in $figures"
