#!/usr/bin/env python3
"""Writes src/game/menus/license_notices.cpp: the notice of every library the game links and every font
it ships, taken from the installed Debian packages' copyright files. The output is committed, so the
build never reads /usr/share/doc; run this again after a library is added or the packages change:

    python3 tools/gather-licenses.py

A short copyright file is kept whole. A long machine-readable one keeps its header, its "Files: *"
paragraph and the licence paragraphs that one names. A long free-form one keeps the listed line ranges.
"""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "src/game/menus/license_notices.cpp"
DOC = pathlib.Path("/usr/share/doc")
WHOLE_LIMIT = 30000  # characters

# (shown name, Debian package, line ranges for a long free-form file)
LIBRARIES = [
    ("SDL2", "libsdl2-2.0-0", None),
    ("libepoxy", "libepoxy0", None),
    ("GLM", "libglm-dev", None),
    ("Assimp", "libassimp5", None),
    ("stb", "libstb0", None),
    ("FreeType", "libfreetype6", None),
    ("Bullet", "libbullet3.24", None),
    ("OpenAL Soft", "libopenal1", None),
    ("libsndfile", "libsndfile1", None),
    ("Boost", "libboost1.74-dev", None),
    ("OpenSSL", "libssl3", None),
    ("nlohmann-json", "nlohmann-json3-dev", None),
    ("zlib", "zlib1g", None),
    ("Draco", "libdraco7", None),
    ("Minizip", "libminizip1", None),
    ("libglvnd (OpenGL, GLX, EGL)", "libglvnd0", None),
    ("Xlib", "libx11-6", [(1, 39)]),
    ("GCC runtime (libstdc++, libgcc)", "libstdc++6", [(101, 104), (241, 313)]),
    ("GNU C Library", "libc6", [(1, 24)]),
]
FONTS = [
    ("DejaVu Sans", "fonts-dejavu-core"),
    ("Kaushan Script", "fonts-kaushanscript"),
]


def paragraphs(text):
    paras, cur = [], []
    for line in text.splitlines():
        if line.strip() == "":
            if cur:
                paras.append(cur)
                cur = []
        else:
            cur.append(line)
    if cur:
        paras.append(cur)
    return paras


def field(para, name):
    for line in para:
        if line.startswith(name + ":"):
            return line[len(name) + 1:].strip()
    return None


def readable(lines):
    """Continuation lines lose their one-space indent; a lone "." is an empty line."""
    out = []
    for line in lines:
        if line.startswith(" "):
            line = line[1:]
        out.append("" if line.strip() == "." else line.rstrip())
    return out


def main_paragraph(text):
    """The font's notice lines and its licence, from the "Files: *" paragraph: the licence text, after
    the Copyright field's lines when the licence text does not begin with its own notice lines."""
    for para in paragraphs(text):
        if field(para, "Files") == "*":
            c = next(i for i, l in enumerate(para) if l.startswith("Copyright:"))
            lic = next(i for i, l in enumerate(para) if l.startswith("License:"))
            body = readable(para[lic + 1:])
            if body and body[0].lstrip().startswith("Copyright"):
                return body
            notice = [para[c][len("Copyright:"):].strip()] + [l.strip() for l in para[c + 1:lic]]
            return notice + [""] + body
    raise SystemExit("no 'Files: *' paragraph")


def trimmed(text):
    paras = paragraphs(text)
    keep = [paras[0]]
    names = set()
    for para in paras:
        if field(para, "Files") == "*":
            keep.append(para)
            lic = field(para, "License") or ""
            names.update(n.strip() for n in lic.replace(" or ", ",").replace(" and ", ",").split(","))
    for para in paras:
        if field(para, "Files") is None and field(para, "License") in names and len(para) > 1:
            keep.append(para)
            names.discard(field(para, "License"))
    return "\n\n".join("\n".join(p) for p in keep)


def notice(package, ranges):
    text = (DOC / package / "copyright").read_text(encoding="utf-8", errors="replace")
    if ranges:
        lines = text.splitlines()
        return "\n\n".join("\n".join(lines[a - 1:b]) for a, b in ranges).rstrip()
    if len(text) <= WHOLE_LIMIT:
        return text.rstrip()
    return trimmed(text).rstrip()


def literal(text):
    delim = "notice"
    assert ")" + delim + '"' not in text
    # Split long texts: one raw literal per piece keeps each under the compilers' literal limits.
    pieces, cur = [], ""
    for line in text.split("\n"):
        if len(cur) + len(line) > 12000 and cur:
            pieces.append(cur)
            cur = ""
        cur += line + "\n"
    pieces.append(cur[:-1])
    return "\n".join('R"' + delim + "(" + p + ")" + delim + '"' for p in pieces)


def main():
    out = ["// Made by tools/gather-licenses.py from the Debian packages' copyright files: do not edit.",
           '#include "game/menus/game_licenses.h"', "", "namespace vantrel {", ""]
    out.append("const char* const GameLicenses::DEJAVU_LICENSE =")
    out.append(literal("\n".join(main_paragraph((DOC / FONTS[0][1] / "copyright").read_text()))) + ";")
    out.append("")
    out.append("const char* const GameLicenses::KAUSHAN_LICENSE =")
    out.append(literal("\n".join(main_paragraph((DOC / FONTS[1][1] / "copyright").read_text()))) + ";")
    out.append("")
    out.append("const std::vector<LibraryNotice>& GameLicenses::LIBRARIES() {")
    out.append("    static const std::vector<LibraryNotice> list{")
    for name, package, ranges in LIBRARIES:
        out.append('        {"%s", "%s",\n%s},' % (name, package, literal(notice(package, ranges))))
    out.append("    };")
    out.append("    return list;")
    out.append("}")
    out.append("")
    out.append("}  // namespace vantrel")
    OUT.write_text("\n".join(out) + "\n", encoding="utf-8")
    print("wrote", OUT.relative_to(ROOT), OUT.stat().st_size, "bytes")


if __name__ == "__main__":
    sys.exit(main())
