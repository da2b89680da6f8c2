"""Interface textures: paper, brushed frames, brush bars and pills, card wash, hatch and screentone,
hint-bar swashes, the menu splash, the logo, the score badge and the impact speed lines.
Run: /usr/bin/python3 tools/assets/gen_ui.py
"""
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFont

import inklib as K

SEED = 0x0717
PAPER = np.array([0.972, 0.958, 0.925])
SUMI = np.array([0.04, 0.04, 0.05])
INKS = [np.array([0.255, 0.412, 0.882]), np.array([0.18, 0.545, 0.341]), np.array([1.0, 0.373, 0.122])]
KAUSHAN = "/usr/share/fonts/opentype/kaushanscript/KaushanScript-Regular.otf"


def rng_for(name):
    return np.random.default_rng([SEED, sum(ord(c) * (i + 11) for i, c in enumerate(name))])


def margin(w, h, px):
    x, y = K.coords(h, w)
    return K.smoothstep(0, px, np.minimum.reduce([x, y, w - x, h - y]))


def ink_rgba(alpha, colour=SUMI):
    h, w = alpha.shape
    rgba = np.zeros((h, w, 4))
    rgba[..., :3] = colour
    rgba[..., 3] = np.clip(alpha, 0, 1)
    return rgba


def line(w, h, p0, p1, width, rng, dry=0.4, bend=0.0, taper=(0.5, 0.6)):
    """One straight-ish brush line from p0 to p1, pressed in and lifted out."""
    p0, p1 = np.array(p0, float), np.array(p1, float)
    mid = (p0 + p1) / 2 + np.array([-(p1 - p0)[1], (p1 - p0)[0]]) * bend
    pts = K.catmull([p0, mid, p1], 24)

    def wf(t):
        return width * (taper[0] + (1 - taper[0]) * K.smoothstep(0, 0.12, t)) * (1 - (1 - taper[1]) * K.smoothstep(0.8, 1, t))

    return K.brush_stroke(w, h, pts, wf, rng, bristles=50, dry=dry, dry_start=0.6, edge_rough=0.1)


# ---------------------------------------------------------------- the drawing-pad kit

def pad_paper():
    """Washi: warm paper with a cloudy formation, fine grain and thin fibres lying every which way
    (a few darker, a few lighter than the sheet), and a faint darker rim."""
    size = 512
    rng = rng_for("pad_paper")
    grain = K.fbm(size, size, 96, rng, octaves=2)
    cloud = K.fbm(size, size, 5, rng, octaves=3)
    dark = K.Canvas(size, size)
    light = K.Canvas(size, size)
    for i in range(420):
        c = dark if i % 3 else light
        x0, y0 = rng.uniform(0, size), rng.uniform(0, size)
        ang = rng.uniform(0, math.pi)
        bend = rng.uniform(-0.04, 0.04)
        length = rng.uniform(14, 70)
        width = rng.uniform(0.35, 0.8)
        value = rng.uniform(0.4, 1.0)
        steps = max(2, int(length / 8))
        for k in range(steps):
            x1 = x0 + math.cos(ang) * length / steps
            y1 = y0 + math.sin(ang) * length / steps
            c.cone(x0, y0, width, x1, y1, width * 0.9, value)
            x0, y0, ang = x1, y1, ang + bend
    tone = (1 - 0.03 * (grain - 0.5) - 0.035 * (cloud - 0.5) - 0.07 * K.blur(dark.a, 0.5)
            + 0.02 * K.blur(light.a, 0.7))
    rim = 1 - 0.06 * (1 - margin(size, size, 60))
    rgb = PAPER[None, None, :] * np.clip(tone * rim, 0, 1.03)[..., None]
    K.save_rgb("assets/ui/pad/pad_paper.png", rgb)


def brush_frame(name, size, inset, width, rng, dry=0.45, corners=False):
    """Four brushed sides that cross at the corners, as drawn in four quick strokes."""
    w, h = size
    a = np.zeros((h, w))
    i = inset
    jitter = lambda: rng.uniform(-0.3, 0.3) * i  # noqa: E731
    sides = [((i * 0.5, i + jitter()), (w - i * 0.4, i + jitter())),
             ((w - i + jitter(), i * 0.5), (w - i + jitter(), h - i * 0.4)),
             ((w - i * 0.5, h - i + jitter()), (i * 0.4, h - i + jitter())),
             ((i + jitter(), h - i * 0.5), (i + jitter(), i * 0.4))]
    for p0, p1 in sides:
        a = np.maximum(a, line(w, h, p0, p1, width * rng.uniform(0.85, 1.1), rng, dry, rng.uniform(-0.01, 0.01)))
    if corners:
        for cx, cy, dx, dy in ((i, i, 1, 1), (w - i, i, -1, 1), (w - i, h - i, -1, -1), (i, h - i, 1, -1)):
            L = min(w, h) * 0.12
            a = np.maximum(a, line(w, h, (cx, cy + dy * L), (cx, cy), width * 1.8, rng, 0.2))
            a = np.maximum(a, line(w, h, (cx, cy), (cx + dx * L, cy), width * 1.8, rng, 0.2))
    K.save_rgba(name, ink_rgba(a * margin(w, h, 2)))


def brush_bar():
    """The pill behind button texts: a loaded horizontal stroke with a dry tail to the right (the
    text sits left of the tail)."""
    w, h = 512, 128
    rng = rng_for("brush_bar")
    pts = K.catmull([(26, 66), (200, 62), (380, 64), (490, 58)], 24)

    def wf(t):
        return 96 * (0.82 + 0.18 * K.smoothstep(0, 0.05, t)) * (1 - 0.55 * K.smoothstep(0.72, 1.0, t))

    a = K.brush_stroke(w, h, pts, wf, rng, bristles=60, dry=0.55, dry_start=0.72, edge_rough=0.05)
    K.save_alpha("assets/ui/pad/brush_bar.png", a * margin(w, h, 3))


def brush_pill():
    """A short rounded brush pill (the close box, the trace clock)."""
    w, h = 256, 96
    rng = rng_for("brush_pill")
    pts = K.catmull([(30, 50), (128, 47), (226, 49)], 24)

    def wf(t):
        return 70 * (0.75 + 0.25 * math.sin(math.pi * t) ** 0.3)

    a = K.brush_stroke(w, h, pts, wf, rng, bristles=50, dry=0.12, dry_start=0.85, edge_rough=0.05)
    K.save_alpha("assets/ui/pad/brush_pill.png", a * margin(w, h, 3))


def card_wash():
    """A watercolour wash filling a card: even in the middle, pooled and ragged at the edges."""
    w, h = 512, 128
    rng = rng_for("card_wash")
    x, y = K.coords(h, w)
    n = K.fbm(h, w, 10, rng, octaves=4, tile=False)
    d = np.minimum.reduce([x, y, w - x, h - y]) + (n - 0.5) * 18
    inside = K.smoothstep(4, 8, d)
    pool = 0.82 + 0.18 * (1 - K.smoothstep(8, 22, d)) + 0.06 * (n - 0.5)
    K.save_alpha("assets/ui/pad/card_wash.png", np.clip(inside * pool, 0, 1))


def hatch():
    """Diagonal hatching at 45 degrees over a locked card. Card shaped, so it also reads right when
    stretched over a card, and periodic, so it tiles as well."""
    w, h, step = 512, 128, 16
    x, y = K.coords(h, w)
    d = ((x + y) % step) - step / 2
    a = np.clip(1.6 - np.abs(d) + 0.5, 0, 1) * 0.5
    K.save_rgba("assets/ui/pad/hatch.png", ink_rgba(a))


def screentone():
    """Manga screentone: a fine staggered dot grid, tiling."""
    size, step = 64, 8
    x, y = K.coords(size, size)
    row = np.floor(y / step)
    shift = (row % 2) * step / 2
    cx = (np.floor((x - shift) / step) + 0.5) * step + shift
    cy = (row + 0.5) * step
    d = np.sqrt((x - cx) ** 2 + (y - cy) ** 2)
    a = np.clip(1.3 - d + 0.5, 0, 1) * 0.4
    K.save_rgba("assets/ui/pad/screentone.png", ink_rgba(a))


# ---------------------------------------------------------------- menus and HUD

def swash(name, flip):
    """The strip behind a control hint: a dark sweep, heavy at the screen edge, drying out toward
    the middle of the screen."""
    w, h = 556, 108
    rng = rng_for(name)
    pts = K.catmull([(14, 56), (200, 52), (400, 56), (544, 50)], 24)

    def wf(t):
        return 92 * (1 - 0.45 * K.smoothstep(0.4, 1.0, t))

    a = K.brush_stroke(w, h, pts, wf, rng, bristles=70, dry=0.6, dry_start=0.45, edge_rough=0.06)
    a = a * margin(w, h, 3) * 0.88
    if flip:
        a = a[:, ::-1]
    K.save_rgba(f"assets/ui/{name}.png", ink_rgba(a))


def menu_splash():
    """The faint watermark behind the menu card: an ensō broken by a thrown splat and flung drops."""
    w, h = 720, 580
    rng = rng_for("menu_splash")
    cx, cy, R = 360, 290, 215
    t = np.linspace(-0.6, 2 * math.pi - 1.2, 40)
    ring = np.stack([cx + R * np.cos(t), cy + R * np.sin(t)], 1)

    def wf(s):
        return 78 * (0.5 + 0.5 * K.smoothstep(0, 0.08, s)) * (1 - 0.7 * K.smoothstep(0.7, 1.0, s))

    a = K.brush_stroke(w, h, ring, wf, rng, bristles=90, dry=0.6, dry_start=0.55, edge_rough=0.08)
    c = K.Canvas(w, h)
    c.a = a
    sx, sy = cx + R * math.cos(-0.9), cy + R * math.sin(-0.9)
    c.polar_blob(sx, sy, K.harmonic_radius(rng, 52, 0.2, 2, 9), 100)
    for _ in range(40):
        ang = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(70, 170)
        r = rng.uniform(2, 9) * (1.7 - d / 170)
        c.disc(sx + d * math.cos(ang), sy + d * math.sin(ang), max(r, 1.5))
    for _ in range(10):
        ang = rng.uniform(0, 2 * math.pi)
        c.cone(sx, sy, 14, sx + 120 * math.cos(ang), sy + 120 * math.sin(ang), 2)
    K.save_alpha("assets/ui/menu_splash.png", c.a * margin(w, h, 14))


def logo():
    """VANTREL in a bold brush hand over three thrown inks, underlined by a sumi sweep."""
    w, h = 920, 368
    rng = rng_for("logo")
    rgb = np.zeros((h, w, 3))
    alpha = np.zeros((h, w))

    def paint(a, colour):
        nonlocal rgb, alpha
        rgb, alpha = K.composite_over(rgb, alpha, np.broadcast_to(colour, rgb.shape), np.clip(a, 0, 1))

    for (sx, sy, r), ink in zip(((210, 150, 70), (470, 120, 62), (720, 170, 66)), INKS):
        c = K.Canvas(w, h)
        c.polar_blob(sx, sy, K.harmonic_radius(rng, r, 0.22, 2, 9), r * 1.8)
        for _ in range(18):
            ang = rng.uniform(0, 2 * math.pi)
            d = r * rng.uniform(1.1, 1.9)
            c.disc(sx + d * math.cos(ang), sy + d * math.sin(ang), max(1.5, r * rng.uniform(0.03, 0.1)))
        for _ in range(5):
            ang = rng.uniform(0, 2 * math.pi)
            c.cone(sx, sy, r * 0.16, sx + r * 1.6 * math.cos(ang), sy + r * 1.6 * math.sin(ang), 2)
        paint(c.a * 0.92, ink)
    # the sweep under the name
    pts = K.catmull([(70, 292), (300, 272), (600, 278), (870, 250)], 24)
    sweep = K.brush_stroke(w, h, pts, lambda t: 40 * (0.6 + 0.4 * K.smoothstep(0, 0.1, t)) * (1 - 0.8 * K.smoothstep(0.7, 1, t)),
                           rng, bristles=60, dry=0.7, dry_start=0.5, edge_rough=0.08)
    paint(sweep, SUMI)
    # the letters: a paper-coloured rim so the name reads over the inks, then the sumi fill
    img = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(img)
    font = ImageFont.truetype(KAUSHAN, 196)
    box = d.textbbox((0, 0), "VANTREL", font=font)
    tx = (w - (box[2] - box[0])) / 2 - box[0]
    ty = (h - (box[3] - box[1])) / 2 - box[1] - 20
    d.text((tx, ty), "VANTREL", font=font, fill=255)
    text = np.asarray(img).astype(np.float32) / 255
    rim = np.clip(K.blur(text, 5) * 4, 0, 1)
    paint(rim, PAPER)
    paint(text, SUMI)
    K.save_rgba("assets/ui/logo_vantrel.png", np.concatenate([rgb, (alpha * margin(w, h, 6))[..., None]], 2))


def score_badge():
    """The score badge (white, tinted with a side's ink; the right one is mirrored): a round daub of
    ink with a brushed flick off its outer side."""
    size = 256
    rng = rng_for("score_white")
    c = K.Canvas(size, size)
    c.polar_blob(128, 128, K.harmonic_radius(rng, 84, 0.06, 2, 7), 110)
    pts = K.catmull([(70, 200), (150, 190), (236, 150)], 20)
    tail = K.brush_stroke(size, size, pts, lambda t: 34 * (1 - 0.8 * K.smoothstep(0.5, 1, t)), rng,
                          bristles=40, dry=0.6, dry_start=0.5)
    c.a = np.maximum(c.a, tail)
    for _ in range(6):
        ang = rng.uniform(-1.2, 0.4)
        d = rng.uniform(98, 118)
        c.disc(128 + d * math.cos(ang), 128 + d * math.sin(ang), rng.uniform(2.5, 6))
    K.save_alpha("assets/ui/score_white.png", c.a * margin(size, size, 4))


def speedlines():
    """Manga focus lines: black wedges from the edge toward a clear centre. The game stretches the
    image to about twice the screen, so the lines reach well inside the middle third."""
    size = 1024
    rng = rng_for("speedlines")
    x, y = K.coords(size, size)
    dx, dy = x - size / 2, y - size / 2
    r = np.sqrt(dx * dx + dy * dy) / (size / 2)
    th = np.arctan2(dy, dx)
    a = np.zeros((size, size))
    n = 170
    angles = np.sort(rng.uniform(-math.pi, math.pi, n))
    widths = rng.uniform(0.0015, 0.009, n)
    starts = rng.uniform(0.2, 0.42, n)
    for ang, wd, st in zip(angles, widths, starts):
        dth = np.angle(np.exp(1j * (th - ang)))
        # a wedge: widest at the rim, tapering to a point at its start radius
        width_here = wd * np.clip((r - st) / (1.2 - st), 0, 1) * 2.5
        dist = np.abs(dth) * r * size / 2
        a = np.maximum(a, np.clip(width_here * size / 2 - dist + 0.5, 0, 1) * (r > st))
    K.save_rgba("assets/ui/impact_speedlines.png", ink_rgba(a * margin(size, size, 2)))


def main():
    pad_paper()
    brush_frame("assets/ui/pad/pad_frame.png", (512, 512), 22, 15, rng_for("pad_frame"), 0.45)
    brush_frame("assets/ui/pad/guide_frame.png", (512, 512), 18, 8, rng_for("guide_frame"), 0.6, corners=True)
    brush_frame("assets/ui/pad/card_frame.png", (512, 128), 10, 6, rng_for("card_frame"), 0.5)
    brush_bar()
    brush_pill()
    card_wash()
    hatch()
    screentone()
    swash("control_swash_left", False)
    swash("control_swash_right", True)
    menu_splash()
    logo()
    score_badge()
    speedlines()


if __name__ == "__main__":
    main()
