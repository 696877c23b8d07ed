#!/usr/bin/env python3
"""Fails on an include that points up or sideways between the layers.

usage: check_layers.py [ROOT]

Arrows point down only: framework/core <- engine <- history <- the front ends
(calculator, converter, cli, web), with framework/win beside the engine for
the Windows programs. A front end may use every layer below it but no other
front end. Includes are written by bare name and found through the include
folders, so each one is looked up in the including file's folder first, then
anywhere in the tree; it is wrong only where every file of that name lies in
a folder the including one may not use. Prints each such include as
FILE:LINE and exits 1.
"""
import os
import re
import sys

CORE = "framework/core"
WIN = "framework/win"
FRONT_ENDS = ("calculator", "converter", "cli", "web")

# What each layer may include, its own files included.
ALLOWED = {
    CORE: {CORE},
    WIN: {CORE, WIN},
    "engine": {CORE, "engine"},
    "history": {CORE, "engine", "history"},
}
for front_end in FRONT_ENDS:
    ALLOWED[front_end] = {CORE, WIN, "engine", "history", front_end}

SOURCE_SUFFIXES = (".h", ".cpp", ".rc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(relative):
    for layer in sorted(ALLOWED, key=len, reverse=True):
        if relative == layer or relative.startswith(layer + "/"):
            return layer
    return None


def source_files(root):
    for layer in ALLOWED:
        for folder, _, names in os.walk(os.path.join(root, layer)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    files = sorted(source_files(root))
    by_name = {}
    for path in files:
        by_name.setdefault(os.path.basename(path), []).append(path)

    wrong = []
    for path in files:
        layer = layer_of(path)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                beside = os.path.normpath(os.path.join(os.path.dirname(path), included))
                if beside in files:
                    candidates = [beside]
                else:
                    candidates = [p for p in by_name.get(os.path.basename(included), [])
                                  if p.endswith("/" + included) or p == included]
                if not candidates:
                    continue  # a system or third-party header
                if any(layer_of(c) in ALLOWED[layer] for c in candidates):
                    continue
                wrong.append(f"{path}:{number}: {layer} includes \"{included}\" "
                             f"from {', '.join(sorted({layer_of(c) for c in candidates}))}")

    for message in wrong:
        print(message)
    if wrong:
        print(f"check_layers: {len(wrong)} include(s) pointing up or sideways")
        return 1
    print(f"check_layers: {len(files)} files, every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
