"""Shared drawing kit of the texture generators: noise, antialiased shapes, sumi brush strokes.

Everything works on float32 numpy fields in 0..1 (alpha or ink amount), in pixel coordinates with
x to the right and y down. Every random draw comes from a numpy Generator handed in by the caller,
so a generator run with the same seed writes the same bytes.
"""
import math
import os

import numpy as np
from PIL import Image

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def out_path(rel):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


# ---------------------------------------------------------------- saving

def save_alpha(rel, alpha, rgb=(255, 255, 255)):
    """A single-colour RGBA image whose alpha carries the shape (the colour fills every pixel,
    also the clear ones, so filtering never bleeds a dark fringe into the tinted edge)."""
    a = np.clip(alpha, 0.0, 1.0)
    h, w = a.shape
    img = np.empty((h, w, 4), np.uint8)
    img[..., 0], img[..., 1], img[..., 2] = rgb
    img[..., 3] = np.round(a * 255).astype(np.uint8)
    Image.fromarray(img, "RGBA").save(out_path(rel), optimize=True)


def save_rgba(rel, rgba):
    img = np.round(np.clip(rgba, 0, 1) * 255).astype(np.uint8)
    Image.fromarray(img, "RGBA").save(out_path(rel), optimize=True)


def save_rgb(rel, rgb):
    img = np.round(np.clip(rgb, 0, 1) * 255).astype(np.uint8)
    Image.fromarray(img, "RGB").save(out_path(rel), optimize=True)


# ---------------------------------------------------------------- fields and noise

def coords(h, w):
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    return x + 0.5, y + 0.5


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def _box(a, r, axis, wrap):
    if r <= 0:
        return a
    n = a.shape[axis]
    if wrap:
        pad = np.take(a, np.r_[n - r - 1:n], axis=axis), a, np.take(a, np.r_[0:r], axis=axis)
        p = np.concatenate(pad, axis=axis)
    else:
        shape = list(a.shape)
        shape[axis] = r + 1
        p = np.concatenate([np.zeros(shape, a.dtype), a, np.zeros(shape[:axis] + [r] + shape[axis + 1:], a.dtype)],
                           axis=axis)
    c = np.cumsum(p, axis=axis, dtype=np.float64)
    hi = np.take(c, np.r_[2 * r + 1:2 * r + 1 + n], axis=axis)
    lo = np.take(c, np.r_[0:n], axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


def blur(a, sigma, wrap=False):
    """Three box passes per axis: close to a Gaussian of this sigma (pixels)."""
    if sigma <= 0.3:
        return a.astype(np.float32)
    r = max(1, int(round(math.sqrt(12 * sigma * sigma / 3 + 1) / 2 - 0.5)))
    out = a.astype(np.float32)
    for _ in range(3):
        out = _box(out, r, 0, wrap)
        out = _box(out, r, 1, wrap)
    return out


def value_noise(h, w, cells_x, cells_y, rng, tile=True):
    """Smooth noise in 0..1 on a lattice of cells; tiles when `tile` (the lattice wraps)."""
    gx, gy = cells_x + (0 if tile else 1), cells_y + (0 if tile else 1)
    lattice = rng.random((gy, gx)).astype(np.float32)
    x = (np.arange(w, dtype=np.float32) + 0.5) / w * cells_x
    y = (np.arange(h, dtype=np.float32) + 0.5) / h * cells_y
    x0 = np.floor(x).astype(int)
    y0 = np.floor(y).astype(int)
    fx = x - x0
    fy = y - y0
    fx = fx * fx * (3 - 2 * fx)
    fy = fy * fy * (3 - 2 * fy)
    x1 = (x0 + 1) % gx
    y1 = (y0 + 1) % gy
    x0 %= gx
    y0 %= gy
    a = lattice[y0][:, x0]
    b = lattice[y0][:, x1]
    c = lattice[y1][:, x0]
    d = lattice[y1][:, x1]
    top = a + (b - a) * fx[None, :]
    bot = c + (d - c) * fx[None, :]
    return top + (bot - top) * fy[:, None]


def fbm(h, w, cells, rng, octaves=4, gain=0.5, tile=True, aspect=1.0):
    """Layered value noise, 0..1, mean about 0.5. `aspect` stretches cells along x (>1: streaks)."""
    total = np.zeros((h, w), np.float32)
    amp, norm = 1.0, 0.0
    c = float(cells)
    for _ in range(octaves):
        cx = max(1, int(round(c * w / max(h, w) / aspect)))
        cy = max(1, int(round(c * h / max(h, w))))
        total += amp * value_noise(h, w, cx, cy, rng, tile)
        norm += amp
        amp *= gain
        c *= 2
    return total / norm


def edge_alpha(field, level=0.5):
    """Crisp antialiased threshold of a smooth field: about one pixel of soft edge whatever the
    field's slope, the way wet ink on paper ends in a sharp but not jagged line."""
    gy, gx = np.gradient(field.astype(np.float32))
    g = np.sqrt(gx * gx + gy * gy) + 1e-6
    return np.clip((field - level) / g + 0.5, 0.0, 1.0)


# ---------------------------------------------------------------- antialiased shapes

class Canvas:
    """An ink field of one image; shapes are unioned in (max), each drawn only inside its box."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.a = np.zeros((h, w), np.float32)

    def _box(self, x0, y0, x1, y1):
        ix0 = max(0, int(math.floor(x0)))
        iy0 = max(0, int(math.floor(y0)))
        ix1 = min(self.w, int(math.ceil(x1)) + 1)
        iy1 = min(self.h, int(math.ceil(y1)) + 1)
        if ix0 >= ix1 or iy0 >= iy1:
            return None
        y, x = np.mgrid[iy0:iy1, ix0:ix1].astype(np.float32)
        return (slice(iy0, iy1), slice(ix0, ix1)), x + 0.5, y + 0.5

    def put(self, sl, val, mode="max"):
        if mode == "max":
            self.a[sl] = np.maximum(self.a[sl], val)
        elif mode == "add":
            self.a[sl] = self.a[sl] + val
        elif mode == "sub":
            self.a[sl] = np.clip(self.a[sl] - val, 0, None)

    def disc(self, cx, cy, r, value=1.0, mode="max"):
        b = self._box(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1)
        if b is None:
            return
        sl, x, y = b
        d = r - np.sqrt((x - cx) ** 2 + (y - cy) ** 2)
        self.put(sl, np.clip(d + 0.5, 0, 1) * value, mode)

    def ellipse(self, cx, cy, rx, ry, angle, value=1.0, mode="max"):
        rr = max(rx, ry)
        b = self._box(cx - rr - 1, cy - rr - 1, cx + rr + 1, cy + rr + 1)
        if b is None:
            return
        sl, x, y = b
        c, s = math.cos(angle), math.sin(angle)
        u = (x - cx) * c + (y - cy) * s
        v = -(x - cx) * s + (y - cy) * c
        k = np.sqrt((u / rx) ** 2 + (v / ry) ** 2)
        d = (1 - k) * min(rx, ry)
        self.put(sl, np.clip(d + 0.5, 0, 1) * value, mode)

    def cone(self, x0, y0, r0, x1, y1, r1, value=1.0, mode="max"):
        """A segment whose radius runs from r0 to r1: spikes, drips, tails of drops."""
        rr = max(r0, r1) + 1
        b = self._box(min(x0, x1) - rr, min(y0, y1) - rr, max(x0, x1) + rr, max(y0, y1) + rr)
        if b is None:
            return
        sl, x, y = b
        dx, dy = x1 - x0, y1 - y0
        L2 = dx * dx + dy * dy + 1e-9
        t = np.clip(((x - x0) * dx + (y - y0) * dy) / L2, 0, 1)
        px, py = x0 + t * dx, y0 + t * dy
        d = (r0 + (r1 - r0) * t) - np.sqrt((x - px) ** 2 + (y - py) ** 2)
        self.put(sl, np.clip(d + 0.5, 0, 1) * value, mode)

    def polar_blob(self, cx, cy, radius_fn, rmax, value=1.0, mode="max"):
        b = self._box(cx - rmax - 2, cy - rmax - 2, cx + rmax + 2, cy + rmax + 2)
        if b is None:
            return
        sl, x, y = b
        dx, dy = x - cx, y - cy
        r = np.sqrt(dx * dx + dy * dy)
        th = np.arctan2(dy, dx)
        d = radius_fn(th) - r
        self.put(sl, np.clip(d + 0.5, 0, 1) * value, mode)


def harmonic_radius(rng, base, amps, kmin=2, kmax=9, spikes=None):
    """A closed wobbly outline r(theta): a few random harmonics around `base`."""
    ks = np.arange(kmin, kmax + 1)
    a = np.array([rng.uniform(0.3, 1.0) * amps / (k ** 0.6) for k in ks])
    ph = rng.uniform(0, 2 * math.pi, len(ks))

    def fn(th):
        r = np.ones_like(th)
        for k, ak, p in zip(ks, a, ph):
            r = r + ak * np.cos(k * th + p)
        return base * r

    return fn


# ---------------------------------------------------------------- brush strokes

def resample_path(pts, step=1.0):
    pts = np.asarray(pts, np.float64)
    seg = np.sqrt(((pts[1:] - pts[:-1]) ** 2).sum(1))
    cum = np.concatenate([[0], np.cumsum(seg)])
    n = max(2, int(cum[-1] / step) + 1)
    s = np.linspace(0, cum[-1], n)
    x = np.interp(s, cum, pts[:, 0])
    y = np.interp(s, cum, pts[:, 1])
    return np.stack([x, y], 1)


def catmull(points, per=24):
    p = np.asarray(points, np.float64)
    out = []
    for i in range(len(p) - 1):
        p0 = p[max(i - 1, 0)]
        p1, p2 = p[i], p[i + 1]
        p3 = p[min(i + 2, len(p) - 1)]
        for t in np.linspace(0, 1, per, endpoint=False):
            t2, t3 = t * t, t * t * t
            out.append(0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                              (-p0 + 3 * p1 - 3 * p2 + p3) * t3))
    out.append(p[-1])
    return np.array(out)


def path_coords(w, h, pts, reach):
    """For every pixel within `reach` of the polyline: its arclength along the path (px), its signed
    offset across it (px) and a mask of the pixels that were near. Brute force over the segments,
    a block of rows at a time."""
    pts = np.asarray(pts, np.float32)
    A = pts[:-1]
    B = pts[1:]
    AB = B - A
    L = np.sqrt((AB ** 2).sum(1)) + 1e-6
    cum = np.concatenate([[0], np.cumsum(L)]).astype(np.float32)
    x0 = max(0, int(pts[:, 0].min() - reach))
    x1 = min(w, int(pts[:, 0].max() + reach) + 1)
    y0 = max(0, int(pts[:, 1].min() - reach))
    y1 = min(h, int(pts[:, 1].max() + reach) + 1)
    along = np.zeros((h, w), np.float32)
    across = np.full((h, w), 1e9, np.float32)
    if x0 >= x1 or y0 >= y1:
        return along, across, cum[-1]
    xs = np.arange(x0, x1, dtype=np.float32) + 0.5
    rows = max(1, int(3_000_000 / max(1, len(A) * (x1 - x0))))
    for ya in range(y0, y1, rows):
        yb = min(y1, ya + rows)
        ys = np.arange(ya, yb, dtype=np.float32) + 0.5
        P = np.stack(np.meshgrid(xs, ys), -1).reshape(-1, 2)
        AP = P[:, None, :] - A[None, :, :]
        t = np.clip((AP * AB[None]).sum(2) / (L * L)[None], 0, 1)
        C = A[None] + t[..., None] * AB[None]
        d2 = ((P[:, None, :] - C) ** 2).sum(2)
        idx = np.argmin(d2, 1)
        r = np.arange(len(P))
        d = np.sqrt(d2[r, idx])
        cross = AB[idx, 0] * AP[r, idx, 1] - AB[idx, 1] * AP[r, idx, 0]
        sgn = np.where(cross >= 0, 1.0, -1.0)
        al = cum[idx] + t[r, idx] * L[idx]
        along[ya:yb, x0:x1] = al.reshape(yb - ya, x1 - x0)
        across[ya:yb, x0:x1] = (d * sgn).reshape(yb - ya, x1 - x0)
    return along, across, cum[-1]


def brush_stroke(w, h, pts, width_fn, rng, bristles=70, dry=0.35, dry_start=0.6, edge_rough=0.06,
                 press_blob=0.0, wet=0.0, streak=0.6):
    """A sumi brush stroke along `pts` (pixels), as an ink field 0..1.

    width_fn(t) gives the full width in pixels at t in 0..1 along the path. The bristle pattern
    runs along the stroke; from `dry_start` on the brush runs out of ink and the stroke breaks
    into dry streaks (more toward the edges), as a loaded brush does when dragged to its end.
    `wet` darkens the rim like ink pooling at a stroke's edge."""
    pts = resample_path(pts, 1.5)
    wmax = max(width_fn(t) for t in np.linspace(0, 1, 64))
    along, across, total = path_coords(w, h, pts, wmax * 0.62 + 3)
    t = np.clip(along / max(total, 1e-3), 0, 1)
    half = np.vectorize(lambda q: 0.5 * width_fn(q))(np.linspace(0, 1, 512)).astype(np.float32)
    hw = np.interp(t, np.linspace(0, 1, 512), half).astype(np.float32) + 1e-3
    s = across / hw  # -1 .. 1 across the stroke
    # ragged edge: the outline wanders with the paper
    edge = fbm(h, w, 24, rng, octaves=3, tile=False)
    lim = 1.0 + (edge - 0.5) * 2 * edge_rough
    body = np.clip((lim - np.abs(s)) * hw + 0.5, 0, 1)
    # caps: the path ends are rounded by the width profile going to zero; beyond the ends nothing
    body *= (along > -0.5) & (along < total + 0.5)
    # bristles: a pattern across the stroke, drawn out along it
    n = bristles
    u = (s + 1.2) / 2.4 * n
    lane = np.floor(u)
    lane_rng = np.random.default_rng(int(rng.integers(1 << 30)))
    lane_load = lane_rng.uniform(0.0, 1.0, n + 8).astype(np.float32)
    lane_len = lane_rng.uniform(0.55, 1.0, n + 8).astype(np.float32)
    li = np.clip(lane.astype(int) + 2, 0, n + 7)
    streaks = fbm(h, w, 10, rng, octaves=3, tile=False, aspect=6.0)
    ink_left = lane_len[li] - t  # each bristle runs dry at its own length
    dryness = smoothstep(dry_start, 1.0, t) * dry + np.abs(s) ** 3 * 0.15 * dry
    keep = (lane_load[li] * 0.35 + streaks * 0.65) - dryness * 1.25 + np.clip(ink_left, -1, 0.2) * 1.5 * dry
    bristle = smoothstep(0.05, 0.2, keep)
    # the dry part shows lanes; the loaded part stays solid with faint streaks
    # (it fades out completely: a grey floor here would read as a ghost of the stroke, not dry bristles)
    solid = 1.0 - smoothstep(dry_start * 0.7, 1.0, t) * min(1.0, dry * 2.5)
    tex = np.clip(np.maximum(bristle, solid), 0, 1)
    fine = 0.88 + 0.12 * smoothstep(0.3, 0.7, streaks)
    tone = tex * (1 - streak * 0.12) + tex * streak * 0.12 * fine
    if wet > 0:
        tone = tone * (1 - wet) + wet * (0.75 + 0.25 * smoothstep(0.6, 1.0, np.abs(s)))
    out = body * tone
    if press_blob > 0:
        out = np.maximum(out, 0)
    out[across > 1e8] = 0
    return np.clip(out, 0, 1)


def composite_over(dst_rgb, dst_a, src_rgb, src_a):
    """`src` over `dst`, straight alpha, arrays (h, w, 3) and (h, w)."""
    out_a = src_a + dst_a * (1 - src_a)
    safe = np.where(out_a > 1e-6, out_a, 1)
    out_rgb = (src_rgb * src_a[..., None] + dst_rgb * (dst_a * (1 - src_a))[..., None]) / safe[..., None]
    return out_rgb, out_a
