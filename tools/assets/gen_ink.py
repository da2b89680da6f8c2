"""Ink textures: splats, puddles, floor strokes, ribbon strokes, swing arcs and the droplet.

All are white RGBA images whose alpha carries the shape; the game tints them with a fighter's ink.
Run: /usr/bin/python3 tools/assets/gen_ink.py
"""
import math

import numpy as np

import inklib as K

SEED = 0x1A7C


def rng_for(name):
    return np.random.default_rng([SEED, sum(ord(c) * (i + 1) for i, c in enumerate(name))])


# ---------------------------------------------------------------- splats

def splat(name, size, rng, body=0.25, spikes=(7, 14), sats=(14, 26), wobble=0.16, streaks=0):
    """A thrown ink splat: a wobbly core, spikes that end in drops, satellite drops around it and
    a few drops stretched along the direction they flew."""
    c = K.Canvas(size, size)
    cx = size / 2 + rng.uniform(-0.04, 0.04) * size
    cy = size / 2 + rng.uniform(-0.04, 0.04) * size
    base = body * size
    c.polar_blob(cx, cy, K.harmonic_radius(rng, base, wobble, 2, 11), base * 1.8)
    # lobes that break the core's outline
    for _ in range(rng.integers(3, 7)):
        a = rng.uniform(0, 2 * math.pi)
        d = base * rng.uniform(0.55, 0.95)
        r = base * rng.uniform(0.22, 0.45)
        c.polar_blob(cx + d * math.cos(a), cy + d * math.sin(a), K.harmonic_radius(rng, r, 0.12, 2, 6), r * 1.5)
    # spikes: tapering rays, most ending in a drop
    n = int(rng.integers(*spikes))
    angles = np.sort(rng.uniform(0, 2 * math.pi, n))
    for a in angles:
        start = base * 0.7
        length = base * rng.uniform(0.55, 1.35)
        r0 = base * rng.uniform(0.07, 0.17)
        x0, y0 = cx + start * math.cos(a), cy + start * math.sin(a)
        x1, y1 = cx + (start + length) * math.cos(a), cy + (start + length) * math.sin(a)
        c.cone(x0, y0, r0, x1, y1, r0 * rng.uniform(0.12, 0.35))
        if rng.random() < 0.7:
            gap = base * rng.uniform(0.05, 0.25)
            rd = r0 * rng.uniform(0.5, 1.05)
            c.disc(x1 + (gap + rd) * math.cos(a), y1 + (gap + rd) * math.sin(a), rd)
    # satellites: drops flung out, smaller further away
    for _ in range(int(rng.integers(*sats))):
        a = rng.uniform(0, 2 * math.pi)
        d = base * rng.uniform(1.15, 1.85)
        r = size * rng.uniform(0.004, 0.02) * (1.9 - d / base) ** 1.3
        x, y = cx + d * math.cos(a), cy + d * math.sin(a)
        if rng.random() < 0.35:
            c.ellipse(x, y, r * 1.9, r * 0.8, a)
        else:
            c.disc(x, y, max(r, 1.2))
    # long flight streaks: a drop with a thin tail pointing back at the centre
    for _ in range(streaks):
        a = rng.uniform(0, 2 * math.pi)
        d = base * rng.uniform(1.2, 1.7)
        r = size * rng.uniform(0.008, 0.016)
        x, y = cx + d * math.cos(a), cy + d * math.sin(a)
        c.disc(x, y, r)
        back = base * rng.uniform(0.25, 0.5)
        c.cone(x, y, r * 0.8, x - back * math.cos(a), y - back * math.sin(a), 0.6)
    # keep a margin so a clamped edge never shows a cut
    x, y = K.coords(size, size)
    margin = K.smoothstep(0, size * 0.03, np.minimum.reduce([x, y, size - x, size - y]))
    K.save_alpha(f"assets/ink/{name}.png", c.a * margin)


SPLAT_STYLES = [
    # body, spikes, satellites, wobble, streaks: eight splats that read differently at a glance
    dict(body=0.24, spikes=(8, 13), sats=(16, 24), wobble=0.14, streaks=2),   # classic round throw
    dict(body=0.27, spikes=(4, 7), sats=(8, 14), wobble=0.22, streaks=0),     # fat, few spikes (swatch)
    dict(body=0.18, spikes=(14, 20), sats=(20, 30), wobble=0.1, streaks=3),   # starburst
    dict(body=0.22, spikes=(6, 9), sats=(24, 34), wobble=0.25, streaks=4),    # lumpy with spray
    dict(body=0.2, spikes=(10, 16), sats=(10, 16), wobble=0.18, streaks=1),
    dict(body=0.26, spikes=(5, 8), sats=(18, 26), wobble=0.3, streaks=2),     # very irregular
    dict(body=0.16, spikes=(12, 18), sats=(28, 40), wobble=0.12, streaks=5),  # small core, lots flung
    dict(body=0.23, spikes=(7, 11), sats=(12, 20), wobble=0.2, streaks=2),
]


def splats():
    for i, style in enumerate(SPLAT_STYLES, start=1):
        rng = rng_for(f"splat_{i}")
        if i in (4, 6):
            directional_splat(f"splat_{i}", 512, rng, **style)
        else:
            splat(f"splat_{i}", 512, rng, **style)


def directional_splat(name, size, rng, body, spikes, sats, wobble, streaks):
    """A splat thrown at an angle: stretched, with its spray on one side."""
    c = K.Canvas(size, size)
    ang = rng.uniform(0, 2 * math.pi)
    ux, uy = math.cos(ang), math.sin(ang)
    cx, cy = size * 0.5 - ux * size * 0.08, size * 0.5 - uy * size * 0.08
    base = body * size
    c.ellipse(cx, cy, base * 1.15, base * 0.8, ang)
    c.polar_blob(cx, cy, K.harmonic_radius(rng, base * 0.85, wobble, 2, 9), base * 1.6)
    for _ in range(int(rng.integers(*spikes)) + 4):
        a = ang + rng.normal(0, 0.7)
        start = base * 0.6
        length = base * rng.uniform(0.5, 1.6) * (0.6 + 0.4 * math.cos(a - ang))
        r0 = base * rng.uniform(0.07, 0.15)
        x0, y0 = cx + start * math.cos(a), cy + start * math.sin(a)
        x1, y1 = cx + (start + length) * math.cos(a), cy + (start + length) * math.sin(a)
        c.cone(x0, y0, r0, x1, y1, r0 * 0.25)
        if rng.random() < 0.75:
            rd = r0 * rng.uniform(0.6, 1.1)
            g = base * rng.uniform(0.06, 0.3) + rd
            c.ellipse(x1 + g * math.cos(a), y1 + g * math.sin(a), rd * 1.5, rd, a)
    for _ in range(int(rng.integers(*sats))):
        a = ang + rng.normal(0, 0.9)
        d = base * rng.uniform(1.1, 1.95)
        r = size * rng.uniform(0.004, 0.016)
        c.ellipse(cx + d * math.cos(a), cy + d * math.sin(a), r * 1.6, r, a)
    x, y = K.coords(size, size)
    margin = K.smoothstep(0, size * 0.03, np.minimum.reduce([x, y, size - x, size - y]))
    K.save_alpha(f"assets/ink/{name}.png", c.a * margin)


# ---------------------------------------------------------------- puddles

def puddle(name, size, rng, lobes):
    """A pool of ink lying on the floor: a heavy body of merged lobes whose outline is pushed about
    by the floor (a warped field), arms where the ink ran off, small pools caught beside it and
    drops thrown off its edge. A darker wet rim; the inside stays above the alpha cut of the pool
    material."""
    h, w = size, size
    x, y = K.coords(h, w)
    # the floor pushes the ink about: warp the coordinates with a smooth noise
    warp = size * 0.035
    xw = x + (K.fbm(h, w, 4, rng, octaves=3) - 0.5) * 2 * warp
    yw = y + (K.fbm(h, w, 4, rng, octaves=3) - 0.5) * 2 * warp
    field = np.zeros((h, w), np.float32)
    cx, cy = w / 2, h / 2

    def lobe(px, py, r, ang, stretch, weight=1.0):
        u = (xw - px) * math.cos(ang) + (yw - py) * math.sin(ang)
        v = -(xw - px) * math.sin(ang) + (yw - py) * math.cos(ang)
        return weight * np.exp(-((u / stretch) ** 2 + v * v) / (2 * r * r))

    field += lobe(cx, cy, size * rng.uniform(0.15, 0.18), rng.uniform(0, math.pi), rng.uniform(1.0, 1.3))
    for _ in range(lobes):
        a = rng.uniform(0, 2 * math.pi)
        d = size * rng.uniform(0.1, 0.2)
        field += lobe(cx + d * math.cos(a), cy + d * math.sin(a), size * rng.uniform(0.06, 0.11), a,
                      rng.uniform(1.0, 1.7), rng.uniform(0.7, 1.0))
    # arms: ink that ran off in a thin tongue, ending in a rounder head
    for _ in range(int(rng.integers(1, 4))):
        a = rng.uniform(0, 2 * math.pi)
        d0, d1 = size * 0.16, size * rng.uniform(0.27, 0.33)
        for k in range(5):
            t = k / 4
            d = d0 + (d1 - d0) * t
            r = size * (0.035 + 0.02 * t * t)
            field += lobe(cx + d * math.cos(a), cy + d * math.sin(a), r, a, 1.6, 0.75)
    ripple = K.fbm(h, w, 14, rng, octaves=2)
    noise = K.fbm(h, w, 5, rng, octaves=4)
    field = field * (0.8 + 0.3 * noise + 0.12 * (ripple - 0.5))
    level = 0.5
    a = K.edge_alpha(field, level)
    # small pools caught beside it and drops thrown off its edge
    c = K.Canvas(w, h)
    for _ in range(int(rng.integers(2, 4))):
        ang = rng.uniform(0, 2 * math.pi)
        d = size * rng.uniform(0.3, 0.38)
        r = size * rng.uniform(0.022, 0.04)
        c.ellipse(cx + d * math.cos(ang), cy + d * math.sin(ang), r * rng.uniform(1.1, 1.6), r, ang)
    for _ in range(int(rng.integers(5, 11))):
        ang = rng.uniform(0, 2 * math.pi)
        d = size * rng.uniform(0.3, 0.45)
        c.disc(cx + d * math.cos(ang), cy + d * math.sin(ang), size * rng.uniform(0.006, 0.018))
    inside = K.smoothstep(level, level + 0.5, field)
    tone = 0.86 + 0.14 * (1 - inside) + 0.04 * (noise - 0.5)
    alpha = np.maximum(a * np.clip(tone, 0, 1), c.a)
    x0 = np.minimum.reduce([x, y, w - x, h - y])
    K.save_alpha(f"assets/ink/{name}.png", alpha * K.smoothstep(0, size * 0.03, x0))


def puddles():
    for i in range(1, 7):
        puddle(f"puddle_{i}", 256, rng_for(f"puddle_{i}"), lobes=3 + i % 4)


# ---------------------------------------------------------------- strokes

def floor_stroke(name, rng, w=512, h=128, dry=0.45, curve=0.0):
    """A single brush stroke left to right: loaded, pressed start, dry broken tail."""
    n = 8
    xs = np.linspace(w * 0.1, w * 0.95, n)
    ys = h / 2 + np.sin(np.linspace(0, math.pi, n)) * curve * h + rng.normal(0, h * 0.02, n)
    pts = K.catmull(np.stack([xs, ys], 1), 16)
    full = h * rng.uniform(0.55, 0.68)

    def width(t):
        press = K.smoothstep(0.0, 0.08, t)
        lift = 1 - K.smoothstep(0.72, 1.0, t) * 0.75
        return full * (0.72 + 0.28 * press) * lift

    a = K.brush_stroke(w, h, pts, width, rng, bristles=60, dry=dry, dry_start=0.55, edge_rough=0.08)
    x, y = K.coords(h, w)
    K.save_alpha(f"assets/ink/{name}.png", a * K.smoothstep(0, 4, np.minimum.reduce([x, y, w - x, h - y])))


def ribbon_stroke(name, rng, w=512, h=128, dry=0.5):
    """The texture of the swing ribbon: u runs along the stroke, v across it, so the band fills the
    height and the bristle streaks run along x; the far end dries out."""
    x, y = K.coords(h, w)
    t = x / w
    v = (y / h - 0.5) * 2  # -1..1 across
    edge = K.fbm(h, w, 16, rng, octaves=3, tile=False)
    half = 0.86 - 0.25 * K.smoothstep(0.6, 1.0, t) + (edge - 0.5) * 0.16
    body = K.smoothstep(0, 0.04, half - np.abs(v))
    streaks = K.fbm(h, w, 9, rng, octaves=4, tile=False, aspect=10.0)
    lanes = K.fbm(h, w, 40, rng, octaves=2, tile=False, aspect=30.0)
    dryness = K.smoothstep(0.35, 1.0, t) * dry + np.abs(v) ** 2 * 0.3
    keep = streaks * 0.6 + lanes * 0.4 - dryness
    bristle = K.smoothstep(0.12, 0.3, keep)
    tone = np.clip(np.maximum(bristle, 1 - K.smoothstep(0.3, 0.9, t) * 1.3) * (0.9 + 0.25 * streaks), 0, 1)
    start = K.smoothstep(0, w * 0.04, x)
    K.save_alpha(f"assets/ink/{name}.png", np.clip(body * tone * start, 0, 1))


def arc(name, rng, size=512, heavy=False, sweep=2.3, width_frac=0.14):
    """A swing arc: a crescent of a brush flicked round, thick at the middle of the swing, with
    ink flung off its outer edge."""
    R = size * 0.34
    cx, cy = size / 2, size / 2 + R * (1 + math.cos(sweep / 2)) / 2 - size * 0.02
    a0 = -math.pi / 2 - sweep / 2
    ts = np.linspace(0, 1, 40)
    pts = np.stack([cx + R * np.cos(a0 + sweep * ts), cy + R * np.sin(a0 + sweep * ts)], 1)
    full = size * width_frac * (1.5 if heavy else 1.0)

    def width(t):
        return full * math.sin(math.pi * min(1.0, t * 1.05)) ** 0.7 + 2

    a = K.brush_stroke(size, size, pts, width, rng, bristles=80, dry=0.55 if not heavy else 0.35,
                       dry_start=0.5, edge_rough=0.1)
    c = K.Canvas(size, size)
    c.a = a
    drops = 26 if heavy else 14
    for _ in range(drops):
        t = rng.uniform(0.15, 1.0)
        ang = a0 + sweep * t
        d = R + full * 0.5 + size * rng.uniform(0.01, 0.09)
        r = size * rng.uniform(0.004, 0.014) * (1.4 if heavy else 1.0)
        x, y = cx + d * math.cos(ang), cy + d * math.sin(ang)
        c.ellipse(x, y, r * 2.0, r, ang + math.pi / 2)
    x, y = K.coords(size, size)
    K.save_alpha(f"assets/ink/{name}.png", c.a * K.smoothstep(0, size * 0.03, np.minimum.reduce([x, y, size - x, size - y])))


def droplet():
    """One round drop with a slightly heavier lower side, soft only at its very edge."""
    size = 64
    c = K.Canvas(size, size)
    c.disc(32, 32.5, 26)
    c.disc(32, 34, 25)
    K.save_alpha("assets/ink/droplet.png", c.a)


def main():
    splats()
    puddles()
    for i in range(1, 5):
        floor_stroke(f"stroke_{i}", rng_for(f"stroke_{i}"), dry=[0.4, 0.6, 0.3, 0.7][i - 1],
                     curve=[0.0, 0.12, -0.1, 0.06][i - 1])
    for i in range(3):
        ribbon_stroke(f"ink_stroke_{i}", rng_for(f"ink_stroke_{i}"), dry=[0.45, 0.65, 0.3][i])
    for i in range(1, 4):
        arc(f"brush_arc_{i}", rng_for(f"brush_arc_{i}"), sweep=[2.0, 2.4, 2.8][i - 1],
            width_frac=[0.12, 0.14, 0.16][i - 1])
    arc("brush_arc_heavy", rng_for("brush_arc_heavy"), heavy=True, sweep=3.0, width_frac=0.16)
    droplet()


if __name__ == "__main__":
    main()
