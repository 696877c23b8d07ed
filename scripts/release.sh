#!/usr/bin/env bash
# Builds the release of both programs and kesvar-cli, x86 (the shipping build)
# and x64, and puts each set side by side in one zip under dist/ with the
# read-me files and kesvar.html, the same calculator as one web page.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh win32 win64 web

mkdir -p dist
for arch in x86:win32 x64:win64; do
    name=Kesvar-${arch%%:*}
    stage=$(mktemp -d)
    mkdir "$stage/$name"
    cp "build/${arch#*:}/bin/Kesvar.exe" "build/${arch#*:}/bin/Dorvanta.exe" "build/${arch#*:}/bin/kesvar-cli.exe" \
        build/web/kesvar.html "$stage/$name/"
    # Windows read-mes: CR LF, and a byte-order mark so that Notepad reads UTF-8.
    for lang in ja en; do
        { printf '\xef\xbb\xbf'; sed 's/$/\r/' "packaging/readme-$lang.txt"; } >"$stage/$name/readme-$lang.txt"
    done
    rm -f "dist/$name.zip"
    (cd "$stage" && TZ=UTC touch -t 202601010000 "$name" "$name"/* && zip -q -X -r "$root/dist/$name.zip" "$name")
    rm -rf "$stage"
    echo "release.sh: dist/$name.zip ($(stat -c %s "dist/$name.zip") bytes)"
done
