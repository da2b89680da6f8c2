"""Fighter portraits: a sumi silhouette bust of each fighter, rim-lit in its ink, with white eye
slashes, over paper and a thrown splash of that ink.
Run: /usr/bin/python3 tools/assets/gen_portraits.py
"""
import math

import numpy as np

import inklib as K

SEED = 0x9047
SIZE = 512
PAPER = np.array([0.965, 0.95, 0.915])
SUMI = np.array([0.035, 0.035, 0.045])
BLUE = np.array([0.255, 0.412, 0.882])
GREEN = np.array([0.18, 0.545, 0.341])
ORANGE = np.array([1.0, 0.373, 0.122])


def rng_for(name):
    return np.random.default_rng([SEED, sum(ord(c) * (i + 13) for i, c in enumerate(name))])


def shift(a, dx, dy):
    out = np.zeros_like(a)
    h, w = a.shape
    xs, xd = (slice(0, w - dx), slice(dx, w)) if dx >= 0 else (slice(-dx, w), slice(0, w + dx))
    ys, yd = (slice(0, h - dy), slice(dy, h)) if dy >= 0 else (slice(-dy, h), slice(0, h + dy))
    out[yd, xd] = a[ys, xs]
    return out


def backdrop(rng, ink):
    x, y = K.coords(SIZE, SIZE)
    grain = K.fbm(SIZE, SIZE, 40, rng, octaves=3)
    rgb = np.ones((SIZE, SIZE, 3)) * PAPER * (0.97 + 0.03 * grain[..., None])
    alpha = np.ones((SIZE, SIZE))
    # the thrown splash behind the head
    c = K.Canvas(SIZE, SIZE)
    cx, cy, r = 300, 200, 150
    c.polar_blob(cx, cy, K.harmonic_radius(rng, r, 0.2, 2, 10), r * 1.8)
    for _ in range(12):
        a = rng.uniform(0, 2 * math.pi)
        c.cone(cx, cy, r * 0.18, cx + r * rng.uniform(1.3, 1.9) * math.cos(a), cy + r * rng.uniform(1.3, 1.9) * math.sin(a), 2.5)
    for _ in range(30):
        a = rng.uniform(0, 2 * math.pi)
        d = r * rng.uniform(1.15, 2.0)
        c.disc(cx + d * math.cos(a), cy + d * math.sin(a), rng.uniform(2, 9))
    rgb, alpha = K.composite_over(rgb, alpha, np.broadcast_to(ink, rgb.shape), c.a * 0.95)
    # halftone in the lower left, fading out
    step = 10
    cxg = (np.floor(x / step) + 0.5) * step
    cyg = (np.floor(y / step) + 0.5) * step
    d = np.sqrt((x - cxg) ** 2 + (y - cyg) ** 2)
    amount = np.clip(1 - np.sqrt((x / SIZE) ** 2 + ((SIZE - y) / SIZE) ** 2) * 1.4, 0, 1)
    dots = np.clip(step * 0.42 * amount - d + 0.5, 0, 1) * 0.5
    rgb, alpha = K.composite_over(rgb, alpha, np.broadcast_to(SUMI, rgb.shape), dots)
    # a dry diagonal stroke across the back
    pts = K.catmull([(30, 470), (200, 330), (380, 160), (500, 60)], 20)
    st = K.brush_stroke(SIZE, SIZE, pts, lambda t: 40 * (1 - 0.7 * K.smoothstep(0.6, 1, t)), rng, bristles=50, dry=0.8,
                        dry_start=0.3)
    rgb, alpha = K.composite_over(rgb, alpha, np.broadcast_to(SUMI, rgb.shape), st * 0.35)
    return rgb, alpha


def finish(name, rng, ink, body, eyes):
    rgb, alpha = backdrop(rng, ink)
    # rim light: where the silhouette shifted toward the splash leaves an edge, in the ink
    rim = np.clip(body - shift(body, 7, 5), 0, 1) * (body > 0.5)
    rgb, alpha = K.composite_over(rgb, alpha, np.broadcast_to(SUMI, rgb.shape), body)
    rgb, alpha = K.composite_over(rgb, alpha, np.broadcast_to(ink, rgb.shape), K.blur(rim, 0.8) * 0.95)
    rgb, alpha = K.composite_over(rgb, alpha, np.broadcast_to(np.array([0.98, 0.98, 0.96]), rgb.shape), eyes)
    K.save_rgba(f"assets/character/portraits/{name}.png", np.concatenate([rgb, np.ones((SIZE, SIZE, 1))], 2))


def eye_pair(c, cx, cy, spread, length, tilt, thick):
    for side in (-1, 1):
        ex = cx + side * spread
        c.ellipse(ex, cy, length, thick, -side * tilt)


def nova():
    rng = rng_for("nova")
    b = K.Canvas(SIZE, SIZE)
    b.ellipse(256, 560, 230, 150, 0)               # shoulders
    b.cone(256, 330, 34, 256, 430, 40)             # neck
    b.ellipse(256, 250, 88, 108, 0.05)             # head
    b.cone(256, 330, 30, 236, 372, 26)             # jaw to chin
    # hair: a crown, swept bangs and a ponytail flowing out to the left
    b.polar_blob(262, 215, K.harmonic_radius(rng, 100, 0.05, 2, 6), 130)
    for k in range(6):
        x0 = 190 + k * 22
        b.cone(x0, 170, 18, x0 - 30 + k * 4, 270 + (k % 3) * 14, 3)
    b.cone(180, 200, 34, 70, 300, 22)
    b.cone(70, 300, 22, 30, 420, 4)
    b.cone(100, 280, 16, 60, 380, 3)
    # a scarf tail across the shoulder
    b.cone(300, 420, 30, 430, 470, 18)
    b.cone(430, 470, 18, 500, 440, 4)
    e = K.Canvas(SIZE, SIZE)
    eye_pair(e, 258, 268, 36, 20, 0.28, 4.5)
    finish("nova", rng, BLUE, b.a, e.a)


def kid():
    rng = rng_for("kid")
    b = K.Canvas(SIZE, SIZE)
    b.ellipse(256, 580, 190, 140, 0)                # hoodie shoulders
    b.ellipse(256, 470, 120, 60, 0)                 # hood bunched at the neck
    b.cone(256, 360, 30, 256, 440, 34)
    b.ellipse(256, 285, 84, 96, 0)                  # head, rounder and lower
    # spiky hair
    b.polar_blob(256, 250, K.harmonic_radius(rng, 92, 0.04, 2, 5), 110)
    for k, ang in enumerate(np.linspace(-2.7, -0.45, 8)):
        length = 150 + 25 * math.sin(k * 1.7)
        b.cone(256 + 60 * math.cos(ang), 250 + 60 * math.sin(ang), 26,
               256 + length * math.cos(ang), 250 + length * math.sin(ang) * 0.95, 2)
    e = K.Canvas(SIZE, SIZE)
    eye_pair(e, 256, 300, 34, 17, 0.12, 6)
    finish("kid", rng, GREEN, b.a, e.a)


def ryker():
    rng = rng_for("ryker")
    b = K.Canvas(SIZE, SIZE)
    b.ellipse(256, 560, 280, 170, 0)                # broad shoulders
    # a high coat collar
    b.cone(150, 420, 40, 200, 330, 24)
    b.cone(362, 420, 40, 312, 330, 24)
    b.cone(256, 340, 48, 256, 430, 56)              # thick neck
    b.ellipse(256, 250, 92, 104, 0)
    # square jaw
    b.cone(200, 300, 30, 230, 350, 30)
    b.cone(312, 300, 30, 282, 350, 30)
    b.cone(230, 350, 30, 282, 350, 30)
    # hair slicked straight back into a short flat top
    b.ellipse(256, 178, 96, 36, 0)
    b.cone(176, 190, 22, 336, 178, 22)
    e = K.Canvas(SIZE, SIZE)
    eye_pair(e, 256, 262, 38, 22, 0.34, 3.5)
    # a scar through the left brow
    e.cone(196, 222, 2.5, 214, 248, 1.5)
    finish("ryker", rng, ORANGE, b.a, e.a)


def main():
    nova()
    kid()
    ryker()


if __name__ == "__main__":
    main()
