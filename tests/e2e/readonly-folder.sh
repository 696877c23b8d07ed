#!/usr/bin/env bash
# Kesvar.exe in a program folder that cannot be written: a small tmpfs with
# the program copied in, remounted read-only (which stops root too), then the
# end-to-end test that expects such a folder. Exits 77, which CTest reports as
# skipped, where mount is refused.
#
# usage: tests/e2e/readonly-folder.sh WINEPREFIX E2E_TESTS.exe KESVAR.exe
set -uo pipefail

if [[ $# -ne 3 ]]; then
    echo "usage: $0 WINEPREFIX E2E_TESTS.exe KESVAR.exe" >&2
    exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
prefix=$1
tests=$2
kesvar=$3

folder=$(mktemp -d "${TMPDIR:-/tmp}/kesvar-readonly.XXXXXX")
if ! error=$(mount -t tmpfs -o size=8m tmpfs "$folder" 2>&1); then
    rmdir "$folder"
    echo "SKIPPED: mount refused here ($error); this test needs root and a kernel that allows mount" >&2
    exit 77
fi
# Wine may still hold the program for a moment after it ended.
trap 'umount "$folder" 2>/dev/null || umount -l "$folder"; rmdir "$folder"' EXIT

cp "$kesvar" "$folder/" || exit 1
if ! mount -o remount,ro "$folder"; then
    echo "readonly-folder.sh: the tmpfs could not be remounted read-only" >&2
    exit 1
fi
KESVAR_E2E_READONLY_FOLDER=$folder bash "$root/scripts/wine-run" "$prefix" "$tests" \
    --gtest_filter='KesvarEndToEnd.AnUnwritableFolderKeepsTheSettingsInLocalAppData'
