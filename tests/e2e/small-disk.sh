#!/usr/bin/env bash
# Runs the SmallDisk tests of the fault test program with Kesvar's folder on
# a small tmpfs: first on the empty disk, then filled to the last byte, then
# remounted read-only. Needs root and a kernel that lets it mount; where
# mount is refused it says so and reports the test skipped (77).
#
# usage: small-disk.sh PREFIX_DIR fault_tests.exe
set -uo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 PREFIX_DIR fault_tests.exe" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=$1
tests=$2

disk=$(mktemp -d "$(dirname "$tests")/small-disk.XXXXXX")
cleanup() {
    if mountpoint -q "$disk"; then
        umount "$disk" || umount -l "$disk"
    fi
    rmdir "$disk"
}
trap cleanup EXIT

if ! mount -t tmpfs -o size=8m,mode=0755 kesvar-small-disk "$disk" 2>/tmp/small-disk-mount.$$; then
    echo "small-disk: SKIPPED: mount refused here: $(cat /tmp/small-disk-mount.$$)"
    rm -f /tmp/small-disk-mount.$$
    exit 77
fi
rm -f /tmp/small-disk-mount.$$

run() {
    KESVAR_E2E_SMALL_DISK=$disk bash "$here/../../scripts/wine-run" "$prefix" "$tests" \
        --gtest_filter="SmallDisk.$1"
}

echo "small-disk: empty disk: Kesvar, its settings files and a file output"
run Prepare || exit 1

# Every block taken: the filler grows until the disk refuses more.
cat /dev/zero >"$disk/filler" 2>/dev/null
if [[ $(df --output=avail -B1 "$disk" | tail -n 1 | tr -d ' ') -ne 0 ]] || echo x >>"$disk/filler" 2>/dev/null; then
    echo "small-disk: the disk did not fill up" >&2
    exit 1
fi
echo "small-disk: full disk ($(df --output=used -B1 "$disk" | tail -n 1 | tr -d ' ') bytes used, none free)"
run CalculateResetAndRestartKeepTheFilesWhole || exit 1

mount -o remount,ro "$disk" || exit 1
if touch "$disk/probe" 2>/dev/null; then
    echo "small-disk: the read-only disk took a file" >&2
    exit 1
fi
echo "small-disk: read-only disk"
run CalculateResetAndRestartKeepTheFilesWhole || exit 1
echo "small-disk: full and read-only cases passed"
