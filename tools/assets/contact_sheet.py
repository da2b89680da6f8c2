"""Contact sheet of every committed texture, for looking at them all at once.

White shapes (the tinted ink and interface masks) are shown in black ink on paper, coloured images as
they are over a grey checker. Writes build/assets/contact_sheet.png (or the path given), and beside it
contact_sheet_inks.png with the white shapes tinted in turn by the three inks over concrete grey, as
the game shows them.
Run: /usr/bin/python3 tools/assets/contact_sheet.py [out.png] [folder ...]
"""
import glob
import os
import sys

import numpy as np
from PIL import Image, ImageDraw

import inklib as K

CELL = 168
LABEL = 14


INKS = [np.array([0.255, 0.412, 0.882]), np.array([0.18, 0.545, 0.341]), np.array([1.0, 0.373, 0.122])]


def tile(path, tint=None):
    img = Image.open(path).convert("RGBA")
    white_mask = np.asarray(img)[..., :3].min() > 247
    img.thumbnail((CELL - 8, CELL - 8 - LABEL), Image.LANCZOS)
    a = np.asarray(img).astype(np.float32) / 255
    h, w = a.shape[:2]
    rgb, alpha = a[..., :3], a[..., 3]
    if white_mask:
        bg = np.ones((h, w, 3), np.float32) * (np.array([0.93, 0.91, 0.86]) if tint is None else 0.55)
        ink = np.array([0.05, 0.05, 0.06]) if tint is None else tint
        out = bg * (1 - alpha[..., None]) + ink * alpha[..., None]
    else:
        yy, xx = np.mgrid[0:h, 0:w]
        chk = (((xx // 8) + (yy // 8)) % 2).astype(np.float32)
        bg = (0.45 + 0.15 * chk)[..., None] * np.ones(3)
        out = bg * (1 - alpha[..., None]) + rgb * alpha[..., None]
    return Image.fromarray(np.round(out * 255).astype(np.uint8), "RGB")


def sheet_of(paths, out, tinted):
    cols = 8
    rows = (len(paths) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * CELL, max(1, rows) * CELL), (40, 40, 44))
    d = ImageDraw.Draw(sheet)
    for i, p in enumerate(paths):
        x, y = (i % cols) * CELL, (i // cols) * CELL
        t = tile(p, INKS[i % 3] if tinted else None)
        sheet.paste(t, (x + (CELL - t.width) // 2, y + 4 + (CELL - LABEL - 8 - t.height) // 2))
        d.text((x + 4, y + CELL - LABEL), os.path.relpath(p, os.path.join(K.ROOT, "assets"))[-26:], fill=(230, 230, 220))
    os.makedirs(os.path.dirname(out), exist_ok=True)
    sheet.save(out)
    print(out, len(paths), "textures")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(K.ROOT, "build", "assets", "contact_sheet.png")
    folders = sys.argv[2:] or ["assets"]
    paths = []
    for f in folders:
        paths += sorted(glob.glob(os.path.join(K.ROOT, f, "**", "*.png"), recursive=True))
    sheet_of(paths, out, False)
    sheet_of(paths, os.path.splitext(out)[0] + "_inks.png", True)


if __name__ == "__main__":
    main()
