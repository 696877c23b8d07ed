#!/usr/bin/env python3
"""Puts the page, its styles, its script, the engine and the icon into one file.

    assemble.py --engine kesvar-engine.js --notice LICENSE --worker saxes.js \
        --worker workbook.js --worker sheet-worker.js --output kesvar.html kesvar.html kesvar.css Kesvar.ico kesvar.js sheet.js

The page's policy allows exactly the inline style and scripts written here,
by their hashes, and no connection at all. The worker's script is kept as
text, not run (its parts one after the other): the page starts its worker
from the engine's script and it through a blob: address, the one kind of
worker the policy allows. A library's licence (--notice) goes before the
worker's parts as a comment, as its terms ask.
"""

import argparse
import base64
import hashlib
import sys


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", required=True)
    parser.add_argument("--worker", required=True, action="append")
    parser.add_argument("--notice", action="append", default=[])
    parser.add_argument("--output", required=True)
    parser.add_argument("page")
    parser.add_argument("style")
    parser.add_argument("icon")
    parser.add_argument("scripts", nargs="+")
    args = parser.parse_args()

    page = read(args.page)
    style = read(args.style)
    engine = read(args.engine)
    notices = [read(path) for path in args.notice]
    if any("*/" in text for text in notices):
        sys.exit("assemble.py: a notice holds */, which would end its comment early")
    worker = "\n".join(["/*!\n" + text + "*/" for text in notices] + [read(path) for path in args.worker])
    scripts = [engine] + [read(path) for path in args.scripts]
    for text in scripts + [worker]:
        if "</script" in text.lower():
            sys.exit("assemble.py: a script holds </script>, which would end it early")
    with open(args.icon, "rb") as f:
        icon = "data:image/x-icon;base64," + base64.b64encode(f.read()).decode()

    policy = "; ".join([
        "default-src 'none'",
        "script-src " + " ".join(digest(text) for text in scripts) + " 'wasm-unsafe-eval'",
        "worker-src blob:",
        "style-src " + digest(style),
        "img-src data:",
        "connect-src 'none'",
        "form-action 'none'",
        "base-uri 'none'",
    ])
    replacements = {
        "@POLICY@": policy,
        "@ICON@": icon,
        "<!--@STYLE@-->": "<style>" + style + "</style>",
        "<!--@SCRIPTS@-->": '<script type="text/plain" id="kesvar-worker">' + worker + "</script>"
                            + '<script id="kesvar-engine">' + engine + "</script>"
                            + "".join("<script>" + text + "</script>" for text in scripts[1:]),
    }
    for marker, text in replacements.items():
        if page.count(marker) != 1:
            sys.exit(f"assemble.py: {args.page} must hold {marker} once")
        page = page.replace(marker, text)
    with open(args.output, "w", encoding="utf-8", newline="\n") as f:
        f.write(page)


if __name__ == "__main__":
    main()
