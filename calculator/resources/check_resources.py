#!/usr/bin/env python3
"""Compiles Kesvar.rc with the MinGW-w64 windres of each target found and
checks the binary resources, read from the COFF object: every byte of the
main dialog template and the About box, string 101, the icon, the version
information and the manifest, which Dorvanta.rc must carry as well.

    python3 check_resources.py [--keep DIR]

Exits with 1 and a list of differences when anything is off. Needs only the
standard library and x86_64-w64-mingw32-windres and/or i686-w64-mingw32-windres.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CONVERTER = os.path.join(HERE, "..", "..", "converter")

TARGETS = [
    ("x86_64-w64-mingw32-windres", "amd64"),
    ("i686-w64-mingw32-windres", "X86"),
]

RT_ICON, RT_DIALOG, RT_STRING, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 5, 6, 14, 16, 24
LANG_JAPANESE = 0x0411

WS_POPUP, WS_CHILD, WS_VISIBLE, WS_DISABLED = 0x80000000, 0x40000000, 0x10000000, 0x08000000
WS_CAPTION, WS_BORDER, WS_SYSMENU, WS_VSCROLL = 0x00C00000, 0x00800000, 0x00080000, 0x00200000
WS_GROUP, WS_TABSTOP, WS_MINIMIZEBOX = 0x00020000, 0x00010000, 0x00020000
DS_SETFONT, DS_MODALFRAME = 0x40, 0x80
WS_EX_APPWINDOW = 0x00040000

ATOM_BUTTON, ATOM_EDIT, ATOM_STATIC, ATOM_COMBOBOX = 0x80, 0x81, 0x82, 0x85
CHILD = WS_CHILD | WS_VISIBLE

# Kind -> (class atom, full style).
PUSH = (ATOM_BUTTON, CHILD | WS_TABSTOP)                              # BS_PUSHBUTTON
PUSH_HIDDEN = (ATOM_BUTTON, WS_CHILD | WS_DISABLED | WS_TABSTOP)
COMBO = (ATOM_COMBOBOX, CHILD | WS_VSCROLL | WS_TABSTOP | 0x0003)     # CBS_DROPDOWNLIST
EDIT_RIGHT = (ATOM_EDIT, CHILD | WS_BORDER | WS_TABSTOP | 0x0002 | 0x0080 | 0x2000)
EDIT_COUNT = (ATOM_EDIT, CHILD | WS_BORDER | WS_TABSTOP | 0x0080 | 0x2000)
EDIT_RESULT = (ATOM_EDIT, CHILD | WS_TABSTOP | 0x0004 | 0x0080 | 0x0800 | 0x1000)
STATIC = (ATOM_STATIC, CHILD)                                         # SS_LEFT
RULE = (ATOM_STATIC, CHILD | 0x0004 | 0x1000)                         # SS_BLACKRECT | SS_SUNKEN
LINK = (ATOM_STATIC, CHILD | 0x0100)                                  # SS_NOTIFY
GROUP = (ATOM_BUTTON, CHILD | 0x0007)                                 # BS_GROUPBOX
CHECK = (ATOM_BUTTON, CHILD | WS_TABSTOP | 0x0003)                    # BS_AUTOCHECKBOX

# Main dialog controls in template order: id, kind, x, y, width, height, text.
MAIN_CONTROLS = [
    (    2, PUSH_HIDDEN, 155,  67,  25,  14, "ｷｬﾝｾﾙ"),
    ( 1000, COMBO,       39,   3,  37,  66, ""),
    ( 1001, EDIT_RIGHT,  79,   3,  28,  13, ""),
    ( 1002, EDIT_RIGHT, 121,   3,  15,  13, ""),
    ( 1003, EDIT_RIGHT, 151,   3,  15,  13, ""),
    (   -1, STATIC,       3,   7,  33,   8, "生年月日"),
    (   -1, STATIC,     110,   8,   9,   8, "年"),
    (   -1, STATIC,     139,   8,   9,   8, "月"),
    (   -1, STATIC,     169,   8,   9,   8, "日"),
    ( 1023, GROUP,      215,  44, 202, 290, "履歴"),
    ( 1005, COMBO,       39,  20,  68,  86, ""),
    ( 1006, COMBO,      121,  20,  86,  90, ""),
    (    1, PUSH,       215,   3, 100,  14, "計算(&C)"),
    ( 1025, PUSH,       215,  20, 100,  14, "Dorvanta(&T)"),
    ( 1035, PUSH,       318,   3, 100,  14, "ファイル出力(&F)"),
    ( 1036, PUSH_HIDDEN, 321, 356, 100,  14, "バージョン(&V)"),
    (   -1, STATIC,       3,  24,  33,   8, "最終学歴"),
    ( 1024, STATIC,     109,  24,   9,   8, "を"),
    (   -1, STATIC,       3,  47,  33,   8, "小学浪人"),
    (   -1, STATIC,      86,  47,  33,   8, "小学留年"),
    (   -1, STATIC,       3,  62,  33,   8, "中学浪人"),
    (   -1, STATIC,      86,  62,  33,   8, "中学留年"),
    (   -1, STATIC,       3,  76,  33,   8, "高校浪人"),
    (   -1, STATIC,      86,  76,  33,   8, "高校留年"),
    (   -1, STATIC,       3, 104,  33,   8, "専門浪人"),
    (   -1, STATIC,      86, 104,  33,   8, "専門留年"),
    (   -1, STATIC,       3,  90,  33,   8, "短大浪人"),
    (   -1, STATIC,      86,  90,  33,   8, "短大留年"),
    (   -1, STATIC,       3, 118,  33,   8, "大学浪人"),
    (   -1, STATIC,      86, 118,  33,   8, "大学留年"),
    (   -1, STATIC,       3, 132,  33,   8, "修士浪人"),
    (   -1, STATIC,      86, 132,  33,   8, "修士留年"),
    (   -1, STATIC,       3, 146,  33,   8, "博士浪人"),
    (   -1, STATIC,      86, 146,  33,   8, "博士留年"),
    (   -1, RULE,         2,  38, 417,   2, ""),
    ( 1007, EDIT_COUNT,  39,  44,  15,  12, ""),
    ( 1008, EDIT_COUNT, 121,  44,  15,  12, ""),
    ( 1009, EDIT_COUNT,  39,  59,  15,  12, ""),
    ( 1010, EDIT_COUNT, 121,  59,  15,  12, ""),
    ( 1011, EDIT_COUNT,  39,  73,  15,  12, ""),
    ( 1012, EDIT_COUNT, 121,  73,  15,  12, ""),
    ( 1015, EDIT_COUNT,  39,  87,  15,  12, ""),
    ( 1016, EDIT_COUNT, 121,  87,  15,  12, ""),
    ( 1013, EDIT_COUNT,  39, 101,  15,  12, ""),
    ( 1014, EDIT_COUNT, 121, 101,  15,  12, ""),
    ( 1017, EDIT_COUNT,  39, 115,  15,  12, ""),
    ( 1018, EDIT_COUNT, 121, 115,  15,  12, ""),
    ( 1019, EDIT_COUNT,  39, 129,  15,  12, ""),
    ( 1020, EDIT_COUNT, 121, 129,  15,  12, ""),
    ( 1021, EDIT_COUNT,  39, 143,  15,  12, ""),
    ( 1022, EDIT_COUNT, 121, 143,  15,  12, ""),
    (   -1, GROUP,        3, 158, 208, 212, "進学・編入・飛び級について"),
    (   -1, STATIC,       9, 176,  49,   8, "高校・高専は"),
    ( 1026, COMBO,       60, 172, 147,  98, ""),
    (   -1, STATIC,       9, 193,  41,   8, "専門学校は"),
    ( 1029, COMBO,       60, 188, 147,  90, ""),
    (   -1, STATIC,       9, 209,  25,   8, "大学は"),
    ( 1027, COMBO,       60, 204, 147, 100, ""),
    ( 1030, COMBO,       60, 220, 147,  96, ""),
    (   -1, STATIC,       9, 224,  41,   8, "進学・編入"),
    ( 1037, CHECK,        9, 237, 120,  10, "小学校で上級学年に編入した"),
    ( 1038, CHECK,        9, 249, 120,  10, "中学校で上級学年に編入した"),
    ( 1031, CHECK,        9, 261, 163,  10, "高校最終学年を飛び越えて大学へ"),
    ( 1042, CHECK,        9, 273,  68,  10, "大学は秋季入学"),
    ( 1039, CHECK,        9, 285,  88,  10, "大学は半年留年した"),
    ( 1032, CHECK,        9, 297, 163,  10, "大学最終学年を飛び越えて大学院へ"),
    ( 1043, CHECK,        9, 309,  80,  10, "大学院は秋季入学"),
    ( 1028, CHECK,        9, 322, 163,  10, "大学院がいきなり博士課程で4年制"),
    ( 1033, CHECK,        9, 334, 163,  10, "修士課程1年短縮"),
    ( 1034, CHECK,        9, 346, 163,  10, "博士課程1年短縮"),
    ( 1044, CHECK,        9, 358, 196,  10, "年齢を表示する"),
    ( 1004, EDIT_RESULT, 219,  56, 195, 274, ""),
    (   -1, STATIC,     224, 338,  57,   8, "最新版はこちら"),
    (   -1, STATIC,      57,  46,   9,   8, "回"),
    (   -1, STATIC,      57,  62,   9,   8, "回"),
    (   -1, STATIC,      57,  76,   9,   8, "回"),
    (   -1, STATIC,      57,  90,   9,   8, "回"),
    (   -1, STATIC,      57, 104,   9,   8, "回"),
    (   -1, STATIC,      57, 118,   9,   8, "回"),
    (   -1, STATIC,      57, 132,   9,   8, "回"),
    (   -1, STATIC,      57, 146,   9,   8, "回"),
    (   -1, STATIC,     139,  46,   9,   8, "回"),
    (   -1, STATIC,     139,  62,   9,   8, "回"),
    (   -1, STATIC,     139,  76,   9,   8, "回"),
    (   -1, STATIC,     139,  90,   9,   8, "回"),
    (   -1, STATIC,     139, 104,   9,   8, "回"),
    (   -1, STATIC,     139, 118,   9,   8, "回"),
    (   -1, STATIC,     139, 132,   9,   8, "回"),
    (   -1, STATIC,     139, 146,   9,   8, "回"),
    ( 1041, LINK,       287, 338, 123,   8, "https://www.example.com/kesvar"),
    ( 1045, PUSH,       318,  20, 100,  14, "リセット(&R)"),
]

ABOUT_CONTROLS = [
    (-1, (ATOM_STATIC, CHILD | 0x0003), 11, 17, 20, 20, 128),         # SS_ICON
    (-1, (ATOM_STATIC, CHILD | 0x0080 | WS_GROUP), 40, 10, 119, 8, "Ostrilo Version 4.00"),
    (-1, (ATOM_STATIC, CHILD | 0x0080), 40, 25, 119, 8, "Copyright (C) Kesvar Project"),
    (1, (ATOM_BUTTON, CHILD | WS_GROUP | WS_TABSTOP | 0x0001), 178, 7, 50, 14, "OK"),
]

VERSION_STRINGS = [
    ("CompanyName", "Kesvar Project"),
    ("FileDescription", "Kesvar 履歴書の学歴計算"),
    ("FileVersion", "4, 0, 0, 1"),
    ("InternalName", "kesvar"),
    ("OriginalFilename", "kesvar.exe"),
    ("ProductName", "kesvar ｱﾌﾟﾘｹｰｼｮﾝ"),
    ("ProductVersion", "4, 0, 0, 1"),
]


class Reader:
    def __init__(self, data, pos=0):
        self.data = data
        self.pos = pos

    def u16(self):
        value = struct.unpack_from("<H", self.data, self.pos)[0]
        self.pos += 2
        return value

    def s16(self):
        value = struct.unpack_from("<h", self.data, self.pos)[0]
        self.pos += 2
        return value

    def u32(self):
        value = struct.unpack_from("<I", self.data, self.pos)[0]
        self.pos += 4
        return value

    def u8(self):
        value = self.data[self.pos]
        self.pos += 1
        return value

    def sz(self):
        end = self.pos
        while self.data[end:end + 2] != b"\0\0":
            end += 2
        text = self.data[self.pos:end].decode("utf-16-le")
        self.pos = end + 2
        return text

    def sz_or_ord(self):
        if self.data[self.pos:self.pos + 2] == b"\xff\xff":
            self.pos += 2
            return self.u16()
        return self.sz()

    def align(self, n=4):
        self.pos = (self.pos + n - 1) // n * n


def read_res(path):
    """All entries of a .res file as {(type, name): (language, data)}."""
    data = open(path, "rb").read()
    entries = {}
    pos = 0
    while pos < len(data):
        r = Reader(data, pos)
        size = r.u32()
        header = r.u32()
        rtype = r.sz_or_ord()
        name = r.sz_or_ord()
        r.align()
        r.u32()
        r.u16()
        language = r.u16()
        body = data[pos + header:pos + header + size]
        if size:
            entries[(rtype, name)] = (language, body)
        pos = (pos + header + size + 3) // 4 * 4
    return entries


def read_coff(path):
    """The .rsrc section of a COFF object, in the same form as read_res.

    The data entries hold offsets into the section, relocated to RVAs at link
    time, so the tree can be read without applying the relocations.
    """
    data = open(path, "rb").read()
    _, sections, _, _, _, optional, _ = struct.unpack_from("<HHIIIHH", data, 0)
    rsrc = None
    for i in range(sections):
        header = 20 + optional + 40 * i
        name = data[header:header + 8].rstrip(b"\0")
        size, offset = struct.unpack_from("<II", data, header + 16)
        if name == b".rsrc":
            rsrc = data[offset:offset + size]
    if rsrc is None:
        raise ValueError("%s has no .rsrc section" % path)

    def directory(pos):
        named, ids = struct.unpack_from("<HH", rsrc, pos + 12)
        for i in range(named + ids):
            key, target = struct.unpack_from("<II", rsrc, pos + 16 + 8 * i)
            if key & 0x80000000:
                r = Reader(rsrc, key & 0x7FFFFFFF)
                length = r.u16()
                key = rsrc[r.pos:r.pos + 2 * length].decode("utf-16-le")
            yield key, target

    entries = {}
    for rtype, t in directory(0):
        for name, n in directory(t & 0x7FFFFFFF):
            for language, leaf in directory(n & 0x7FFFFFFF):
                offset, size = struct.unpack_from("<II", rsrc, leaf)
                entries[(rtype, name)] = (language, rsrc[offset:offset + size])
    return entries


class Checker:
    def __init__(self, label):
        self.label = label
        self.errors = []
        self.count = 0

    def eq(self, what, got, want):
        self.count += 1
        if got != want:
            self.errors.append("%s: %s is %r, expected %r" % (self.label, what, got, want))


def check_dialog(c, body, name, style, exstyle, size, caption, font, controls):
    r = Reader(body)
    c.eq(name + " version", (r.u16(), r.u16()), (1, 0xFFFF))
    c.eq(name + " help id", r.u32(), 0)
    c.eq(name + " extended style", hex(r.u32()), hex(exstyle))
    c.eq(name + " style", hex(r.u32()), hex(style))
    c.eq(name + " control count", r.u16(), len(controls))
    c.eq(name + " rectangle", (r.s16(), r.s16(), r.s16(), r.s16()), (0, 0) + size)
    c.eq(name + " menu", r.sz_or_ord(), "")
    c.eq(name + " class", r.sz_or_ord(), "")
    c.eq(name + " caption", r.sz(), caption)
    c.eq(name + " font", (r.u16(), r.u16(), r.u8(), r.u8(), r.sz()), font)
    for index, (cid, (cls, cstyle), x, y, w, h, text) in enumerate(controls, 1):
        where = "%s control %d (id %d)" % (name, index, cid)
        r.align()
        c.eq(where + " help id", r.u32(), 0)
        c.eq(where + " extended style", r.u32(), 0)
        c.eq(where + " style", hex(r.u32()), hex(cstyle))
        c.eq(where + " rectangle", (r.s16(), r.s16(), r.s16(), r.s16()), (x, y, w, h))
        c.eq(where + " id", r.u32(), cid & 0xFFFFFFFF)
        c.eq(where + " class", r.sz_or_ord(), cls)
        c.eq(where + " text", r.sz_or_ord(), text)
        c.eq(where + " creation data", r.u16(), 0)
    c.eq(name + " trailing bytes", len(body) - r.pos <= 3, True)


def check_version(c, body):
    def node(r):
        start = r.pos
        length, value_length, kind = r.u16(), r.u16(), r.u16()
        key = r.sz()
        r.align()
        return start, length, value_length, kind, key

    r = Reader(body)
    start, length, value_length, kind, key = node(r)
    c.eq("version root", (key, value_length, len(body)), ("VS_VERSION_INFO", 52, length))
    fixed = struct.unpack_from("<13I", body, r.pos)
    c.eq("fixed version info", [hex(v) for v in fixed], [hex(v) for v in (
        0xFEEF04BD, 0x00010000, 0x00030009, 0x00000000, 0x00040000, 0x00000001,
        0x3F, 0, 0x00000004, 0x00000001, 0, 0, 0)])
    r.pos += 52
    r.align()
    strings = {}
    translation = None
    while r.pos < length:
        b_start, b_len, _, _, b_key = node(r)
        if b_key == "StringFileInfo":
            t_start, t_len, _, _, t_key = node(r)
            c.eq("string table key", t_key, "041104b0")
            while r.pos < t_start + t_len:
                s_start, s_len, s_vlen, s_kind, s_key = node(r)
                strings[s_key] = body[r.pos:r.pos + s_vlen * 2].decode("utf-16-le")
                c.eq("version value %s type" % s_key, s_kind, 1)
                r.pos = s_start + s_len
                r.align()
        elif b_key == "VarFileInfo":
            v_start, v_len, v_vlen, _, v_key = node(r)
            c.eq("translation key", v_key, "Translation")
            translation = struct.unpack_from("<%dH" % (v_vlen // 2), body, r.pos)
        r.pos = b_start + b_len
        r.align()
    c.eq("version strings", sorted(strings.items()),
         sorted((k, v + "\0") for k, v in VERSION_STRINGS))
    c.eq("translation", translation, (0x0411, 1200))


def check_icons(c, entries):
    ico = open(os.path.join(HERE, "Kesvar.ico"), "rb").read()
    _, kind, count = struct.unpack_from("<HHH", ico, 0)
    c.eq("icon file images", (kind, count), (1, 2))
    images = []
    for i in range(count):
        w, h, colours, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        images.append(((w, h, colours, planes, bits, size), ico[offset:offset + size]))
    c.eq("icon sizes and depths", [m[0][:5] for m in images], [(32, 32, 16, 1, 4), (16, 16, 16, 1, 4)])
    lang, group = entries.get((RT_GROUP_ICON, 128), (None, b""))
    c.eq("icon group language", lang, LANG_JAPANESE)
    r = Reader(group)
    c.eq("icon group header", (r.u16(), r.u16(), r.u16()), (0, 1, 2))
    for meta, pixels in images:
        w, h, colours, _, planes, bits, size, ordinal = struct.unpack_from("<BBBBHHIH", group, r.pos)
        r.pos += 14
        c.eq("icon group entry", (w, h, colours, planes, bits, size), meta)
        c.eq("icon image %d bytes" % ordinal, entries.get((RT_ICON, ordinal), (0, b""))[1], pixels)


def check(windres, arch, work):
    c = Checker(windres)
    obj = os.path.join(work, windres + ".o")
    res = os.path.join(work, windres + ".res")
    rc = os.path.join(HERE, "Kesvar.rc")
    for output, kind in ((obj, "coff"), (res, "res")):
        subprocess.run([windres, "-c", "65001", "--input-format", "rc", "--output-format", kind,
                        rc, output], check=True)
    # The object is what the build links; the .res must carry the same.
    entries = read_coff(obj)
    c.eq("object and .res agree", entries == read_res(res), True)
    for (rtype, name), (lang, _) in sorted(entries.items(), key=str):
        c.eq("language of %r/%r" % (rtype, name), lang, LANG_JAPANESE)
    c.eq("resources present", sorted(entries, key=str), sorted([
        (RT_ICON, 1), (RT_ICON, 2), (RT_GROUP_ICON, 128), (RT_DIALOG, 100), (RT_DIALOG, 102),
        (RT_STRING, 7), (RT_VERSION, 1), (RT_MANIFEST, 1)], key=str))

    check_dialog(c, entries[(RT_DIALOG, 102)][1], "dialog 102",
                 WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
                 | DS_MODALFRAME | DS_SETFONT, WS_EX_APPWINDOW, (422, 372),
                 "Ostrilo\u3000Ver", (10, 400, 0, 128, "ＭＳ ゴシック"), MAIN_CONTROLS)
    check_dialog(c, entries[(RT_DIALOG, 100)][1], "dialog 100",
                 WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, (235, 55),
                 "Ostriloのﾊﾞｰｼﾞｮﾝ情報", (9, 400, 0, 128, "ＭＳ Ｐゴシック"), ABOUT_CONTROLS)

    r = Reader(entries[(RT_STRING, 7)][1])
    strings = []
    for _ in range(16):
        n = r.u16()
        strings.append(r.data[r.pos:r.pos + 2 * n].decode("utf-16-le"))
        r.pos += 2 * n
    c.eq("string 101", strings[101 % 16], "Ostriloのﾊﾞｰｼﾞｮﾝ情報(&A)...")
    c.eq("other strings of block 7", [s for i, s in enumerate(strings) if i != 101 % 16], [""] * 15)

    check_version(c, entries[(RT_VERSION, 1)][1])
    check_icons(c, entries)

    manifest = entries[(RT_MANIFEST, 1)][1].decode("utf-8")
    for needle in ('name="Microsoft.Windows.Common-Controls"', 'version="6.0.0.0"',
                   'type="win32"', 'publicKeyToken="6595b64144ccf1df"', 'language="*"',
                   'processorArchitecture="%s"' % arch,
                   '>PerMonitorV2, System</dpiAwareness>', '>true</dpiAware>',
                   '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}', '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}',
                   '{1f676c76-80e1-4239-95bb-83d0f6d0da78}', '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}',
                   '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>',
                   '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>'):
        c.eq("manifest has " + needle, needle in manifest, True)
    c.eq("manifest is well-formed XML", well_formed(manifest), True)

    # Dorvanta carries the same manifest, named for the same architecture.
    converter = os.path.join(work, windres + ".dorvanta.o")
    subprocess.run([windres, "-c", "65001", "--input-format", "rc", "--output-format", "coff",
                    "-I", CONVERTER, os.path.join(CONVERTER, "Dorvanta.rc"), converter], check=True)
    c.eq("Dorvanta's manifest", read_coff(converter).get((RT_MANIFEST, 1), (None, b""))[1],
         entries[(RT_MANIFEST, 1)][1])
    return c


def well_formed(text):
    import xml.dom.minidom
    try:
        xml.dom.minidom.parseString(text.encode("utf-8"))
        return True
    except Exception:
        return False


def main(argv):
    keep = argv[argv.index("--keep") + 1] if "--keep" in argv else None
    work = keep or tempfile.mkdtemp(prefix="kesvar-rc-")
    os.makedirs(work, exist_ok=True)
    failed = False
    ran = 0
    try:
        for windres, arch in TARGETS:
            if not shutil.which(windres):
                print("skip: %s not found" % windres)
                continue
            ran += 1
            c = check(windres, arch, work)
            for error in c.errors:
                print(error)
            print("%s: %d checks, %d failed" % (windres, c.count, len(c.errors)))
            failed = failed or bool(c.errors)
    finally:
        if not keep:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failed or not ran else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
