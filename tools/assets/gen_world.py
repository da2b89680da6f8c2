"""World textures: the halftone of the toon blocks, the tower facade and the four wall murals.
Run: /usr/bin/python3 tools/assets/gen_world.py
"""
import math

import numpy as np

import inklib as K

SEED = 0x3A11
PAPER = np.array([0.965, 0.95, 0.915])
SUMI = np.array([0.045, 0.045, 0.055])
INKS = [np.array([0.255, 0.412, 0.882]), np.array([0.18, 0.545, 0.341]), np.array([1.0, 0.373, 0.122])]


def rng_for(name):
    return np.random.default_rng([SEED, sum(ord(c) * (i + 5) for i, c in enumerate(name))])


def halftone():
    """Staggered dots whose size follows a soft tiling noise, light grey on white: the material
    multiplies it, so the blocks read as printed with a screentone."""
    size, step = 256, 16
    rng = rng_for("halftone")
    x, y = K.coords(size, size)
    tone = K.fbm(size, size, 3, rng, octaves=2, tile=True)
    row = np.floor(y / step)
    shift = (row % 2) * step / 2
    cx = (np.floor((x - shift) / step) + 0.5) * step + shift
    cy = (row + 0.5) * step
    d = np.sqrt((x - cx) ** 2 + (y - cy) ** 2)
    radius = step * (0.16 + 0.2 * K.smoothstep(0.3, 0.7, tone))
    dot = np.clip(radius - d + 0.5, 0, 1)
    v = 1.0 - 0.2 * dot
    K.save_rgb("assets/world/halftone.png", np.repeat(v[..., None], 3, 2))


def facade():
    """A tower face in ink: floors of windows, brushed frames, hatched shadow under each sill. The
    grid is periodic in the tile, and so is every noise, so towers show no seams."""
    size = 512
    rng = rng_for("facade")
    x, y = K.coords(size, size)
    cols, rows = 4, 4
    cw, rh = size / cols, size / rows
    u = (x % cw) / cw
    v = (y % rh) / rh
    col = np.floor(x / cw).astype(int)
    row = np.floor(y / rh).astype(int)
    wobble = (K.fbm(size, size, 16, rng, octaves=3) - 0.5)
    paper_grain = K.fbm(size, size, 64, rng, octaves=2)
    img = np.ones((size, size, 3)) * PAPER * (0.96 + 0.04 * paper_grain[..., None])
    # a window per cell: dark glass with a glint, lit paper, or drawn blinds
    kind = rng.choice(3, size=(rows, cols), p=[0.6, 0.2, 0.2])
    wx0, wx1, wy0, wy1 = 0.16, 0.84, 0.14, 0.72
    e = 0.012 + wobble * 0.02
    inside = (u > wx0 + e) & (u < wx1 - e) & (v > wy0 + e) & (v < wy1 - e)
    k = kind[row, col]
    glint = ((u - v * 0.6) % 0.5 < 0.07) & (k == 0)
    blinds = (k == 2) & (((v - wy0) * rh) % 7 < 2.2)
    shade = np.where(k == 1, 0.86, np.where(k == 2, 0.8, 0.18))
    shade = np.where(glint, 0.38, shade)
    shade = np.where(blinds, 0.3, shade)
    img = np.where(inside[..., None], shade[..., None] * PAPER + (1 - shade[..., None]) * SUMI * 0.4, img)
    # the pillar between windows shaded on its right side with hatching, for depth
    pillar = (u > wx1 + 0.03) & (u < wx1 + 0.12) & (v < 0.86) & (((x - y) % 6) < 1.4)
    img = np.where(pillar[..., None], img * 0.55 + SUMI * 0.45, img)
    # brushed frame around the window and the floor line
    frame = np.abs(np.minimum.reduce([np.abs(u - wx0), np.abs(u - wx1)]) * cw)
    frame_h = np.abs(np.minimum.reduce([np.abs(v - wy0), np.abs(v - wy1)]) * rh)
    in_x = (u > wx0 - 0.02) & (u < wx1 + 0.02)
    in_y = (v > wy0 - 0.02) & (v < wy1 + 0.02)
    line_w = 2.2 + wobble * 3
    ink = np.zeros((size, size))
    ink = np.maximum(ink, np.clip(line_w - frame + 0.5, 0, 1) * in_y)
    ink = np.maximum(ink, np.clip(line_w - frame_h + 0.5, 0, 1) * in_x)
    floor_line = np.abs(v - 0.9) * rh
    ink = np.maximum(ink, np.clip(3.5 + wobble * 4 - floor_line + 0.5, 0, 1))
    # hatching under the sill
    hatch = ((x + y) % 7 < 1.6) & (v > wy1 + 0.03) & (v < wy1 + 0.12) & in_x
    ink = np.maximum(ink, hatch * 0.8)
    # a dry-brush grain so the lines are not printed
    ink *= 0.75 + 0.25 * K.smoothstep(0.3, 0.6, paper_grain)
    img = img * (1 - ink[..., None]) + SUMI * ink[..., None]
    K.save_rgb("assets/world/facade.png", img)


def mural(index):
    """Graffiti of ink on a wall: big strokes in sumi and the three inks, splats and drips. Alpha is
    near binary (the mural quad cuts at half)."""
    w, h = 1024, 440
    rng = rng_for(f"mural_{index}")
    rgb = np.zeros((h, w, 3))
    alpha = np.zeros((h, w))

    def paint(a, colour):
        nonlocal rgb, alpha
        rgb, alpha = K.composite_over(rgb, alpha, np.broadcast_to(colour, rgb.shape), np.clip(a, 0, 1))

    def stroke(points, width, dry=0.4, seed=None):
        pts = K.catmull(np.array(points, float), 18)
        return K.brush_stroke(w, h, pts, lambda t: width * (0.4 + 0.6 * math.sin(math.pi * min(1, 0.1 + t * 0.95)) ** 0.5),
                              rng, bristles=70, dry=dry, dry_start=0.55, edge_rough=0.08)

    def splat(cx, cy, r):
        c = K.Canvas(w, h)
        c.polar_blob(cx, cy, K.harmonic_radius(rng, r, 0.2, 2, 9), r * 1.8)
        for _ in range(14):
            a = rng.uniform(0, 2 * math.pi)
            d = r * rng.uniform(1.1, 1.9)
            c.disc(cx + d * math.cos(a), cy + d * math.sin(a), r * rng.uniform(0.04, 0.12))
        for _ in range(3):  # drips running down the wall
            dx = rng.uniform(-0.6, 0.6) * r
            ln = r * rng.uniform(0.8, 2.0)
            c.cone(cx + dx, cy + r * 0.5, r * 0.08, cx + dx, cy + r * 0.5 + ln, r * 0.05)
            c.disc(cx + dx, cy + r * 0.5 + ln, r * 0.07)
        return c.a

    def tone_patch(cx, cy, r, step=14.0):
        """A screentone of dots on a 45-degree grid, largest at the centre and shrinking outwards:
        the printed shading of a manga panel, crisp so the mural's alpha cut keeps every dot."""
        x, y = K.coords(h, w)
        u = (x - cx + y - cy) / math.sqrt(2)
        v = (x - cx - y + cy) / math.sqrt(2)
        du = u - (np.floor(u / step) + 0.5) * step
        dv = v - (np.floor(v / step) + 0.5) * step
        fall = 1.0 - np.sqrt((x - cx) ** 2 + ((y - cy) * 1.4) ** 2) / r
        radius = step * 0.46 * np.clip(fall, 0, 1) ** 0.7
        return np.clip(radius - np.sqrt(du * du + dv * dv) + 0.5, 0, 1) * (radius > 1.0)

    def slash(x0, y0, x1, y1, width, dry=0.5):
        """A straight cut of the brush: it lands heavy and leaves thin and dry."""
        pts = np.array([(x0, y0), ((x0 * 2 + x1) / 3, (y0 * 2 + y1) / 3), (x1, y1)], float)
        return K.brush_stroke(w, h, K.catmull(pts, 18), lambda t: width * (1.0 - 0.75 * t ** 1.4), rng,
                              bristles=60, dry=dry, dry_start=0.45, edge_rough=0.08)

    inks = [INKS[(index + k) % 3] for k in range(3)]
    if index == 0:  # a wave breaking left to right
        paint(tone_patch(780, 200, 300), inks[1])
        paint(splat(260, 230, 95), inks[0])
        paint(splat(760, 180, 70), inks[1])
        paint(stroke([(60, 330), (250, 250), (430, 160), (600, 150), (720, 230), (650, 300), (560, 250)], 80), SUMI)
        paint(stroke([(120, 390), (420, 360), (760, 330), (980, 280)], 46, 0.6), SUMI)
        paint(stroke([(560, 250), (600, 200), (680, 190)], 30, 0.5), inks[2])
        for k in range(5):  # spray off the crest
            paint(slash(700 + 28 * k, 160 - 10 * k, 780 + 50 * k, 90 - 18 * k, 14 - k, 0.6), SUMI)
    elif index == 1:  # an ensō with a slash through it
        paint(tone_patch(512, 220, 330, 16.0), inks[2])
        t = np.linspace(0.15, 2 * math.pi - 0.4, 30)
        ring = [(512 + 170 * math.cos(a), 220 + 170 * math.sin(a)) for a in t]
        paint(splat(512, 220, 120), inks[0])
        paint(stroke(ring, 62, 0.55), SUMI)
        paint(stroke([(180, 380), (500, 240), (860, 70)], 40, 0.5), inks[1])
        paint(splat(850, 330, 50), inks[2])
        paint(splat(170, 120, 40), inks[2])
    elif index == 2:  # an ink dragon winding across, breathing fire
        paint(tone_patch(420, 230, 360, 15.0), inks[0])
        paint(splat(300, 200, 80), inks[2])
        paint(splat(700, 330, 70), inks[2])
        pts = [(40 + i * 48, 250 + 110 * math.sin(i * 0.62 + 0.4) * (0.35 + i / 22)) for i in range(17)]
        body = K.catmull(np.array(pts, float), 18)
        # thin at the tail, full from the middle on up to the head
        paint(K.brush_stroke(w, h, body, lambda t: 16 + 60 * K.smoothstep(0.0, 0.55, t), rng, bristles=80,
                             dry=0.25, dry_start=0.9, edge_rough=0.08), SUMI)
        # the spine: short dabs standing off the back
        for i in range(2, 15):
            x0, y0 = pts[i]
            back = 0.5 * (16 + 60 * float(K.smoothstep(0.0, 0.55, i / 16))) - 6  # from the spine line up
            size = 0.45 + 0.55 * float(K.smoothstep(0.0, 0.55, i / 16))
            paint(slash(x0 - 6, y0 - back, x0 + 18 * size, y0 - back - (44 - 8 * (i % 2)) * size, 20 * size, 0.5), SUMI)
        hx, hy = pts[-1]
        paint(slash(hx - 40, hy - 40, hx - 110, hy - 95, 20, 0.6), SUMI)  # horns swept back
        paint(slash(hx - 20, hy - 30, hx - 70, hy - 105, 16, 0.6), SUMI)
        paint(slash(hx - 30, hy + 5, hx + 95, hy - 30, 78, 0.2), SUMI)  # the head
        paint(slash(hx - 5, hy + 25, hx + 85, hy + 40, 30, 0.3), SUMI)  # the open jaw
        eye = K.Canvas(w, h)
        eye.ellipse(hx + 25, hy - 20, 9, 5, -0.3)
        paint(eye.a, PAPER)
        for k, (dx, dy) in enumerate(((150, -70), (175, 10), (135, 75))):  # fire
            paint(slash(hx + 90, hy + 10, hx + 90 + dx, hy + 10 + dy, 44 - 6 * k, 0.55), inks[1])
        paint(splat(hx + 150, hy + 10, 40), inks[1])
    else:  # three clashes, one per ink, under a sumi bar
        paint(tone_patch(512, 260, 420, 18.0), inks[1])
        for k, cx in enumerate((200, 512, 824)):
            paint(splat(cx, 260, 85 + 10 * k), inks[k])
        paint(stroke([(60, 110), (400, 85), (700, 100), (970, 75)], 60, 0.5), SUMI)
        for k, cx in enumerate((200, 512, 824)):
            paint(slash(cx - 80, 190, cx + 70, 360, 34, 0.55), SUMI)
            paint(slash(cx + 75, 185, cx - 60, 350, 26, 0.6), SUMI)
    x, y = K.coords(h, w)
    edge = K.smoothstep(0, 12, np.minimum.reduce([x, y, w - x, h - y]))
    alpha = K.smoothstep(0.3, 0.7, alpha) * edge
    K.save_rgba(f"assets/world/mural_{index}.png", np.concatenate([rgb, alpha[..., None]], 2))


def main():
    halftone()
    facade()
    for i in range(4):
        mural(i)


if __name__ == "__main__":
    main()
