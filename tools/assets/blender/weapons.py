# The blades, the pistol and the weapons' colour palette. Blender coordinates: each blade lies along
# x with its handle at the larger x, its width along z and its thickness along y; the pistol's barrel
# points toward the smaller x. Every part is coloured by a UV point in a palette cell.
import math

import bmesh
import bpy
from mathutils import Euler, Matrix, Vector

import meshkit as mk

PALETTE_CELLS = 8
# Row by row: darks and metals, neon, deep tones, light tones.
PALETTE = [
    (14, 14, 18), (38, 38, 46), (72, 74, 84), (128, 132, 144), (190, 194, 204), (238, 238, 242), (120, 92, 52), (200, 164, 80),
    (0, 240, 255), (255, 40, 200), (255, 230, 40), (60, 255, 120), (255, 50, 60), (255, 140, 20), (160, 70, 255), (40, 120, 255),
    (0, 120, 140), (140, 20, 110), (150, 120, 10), (20, 120, 60), (130, 16, 24), (150, 70, 10), (70, 30, 130), (20, 50, 130),
    (170, 250, 255), (255, 170, 236), (255, 244, 170), (180, 255, 200), (255, 170, 170), (255, 206, 160), (210, 180, 255), (170, 200, 255),
]
C = {"black": 0, "gunmetal": 1, "steel_dark": 2, "steel": 3, "silver": 4, "white": 5, "leather": 6, "gold": 7,
     "cyan": 8, "magenta": 9, "yellow": 10, "green": 11, "red": 12, "orange": 13, "violet": 14, "blue": 15,
     "deep_red": 20, "deep_violet": 22, "pale_cyan": 24}


def palette_uv(cell):
    cx, cy = cell % PALETTE_CELLS, cell // PALETTE_CELLS
    return ((cx + 0.5) / PALETTE_CELLS, 1.0 - (cy + 0.5) / PALETTE_CELLS)


def write_palette(path):
    import pngout
    px = 16

    def pixel(x, y):
        i = (y // px) * PALETTE_CELLS + x // px
        return tuple(PALETTE[i]) + (255,) if i < len(PALETTE) else (128, 128, 128, 255)

    pngout.write_png(path, PALETTE_CELLS * px, PALETTE_CELLS * px, pixel)


class Model:
    """Parts joined into one mesh object, or kept as separate named objects."""

    def __init__(self):
        self.parts = []  # (object name, verts, faces, cell)

    def add(self, geom, cell, name="Blade"):
        verts, faces = geom
        self.parts.append((name, verts, faces, C[cell] if isinstance(cell, str) else cell))

    def build(self, material="CyberPunk_Palette"):
        mat = bpy.data.materials.get(material) or bpy.data.materials.new(material)
        objs = []
        for name in dict.fromkeys(p[0] for p in self.parts):
            verts, faces, cells = [], [], []
            for pname, pv, pf, cell in self.parts:
                if pname != name:
                    continue
                base = len(verts)
                verts.extend(tuple(v) for v in pv)
                faces.extend([base + k for k in f] for f in pf)
                cells.extend([cell] * len(pf))
            mesh = bpy.data.meshes.new(name)
            mesh.from_pydata(verts, [], faces)
            mesh.materials.append(mat)
            uv = mesh.uv_layers.new(name="UVMap")
            data = []
            for poly, cell in zip(mesh.polygons, cells):
                data.extend(palette_uv(cell) * poly.loop_total)
            uv.data.foreach_set("uv", data)
            mesh.update()
            obj = bpy.data.objects.new(name, mesh)
            bpy.context.scene.collection.objects.link(obj)
            objs.append(obj)
        return objs


def xtube(x0, x1, r0, r1, segs=12, squash=(1.0, 1.0), y=0.0, z=0.0):
    return mk.tube((x0, y, z), (x1, y, z), r0, r1, segs, squash)


def profile_blade(xs, spine, edge, thick, ridge=0.0):
    """A blade along x: at each x a diamond cross-section from the spine (z = spine(x)) to the edge
    (z = edge(x)), thickness thick(x) along y at its ridge (a fraction `ridge` from the spine)."""
    verts, faces = [], []
    for x in xs:
        zs, ze = spine(x), edge(x)
        zr = zs + (ze - zs) * ridge
        t = thick(x) * 0.5
        verts.extend([(x, 0.0, zs), (x, -t, zr), (x, 0.0, ze), (x, t, zr)])
    n = len(xs)
    for i in range(n - 1):
        a, b = i * 4, (i + 1) * 4
        for k in range(4):
            k2 = (k + 1) % 4
            faces.append([a + k, a + k2, b + k2, b + k])
    faces.append([3, 2, 1, 0])
    last = (n - 1) * 4
    faces.append([last, last + 1, last + 2, last + 3])
    return verts, faces


def katana(model):
    L = 1.0
    blade_end = 0.72
    xs = [blade_end * i / 24.0 for i in range(25)]
    sori = lambda x: 0.028 * (1.0 - x / blade_end) ** 2  # the blade curves up toward its tip
    width = lambda x: 0.034 if x > 0.09 else 0.034 * (0.15 + 0.85 * (x / 0.09) ** 0.6)
    spine = lambda x: sori(x) + 0.017
    edge = lambda x: sori(x) + 0.017 - width(x)
    model.add(profile_blade(xs, spine, edge, lambda x: 0.0085, 0.35), "silver")
    # The temper line: a neon strip along both faces near the edge.
    xs2 = [0.05 + (blade_end - 0.07) * i / 20.0 for i in range(21)]
    model.add(profile_blade(xs2, lambda x: edge(x) + 0.013, lambda x: edge(x) + 0.006, lambda x: 0.0075, 0.5), "cyan")
    model.add(mk.box((blade_end + 0.012, 0, 0.0), (0.025, 0.013, 0.04)), "gold")  # collar
    model.add(xtube(blade_end + 0.024, blade_end + 0.036, 0.052, 0.052, 16, (0.5, 1.0)), "gunmetal")  # guard
    model.add(xtube(blade_end + 0.027, blade_end + 0.033, 0.056, 0.056, 16, (0.45, 1.0)), "cyan")
    model.add(xtube(blade_end + 0.036, L - 0.012, 0.017, 0.0155, 10, (0.8, 1.0)), "black")  # handle
    for i in range(7):
        x = blade_end + 0.05 + i * 0.033
        model.add(mk.box((x, 0, 0), (0.014, 0.03, 0.036), Euler((0.785, 0, 0)).to_matrix()), "deep_violet")
    model.add(xtube(L - 0.014, L, 0.018, 0.015, 10, (0.8, 1.0)), "gold")  # pommel cap


def demon_sword(model):
    L = 1.0
    blade_end = 0.74
    xs = [blade_end * i / 20.0 for i in range(21)]
    half = lambda x: 0.07 if x > 0.2 else 0.07 * (0.05 + 0.95 * (x / 0.2) ** 0.7)
    model.add(profile_blade(xs, lambda x: -half(x) * 0.85, lambda x: half(x), lambda x: 0.026, 0.45), "gunmetal")
    # A glowing core and notches on the back (the edge faces +z).
    model.add(profile_blade([0.12 + i * 0.03 for i in range(20)], lambda x: -0.014, lambda x: 0.018, lambda x: 0.03, 0.5),
              "red")
    for i in range(5):
        x = 0.22 + i * 0.1
        model.add(mk.tube((x, 0, -0.055), (x + 0.05, 0, -0.1), 0.014, 0.0, 6), "steel_dark")
    # The guard: wide wings swept toward the blade, horned ends.
    model.add(mk.box((blade_end + 0.02, 0, 0), (0.045, 0.05, 0.22)), "black")
    for sg in (1, -1):
        model.add(mk.tube((blade_end + 0.02, 0, sg * 0.1), (blade_end - 0.07, 0, sg * 0.16), 0.026, 0.0, 8), "deep_red")
    model.add(mk.sphere((blade_end + 0.02, -0.027, 0), (0.018, 0.008, 0.018), (10, 6)), "red")
    model.add(xtube(blade_end + 0.04, L - 0.03, 0.022, 0.019, 10), "leather")
    for i in range(5):
        model.add(xtube(blade_end + 0.06 + i * 0.04, blade_end + 0.07 + i * 0.04, 0.024, 0.024, 10), "black")
    model.add(mk.sphere((L - 0.02, 0, 0), (0.028, 0.028, 0.028), (10, 8)), "black")
    model.add(mk.tube((L - 0.02, 0, 0), (L + 0.0, 0, 0.0) , 0.02, 0.0, 6), "red")


def scythe(model):
    L = 1.0
    model.add(xtube(0.03, L - 0.02, 0.016, 0.018, 10), "gunmetal")  # shaft
    model.add(xtube(L - 0.02, L, 0.021, 0.017, 10), "steel")  # end cap
    for x0, x1 in ((0.7, 0.8), (0.36, 0.42)):
        model.add(xtube(x0, x1, 0.021, 0.021, 10), "black")  # grips
    model.add(xtube(0.52, 0.53, 0.022, 0.022, 10), "magenta")
    model.add(mk.box((0.035, 0, 0.0), (0.07, 0.045, 0.06)), "black")  # head block
    # The blade sweeps from the head back along the shaft and down (-z), its edge on the inside.
    n = 26
    verts, faces = [], []
    for i in range(n + 1):
        t = i / float(n)
        a = math.radians(-8 + 88 * t)
        rad = 0.44
        cx, cz = 0.04 + rad * math.sin(a) * 0.95, 0.02 - rad * (1 - math.cos(a)) * 1.05 - 0.02 * t
        w = 0.085 * (1 - t) ** 0.8 + 0.004
        th = 0.014 * (1 - t) + 0.003
        # outer (back) and inner (edge) point along the normal of the sweep
        nx, nz = -math.cos(a) * 0.4, math.sin(a) * 0.4 + 0.6
        ln = math.hypot(nx, nz)
        nx, nz = nx / ln, nz / ln
        verts.extend([(cx + nx * w * 0.3, 0, cz + nz * w * 0.3), (cx, -th, cz), (cx - nx * w * 0.7, 0, cz - nz * w * 0.7),
                      (cx, th, cz)])
    for i in range(n):
        a, b = i * 4, (i + 1) * 4
        for k in range(4):
            k2 = (k + 1) % 4
            faces.append([a + k, a + k2, b + k2, b + k])
    faces.append([3, 2, 1, 0])
    faces.append([n * 4, n * 4 + 1, n * 4 + 2, n * 4 + 3])
    model.add((verts, faces), "silver")
    model.add(mk.sphere((0.035, -0.03, 0.0), (0.016, 0.008, 0.016), (10, 6)), "magenta")
    model.add(mk.tube((0.0, 0, 0.02), (-0.05, 0, 0.06), 0.02, 0.0, 8), "steel_dark")  # back spike


def pistol(model):
    # Barrel toward -x. Slide on top, grip below the rear, trigger guard between, stripes in ink.
    model.add(mk.box((0.15, 0, 0.07), (0.3, 0.045, 0.055)), "white", "Cube")
    model.add(mk.box((0.255, 0, -0.005), (0.06, 0.04, 0.13), Euler((0, -0.28, 0)).to_matrix(), 0.92), "black", "Cube_001")
    model.add(mk.box((0.185, 0, 0.012), (0.07, 0.016, 0.012)), "gunmetal", "Cube_002")
    model.add(mk.box((0.155, 0, -0.005), (0.012, 0.016, 0.04)), "gunmetal", "Cube_002")
    model.add(xtube(-0.03, 0.03, 0.015, 0.015, 12, y=0, z=0.074), "gunmetal", "Cube_003")
    model.add(mk.box((0.2, 0, 0.03), (0.16, 0.04, 0.03)), "gunmetal", "Cube_003")
    model.add(mk.box((0.12, 0, 0.1), (0.2, 0.047, 0.01)), "cyan", "Cube_004")
    model.add(mk.box((0.28, 0, 0.099), (0.02, 0.02, 0.012)), "cyan", "Cube_005")
    model.add(mk.box((0.01, 0, 0.099), (0.015, 0.012, 0.012)), "cyan", "Cube_005")


BUILDERS = {"Katana_4": katana, "Demon_Sword": demon_sword, "Scyte": scythe, "Pistol": pistol}
