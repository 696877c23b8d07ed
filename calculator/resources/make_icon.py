#!/usr/bin/env python3
"""Writes Kesvar.ico: a mortarboard with its tassel over a rolled diploma.

Two images, 32x32 and 16x16, 4 bits per pixel with the standard 16-colour
palette. The pictures are drawn below as character grids so they can be
touched up by hand; the output is byte-for-byte the same on every run.

    python3 make_icon.py [output.ico] [--preview preview.png]

Without an output name it replaces Kesvar.ico beside this script.
"""

import os
import struct
import sys
import zlib

# The classic 16-colour palette, so the icon looks the same on every display.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]

# Grid letter -> palette index; '.' is transparent.
COLOURS = {
    'K': 0,   # black outline
    'D': 1,   # dark red ribbon shade
    'O': 3,   # olive tassel shade
    'N': 4,   # navy cap
    'S': 7,   # silver paper shade
    'G': 8,   # grey
    'R': 9,   # red ribbon
    'Y': 11,  # yellow tassel
    'B': 12,  # blue highlight
    'W': 15,  # white paper
}

ICON_32 = [
    "................................",
    "................................",
    "..............KKKK..............",
    "............KKBBNNKK............",
    "..........KKBBNNNNNNKK..........",
    "........KKBBNNNNNNNNNNKK........",
    "......KKBBNNNNNNNNNNNNNNKK......",
    "....KKBBNNNNNNNNNNNNNNNNNNKK....",
    "..KKBBNNNNNNNNNYYNNNNNNNNNNNKK..",
    "KKNNNNNNNNNNNNNYYYYYNNNNNNNNNNKK",
    "..KKNNNNNNNNNNNNNNNYYYYYYYYYKK..",
    "....KKNNNNNNNNNNNNNNNNNNNNKYK...",
    "......KKNNNNNNNNNNNNNNNNKK.Y....",
    "........KKNNNNNNNNNNNNKK...Y....",
    "........KBKKNNNNNNNNKKNK...Y....",
    "........KBBNKKNNNNKKNNNK...Y....",
    "........KBBNNNKKKKNNNNNK...Y....",
    "........KBBNNNNNNNNNNNNK...Y....",
    "........KBBNNNNNNNNNNNNK...Y....",
    "........KBBNNNNNNNNNNNNK..OYO...",
    "........KBBNNNNNNNNNNNNK.OYYYO..",
    "........KBBNNNNNNNNNNNNK.OYYYO..",
    ".........KKKKKKKKKKKKKK..OYYYO..",
    "...KKKKKKKKKKRRDKKKKKKK..OYYYO..",
    "..KSKWWWWWWWWRRDWWWWWWWK.OYYYO..",
    ".KSWSKWWWWWWWRRDWWWWWWWK.OYOYO..",
    ".KSKSKWWWWWWWRRDWWWWWWWK..O.O...",
    ".KSSSKWWWWWWWRRDWWWWWWWK........",
    "..KSKSSSSSSSSRRDSSSSSSSK........",
    "...KKKKKKKKKKRRDKKKKKKK.........",
    "............R...R...............",
    "...........R.....R..............",
]

ICON_16 = [
    "................",
    "......KKKK......",
    "....KKBBNNKK....",
    "..KKBBNNNNNNKK..",
    "KKNNNNNYYYYYNNKK",
    "..KKNNNNNNNNYK..",
    "....KKNNNNKKKY..",
    "....KBKKKKNK.Y..",
    "....KBBNNNNK.Y..",
    "....KBBNNNNK.Y..",
    "....KBBNNNNKOYO.",
    ".....KKKKKK.OYO.",
    "............OYO.",
    "............O.O.",
    "................",
    "................",
]


def check_grid(grid, size):
    if len(grid) != size or any(len(row) != size for row in grid):
        raise ValueError("grid is not %dx%d" % (size, size))
    for row in grid:
        for ch in row:
            if ch != '.' and ch not in COLOURS:
                raise ValueError("unknown colour letter %r" % ch)


def image_bytes(grid):
    """One icon image: BITMAPINFOHEADER, palette, colour bits, mask bits."""
    size = len(grid)
    xor_stride = ((size * 4 + 31) // 32) * 4
    and_stride = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0,
                         (xor_stride + and_stride) * size, 0, 0, 0, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    xor_rows = []
    and_rows = []
    for row in reversed(grid):  # DIBs are stored bottom-up
        nibbles = [COLOURS.get(ch, 0) for ch in row]
        xor = bytearray(xor_stride)
        for x, value in enumerate(nibbles):
            xor[x // 2] |= value << (4 if x % 2 == 0 else 0)
        mask = bytearray(and_stride)
        for x, ch in enumerate(row):
            if ch == '.':
                mask[x // 8] |= 0x80 >> (x % 8)
        xor_rows.append(bytes(xor))
        and_rows.append(bytes(mask))
    return header + palette + b"".join(xor_rows) + b"".join(and_rows)


def icon_file(grids):
    images = [image_bytes(grid) for grid in grids]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for grid, data in zip(grids, images):
        size = len(grid)
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 16, 0, 1, 4,
                           len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def preview_png(grids, scale=8):
    """Both images side by side on a light checker, for looking at the artwork."""
    width = sum(len(g) for g in grids) * scale + scale * (len(grids) + 1)
    height = max(len(g) for g in grids) * scale + scale * 2
    pixels = [[(0xE8, 0xE8, 0xE8) if ((x // scale) + (y // scale)) % 2 else (0xFF, 0xFF, 0xFF)
               for x in range(width)] for y in range(height)]
    left = scale
    for grid in grids:
        for gy, row in enumerate(grid):
            for gx, ch in enumerate(row):
                if ch == '.':
                    continue
                colour = PALETTE[COLOURS[ch]]
                for y in range(scale):
                    for x in range(scale):
                        pixels[scale + gy * scale + y][left + gx * scale + x] = colour
        left += len(grid) * scale + scale
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main(argv):
    output = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Kesvar.ico")
    preview = None
    args = list(argv)
    while args:
        arg = args.pop(0)
        if arg == "--preview":
            preview = args.pop(0)
        else:
            output = arg
    check_grid(ICON_32, 32)
    check_grid(ICON_16, 16)
    grids = [ICON_32, ICON_16]
    with open(output, "wb") as f:
        f.write(icon_file(grids))
    if preview:
        with open(preview, "wb") as f:
            f.write(preview_png(grids))


if __name__ == "__main__":
    main(sys.argv[1:])
