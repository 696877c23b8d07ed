#!/usr/bin/env python3
"""Puts the page, its styles, its script, the engine and the icon into one file.

    assemble.py --engine kesvar-engine.js --output kesvar.html \
        kesvar.html kesvar.css kesvar.js Kesvar.ico

The page's policy allows exactly the inline style and scripts written here,
by their hashes, and no connection at all.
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
    parser.add_argument("--output", required=True)
    parser.add_argument("page")
    parser.add_argument("style")
    parser.add_argument("script")
    parser.add_argument("icon")
    args = parser.parse_args()

    page = read(args.page)
    style = read(args.style)
    scripts = [read(args.engine), read(args.script)]
    for text in scripts:
        if "</script" in text.lower():
            sys.exit("assemble.py: a script holds </script>, which would end it early")
    with open(args.icon, "rb") as f:
        icon = "data:image/x-icon;base64," + base64.b64encode(f.read()).decode()

    policy = "; ".join([
        "default-src 'none'",
        "script-src " + " ".join(digest(text) for text in scripts) + " 'wasm-unsafe-eval'",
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
        "<!--@SCRIPTS@-->": "".join("<script>" + text + "</script>" for text in scripts),
    }
    for marker, text in replacements.items():
        if page.count(marker) != 1:
            sys.exit(f"assemble.py: {args.page} must hold {marker} once")
        page = page.replace(marker, text)
    with open(args.output, "w", encoding="utf-8", newline="\n") as f:
        f.write(page)


if __name__ == "__main__":
    main()
