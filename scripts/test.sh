#!/usr/bin/env bash
# Builds everything and runs every test: natively, under ASan/UBSan, the
# libFuzzer targets briefly, for the x64 Windows build under wine64 on a
# virtual X display, and for the web page in headless Chromium. The x86 build
# runs a smoke set only (scripts/x86-smoke.sh): this kernel runs no 32-bit
# program, so its 32-bit Wine runs under user-mode emulation, minutes per
# program.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
started=$(date +%s)

bash scripts/setup.sh

failed=()
summary=()
# Runs one step. Exit status 77 means skipped; a step may leave one line for
# the summary (its reason, its figures) in the file KESVAR_STEP_NOTE names.
step() {
    local name=$1 t0=$SECONDS rc=0 result note
    shift
    echo "==== $name"
    export KESVAR_STEP_NOTE
    KESVAR_STEP_NOTE=$(mktemp)
    "$@" || rc=$?
    note=$(head -n 1 "$KESVAR_STEP_NOTE")
    rm -f "$KESVAR_STEP_NOTE"
    if ((rc == 0)); then
        result="ok ($((SECONDS - t0)) s)"
    elif ((rc == 77)); then
        result="skipped ($((SECONDS - t0)) s)"
    else
        result="FAILED ($((SECONDS - t0)) s)"
        failed+=("$name")
    fi
    echo "==== $name: $result"
    summary+=("$name: $result${note:+: $note}")
    ((rc == 0 || rc == 77))
}

declare -A built=()
for config in native asan win64 win32 web fuzz; do
    if step "build $config" bash scripts/build.sh "$config"; then
        built[$config]=1
    fi
done

ctest_args=(--output-on-failure --no-tests=error)

if [[ -v built[native] ]]; then
    step "test native" ctest --test-dir build/native "${ctest_args[@]}" || true
fi

if [[ -v built[asan] ]]; then
    step "test asan" env UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build/asan "${ctest_args[@]}" || true
fi

# The page against the native kesvar-cli, which the web build cannot build.
if [[ -v built[web] ]]; then
    step "test web (chromium)" env KESVAR_CLI="$root/build/native/bin/kesvar-cli" \
        ctest --test-dir build/web "${ctest_args[@]}" || true
fi

# Each libFuzzer target briefly, so that they keep working; scripts/fuzz.sh
# without an argument is the long run.
if [[ -v built[fuzz] ]]; then
    step "fuzz (15 s per target)" bash scripts/fuzz.sh 15 || true
fi

win_tests() {
    local prefix=$root/build/win64/wineprefix
    # One Wine server for the whole run, rather than one start per test
    # program; killed at the end so nothing outlives the X server.
    timeout -k 30 "${KESVAR_WIN_TEST_TIMEOUT:-3600}" \
        xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
            export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all
            export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
            wineserver -p </dev/null >/dev/null 2>&1
            shift
            ctest --test-dir build/win64 "$@"
            rc=$?
            # The prefixes of other screen DPIs have servers of their own.
            for other in "$WINEPREFIX" "$WINEPREFIX"-*dpi; do
                [[ -d $other ]] || continue
                WINEPREFIX=$other wineserver -k 2>/dev/null
                WINEPREFIX=$other timeout -k 5 30 wineserver -w
            done
            exit $rc' _ "$prefix" "${ctest_args[@]}"
}
if [[ -v built[win64] ]]; then
    step "wine prefix" bash scripts/wineprefix.sh build/win64/wineprefix &&
        step "test win64 (wine)" win_tests || true
fi

# The x86 release programs, a smoke set under emulated 32-bit Wine, compared
# with the x64 ones: about twenty minutes, most of them making the emulated
# prefix. KESVAR_X86=0 leaves the step out, and the summary says so.
x86_tests() {
    local rc=0
    if [[ ${KESVAR_X86:-1} == 0 ]]; then
        echo "left out (KESVAR_X86=0)" >"$KESVAR_STEP_NOTE"
        return 77
    fi
    timeout -k 30 1800 bash scripts/x86-smoke.sh || rc=$?
    # Whatever a time-out left of the stage's own Wine session.
    WINEPREFIX=$root/build/win32/wineprefix timeout -k 5 60 wineserver -k 2>/dev/null
    return $rc
}
if [[ -v built[win32] && -v built[win64] ]]; then
    step "test x86 (emulated, smoke set)" x86_tests || true
fi

elapsed=$(($(date +%s) - started))
echo "test.sh: summary"
printf '  %s\n' "${summary[@]}"
if ((${#failed[@]})); then
    printf 'test.sh: FAILED after %d s: %s\n' "$elapsed" "$(IFS=,; echo "${failed[*]}" | sed 's/,/, /g')"
    exit 1
fi
echo "test.sh: PASSED in $elapsed s (native, asan, fuzz, win64, web tests passed; x86 smoke set as above)"
