"""Fonts of the interface, from Debian's font packages, with their licences beside them.

DejaVu Sans Bold and Bold Oblique are copied as they are (TrueType already). Kaushan Script ships as
OpenType with cubic (CFF) outlines; FreeType reads those too, but the game keeps to TrueType files,
so its outlines are converted to quadratic glyf outlines here.
Run: /usr/bin/python3 tools/assets/gen_fonts.py
"""
import gzip
import os
import shutil

from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

import inklib as K

DEJAVU = "/usr/share/fonts/truetype/dejavu"
KAUSHAN = "/usr/share/fonts/opentype/kaushanscript/KaushanScript-Regular.otf"
OUT = "assets/ui/fonts"


def copy_licence(package, name):
    src = f"/usr/share/doc/{package}/copyright"
    with open(src, "rb") as f:
        data = f.read()
    with open(K.out_path(f"{OUT}/{name}"), "wb") as f:
        f.write(data)


def otf_to_ttf(src, dst, max_err=1.0):
    font = TTFont(src)
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = {}
    for name in order:
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(pen, max_err, reverse_direction=True))
        glyf.glyphs[name] = pen.glyph()
    font["loca"] = newTable("loca")
    font["glyf"] = glyf
    for tag in ("CFF ", "VORG"):
        if tag in font:
            del font[tag]
    maxp = font["maxp"]
    maxp.tableVersion = 0x00010000
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    maxp.maxComponentDepth = 0
    font["head"].glyphDataFormat = 0
    font["head"].indexToLocFormat = 0
    font["post"].formatType = 2.0
    font["post"].extraNames = []
    font["post"].mapping = {}
    font.sfntVersion = "\x00\x01\x00\x00"
    font.recalcBBoxes = True
    font.recalcTimestamp = False  # keep the source font's dates, so a rebuild writes the same bytes
    font.save(dst)


def main():
    for name in ("DejaVuSans-Bold.ttf", "DejaVuSans-BoldOblique.ttf"):
        shutil.copyfile(os.path.join(DEJAVU, name), K.out_path(f"{OUT}/{name}"))
    copy_licence("fonts-dejavu-core", "DejaVuSans-LICENSE.txt")
    otf_to_ttf(KAUSHAN, K.out_path(f"{OUT}/KaushanScript-Regular.ttf"))
    copy_licence("fonts-kaushanscript", "KaushanScript-LICENSE.txt")


if __name__ == "__main__":
    main()
