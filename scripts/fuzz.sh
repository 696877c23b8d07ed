#!/usr/bin/env bash
# Runs every libFuzzer target for SECONDS each (default 600), one after the
# other, from its seed corpus in the repository plus what earlier runs found,
# and prints the executions per target. An input that fails a target is kept
# in build/fuzz/findings and fails the run.
#
# usage: scripts/fuzz.sh [SECONDS [TARGET...]]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
seconds=${1:-600}
shift || true

bash scripts/build.sh fuzz >/dev/null
targets=("$@")
if ((${#targets[@]} == 0)); then
    for exe in build/fuzz/targets/*; do
        targets+=("$(basename "$exe")")
    done
fi

run=$root/build/fuzz/run
findings=$root/build/fuzz/findings
mkdir -p "$run" "$findings"
# The profile store's target writes a file per input: keep that off the disk.
if [[ -d /dev/shm && -w /dev/shm ]]; then
    export TMPDIR=/dev/shm
fi

failed=0
for target in "${targets[@]}"; do
    seeds=$(find tests -type d -path "*/fuzz/$target" | head -n 1)
    if [[ -z $seeds ]]; then
        echo "fuzz.sh: no seed folder tests/.../fuzz/$target" >&2
        exit 2
    fi
    corpus=$run/corpus/$target
    log=$run/$target.log
    mkdir -p "$corpus"
    status=ok
    # New inputs go to the first folder; the seeds stay as they are.
    if ! "build/fuzz/targets/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$findings/$target-" "$corpus" "$seeds" >"$log" 2>&1; then
        status="FAILED (see $log)"
        failed=1
    fi
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    printf '%-16s %12s executions in %s s: %s\n' "$target" "${executions:-?}" "$seconds" "$status"
done
exit $failed
