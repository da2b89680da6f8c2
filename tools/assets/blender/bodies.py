# The fighters' bodies, built from primitives on the rig: the generic armoured body ("Joints" and
# "Surface") and the three roster figures ("Body", "Face", "Hair" with their named surfaces).
import math

from mathutils import Euler, Matrix, Vector

import looks
import meshkit as mk
import rig

P = rig.PREFIX


class Figure:
    """Bone positions of a rig and the girth of the body on it."""

    def __init__(self, props, bulk=1.0, chest=1.0, limbs=1.0, head=1.0, segs=10):
        self.p = props
        self.b = {n: (h, t) for n, _, h, t in rig.bone_layout(props)}
        self.bulk = bulk
        self.chest = chest
        self.limbs = limbs
        self.head_scale = head * props.head
        self.segs = segs

    def head(self, name):
        return self.b[name][0]

    def tail(self, name):
        return self.b[name][1]

    def head_center(self):
        hs = self.head_scale
        return self.head("Head") + Vector((0, 0.0, 0.105 * hs)), Vector((0.094, 0.104, 0.118)) * hs


def _sph(c, r, segs):
    return mk.sphere(c, r, (segs + 2, max(6, segs - 2)))


def build_skin(fig, out, look):
    """Torso, limbs, hands and feet. `look(region)` gives (builder, surface, cell) for a body region,
    or None to leave that region out."""
    s = fig.segs
    bulk, lim = fig.bulk, fig.limbs * fig.bulk

    def put(region, geom, weights):
        where = look(region)
        if where is None:
            return
        builder, surface, cell = where
        builder.add(geom, surface, cell, weights)

    hips = fig.head("Hips")
    put("pelvis", _sph(hips + Vector((0, 0.005, 0.02)), Vector((0.15, 0.105, 0.105)) * bulk, s), mk.rigid(P + "Hips"))
    sp = (fig.head("Spine") + fig.tail("Spine")) * 0.5
    put("abdomen", _sph(sp + Vector((0, 0, 0.02)), Vector((0.125, 0.09, 0.11)) * bulk, s),
        mk.rigid(P + "Spine"))
    c1 = fig.head("Spine1") + Vector((0, 0, 0.06))
    put("belly", _sph(c1, Vector((0.14 * fig.chest, 0.098, 0.1)) * bulk, s), mk.rigid(P + "Spine1"))
    c2 = fig.head("Spine2") + Vector((0, -0.005, 0.055))
    put("chest", _sph(c2, Vector((0.165 * fig.chest, 0.11, 0.13)) * bulk, s), mk.rigid(P + "Spine2"))
    put("neck", mk.tube(fig.head("Neck") - Vector((0, 0, 0.02)), fig.tail("Neck") + Vector((0, 0, 0.03)),
                        0.05 * bulk, 0.043 * bulk, s), mk.limb(P + "Neck", P + "Spine2", fig.head("Neck"),
                                                                fig.tail("Neck"), 0.25))
    for side in rig.SIDES:
        sg = rig.side_sign(side)
        sh = fig.head(side + "Arm")
        put("shoulder", _sph(sh + Vector((-0.01 * sg, 0, 0.005)), Vector((0.062, 0.062, 0.06)) * lim, s),
            mk.rigid(P + side + "Arm"))
        put("clavicle", mk.tube(fig.head(side + "Shoulder"), sh, 0.045 * bulk, 0.05 * lim, s),
            mk.rigid(P + side + "Shoulder"))
        e = fig.head(side + "ForeArm")
        put("upperarm", mk.tube(sh, e, 0.05 * lim, 0.041 * lim, s),
            mk.limb(P + side + "Arm", P + side + "Shoulder", sh, e, 0.12))
        w = fig.head(side + "Hand")
        put("elbow", _sph(e, Vector((0.042, 0.042, 0.042)) * lim, s - 2), mk.rigid(P + side + "ForeArm"))
        put("forearm", mk.tube(e, w, 0.041 * lim, 0.031 * lim, s), mk.limb(P + side + "ForeArm", P + side + "Arm", e, w))
        put("wrist", _sph(w, Vector((0.03, 0.03, 0.028)) * lim, s - 2), mk.rigid(P + side + "Hand"))
        hs = fig.p.hand * fig.limbs
        k = fig.tail(side + "Hand")
        palm_c = (w + k) * 0.5
        palm_c = palm_c + (rig.hand_turn(fig.p) if side == "Right" else Matrix.Identity(3)) @ Vector((0.004 * sg, -0.002, 0))
        turn = rig.hand_turn(fig.p) if side == "Right" else None
        put("hand", mk.box(palm_c, Vector((0.09 * hs, 0.078 * hs, 0.032 * hs)), turn), mk.rigid(P + side + "Hand"))
        for finger in rig.FINGERS:
            r = (0.011 if finger == "Thumb" else 0.0085) * hs
            for j in (1, 2, 3):
                bn = "%sHand%s%d" % (side, finger, j)
                a, b = fig.head(bn), fig.tail(bn)
                put("finger", mk.tube(a, b + (b - a) * 0.15, r, r * 0.85, 6), mk.rigid(P + bn))
        hip = fig.head(side + "UpLeg")
        kn = fig.head(side + "Leg")
        an = fig.head(side + "Foot")
        put("hipjoint", _sph(hip, Vector((0.075, 0.075, 0.07)) * lim, s), mk.rigid(P + side + "UpLeg"))
        put("thigh", mk.tube(hip, kn, 0.082 * lim, 0.056 * lim, s), mk.limb(P + side + "UpLeg", P + "Hips", hip, kn, 0.1))
        put("knee", _sph(kn, Vector((0.055, 0.055, 0.055)) * lim, s - 2), mk.rigid(P + side + "Leg"))
        put("shin", mk.tube(kn, an, 0.056 * lim, 0.038 * lim, s), mk.limb(P + side + "Leg", P + side + "UpLeg", kn, an))
        put("ankle", _sph(an, Vector((0.04, 0.04, 0.038)) * lim, s - 2), mk.rigid(P + side + "Foot"))
        ball = fig.head(side + "ToeBase")
        toe = fig.tail(side + "ToeBase")
        fh = max(an.z - ball.z, 0.02)
        fc = Vector((an.x, (an.y + ball.y) * 0.5 + 0.01, ball.z + fh * 0.25))
        put("foot", mk.box(fc, Vector((0.085 * bulk, abs(ball.y - an.y) + 0.07, fh * 1.5 + 0.02)), taper=0.85),
            mk.rigid(P + side + "Foot"))
        tc = Vector((ball.x, (ball.y + toe.y) * 0.5 - 0.01, ball.z - 0.005))
        put("toe", mk.box(tc, Vector((0.08 * bulk, abs(toe.y - ball.y) + 0.02, 0.045)), taper=0.9),
            mk.rigid(P + side + "ToeBase"))


def build_face(fig, out, cells):
    """Head skin, eyes, brows, eyelines and mouth on the front of the head (-y). `cells` maps each
    feature to (builder, surface, cell)."""
    c, r = fig.head_center()
    head_w = mk.rigid(P + "Head")
    s = fig.segs

    def surf(x, z, lift=0.0):
        q = 1.0 - (x / r.x) ** 2 - (z / r.z) ** 2
        return Vector((x, -r.y * math.sqrt(max(q, 0.0)) - lift, z)) + c

    def put(feature, geom):
        builder, surface, cell = cells[feature]
        builder.add(geom, surface, cell, head_w)

    put("skin", _sph(c, r, s + 4))
    put("skin", _sph(c + Vector((0, -0.03, -0.07)) * 1.0, Vector((0.062, 0.07, 0.05)) * fig.head_scale, s))  # jaw
    for sg in (1, -1):
        put("skin", _sph(c + Vector((sg * r.x * 0.98, 0.005, -0.005)), Vector((0.014, 0.022, 0.03)) * fig.head_scale, 8))
    hs = fig.head_scale
    ex, ez = 0.037 * hs, 0.006 * hs
    for sg in (1, -1):
        x = sg * ex
        p = surf(x, ez, 0.0)
        rot = Euler((0, 0, -sg * 0.35)).to_matrix()
        put("eyewhite", mk.sphere(p, Vector((0.022, 0.01, 0.017)) * hs, (10, 6), rot))
        put("iris", mk.sphere(p + Vector((-sg * 0.002, -0.007 * hs, -0.001)), Vector((0.0125, 0.007, 0.015)) * hs, (10, 6), rot))
        put("highlight", mk.sphere(p + Vector((sg * 0.003, -0.0125 * hs, 0.006 * hs)), Vector((0.0045,) * 3) * hs, (6, 4)))
        put("eyeline", mk.box(surf(x, ez + 0.018 * hs, 0.004) , Vector((0.05, 0.01, 0.0075)) * hs,
                              Euler((0, sg * 0.12, -sg * 0.35)).to_matrix()))
        put("brow", mk.box(surf(x + sg * 0.004 * hs, ez + 0.042 * hs, 0.005), Vector((0.042, 0.012, 0.01)) * hs,
                           Euler((0, sg * 0.22, -sg * 0.3)).to_matrix()))
    put("mouth", mk.sphere(surf(0, -0.062 * hs, 0.0), Vector((0.02, 0.008, 0.006)) * hs, (10, 6)))
    put("skin", mk.sphere(surf(0, -0.022 * hs, 0.0), Vector((0.011, 0.016, 0.016)) * hs, (8, 6)))  # nose


def hair_shapes(fig, style):
    """[(piece, geometry)] for a hair style; pieces name the hair surfaces."""
    c, r = fig.head_center()
    hs = fig.head_scale
    out = []
    if style == "nova":
        out.append(("cap", mk.sphere(c + Vector((0, 0.012, 0.02)) * 1.0, r * 1.09, (18, 10))))
        # Bangs swept to one side, side locks to the jaw, a high ponytail.
        out.append(("cap", mk.sphere(c + Vector((0.015, -0.075, 0.07)) * 1.0, Vector((0.085, 0.04, 0.045)) * hs, (12, 8),
                                     Euler((0.5, 0, -0.25)).to_matrix())))
        for sg in (1, -1):
            out.append(("cap", mk.tube(c + Vector((sg * 0.09, -0.03, 0.04)) * 1.0, c + Vector((sg * 0.085, -0.04, -0.1)) * 1.0,
                                       0.03 * hs, 0.012 * hs, 8)))
        top = c + Vector((0, 0.09, 0.08)) * hs
        out.append(("tie", mk.sphere(top, Vector((0.03, 0.03, 0.03)) * hs, (8, 6))))
        out.append(("cap", mk.tube(top, top + Vector((0, 0.08, -0.3)) * hs, 0.045 * hs, 0.008 * hs, 10)))
    elif style == "kid":
        out.append(("cap", mk.sphere(c + Vector((0, 0.01, 0.025)) * 1.0, r * 1.08, (18, 10))))
        spikes = [(0, -0.3, 1, 0.11), (0.5, -0.1, 1, 0.12), (-0.5, -0.1, 1, 0.12), (0.2, 0.5, 0.8, 0.13),
                  (-0.25, 0.55, 0.75, 0.13), (0, 0.9, 0.4, 0.12), (0.7, 0.4, 0.4, 0.1), (-0.7, 0.4, 0.4, 0.1)]
        for x, y, z, ln in spikes:
            d = Vector((x, y, z)).normalized()
            base = c + Vector((d.x * r.x, d.y * r.y, d.z * r.z)) * 0.9
            out.append(("spikes", mk.tube(base, base + d * ln * hs, 0.04 * hs, 0.0, 8)))
        for i, x in enumerate((-0.05, 0.0, 0.05)):
            base = c + Vector((x, -0.07, 0.085)) * hs
            out.append(("bangs", mk.tube(base, base + Vector((x * 0.4, -0.05, -0.07)) * hs, 0.028 * hs, 0.0, 8)))
        for sg in (1, -1):
            base = c + Vector((sg * 0.095, -0.02, 0.02)) * hs
            out.append(("locks", mk.tube(base, base + Vector((sg * 0.01, -0.01, -0.1)) * hs, 0.026 * hs, 0.004, 8)))
    elif style == "ryker":
        # A flat top and close sides: a squared cap.
        out.append(("cap", mk.sphere(c + Vector((0, 0.03, 0.035)) * hs, r * Vector((1.05, 1.02, 1.0)), (18, 10))))
        out.append(("cap", mk.box(c + Vector((0, 0.012, 0.1)) * hs, Vector((0.16, 0.18, 0.07)) * hs, taper=0.95)))
    return out


def build_joints_body(arm, fig, mesh_suffix=""):
    """The generic body: dark armour segments ("Surface") and glowing joints ("Joints")."""
    surface = mk.MeshBuilder("Surface" + mesh_suffix, ["Surface"])
    joints = mk.MeshBuilder("Joints" + mesh_suffix, ["Joints"])
    joint_regions = {"shoulder", "elbow", "wrist", "hipjoint", "knee", "ankle"}

    def look(region):
        if region in joint_regions:
            return (joints, 0, 0)
        return (surface, 0, 0)

    build_skin(fig, None, look)
    c, r = fig.head_center()
    head_w = mk.rigid(P + "Head")
    surface.add(_sph(c, r, fig.segs + 4), 0, 0, head_w)
    surface.add(_sph(c + Vector((0, -0.03, -0.07)), Vector((0.062, 0.07, 0.05)), fig.segs), 0, 0, head_w)
    # A glowing visor across the eyes and a core in the chest.
    joints.add(mk.box(c + Vector((0, -r.y * 0.9, 0.008)), Vector((0.13, 0.03, 0.024)), Euler((0, 0, 0)).to_matrix()),
               0, 0, head_w)
    chest = fig.head("Spine2") + Vector((0, -0.112, 0.07))
    joints.add(mk.sphere(chest, Vector((0.03, 0.014, 0.03)), (10, 6)), 0, 0, mk.rigid(P + "Spine2"))
    names = rig.bone_names()
    return [surface.build(arm, names), joints.build(arm, names)]


def _accessories(fig, put):
    """Clothing shapes on top of the body, each added when the look names its region."""
    bulk = fig.bulk
    hips = fig.head("Hips")
    put("belt", mk.tube(hips + Vector((0, 0.004, 0.045)), hips + Vector((0, 0.004, 0.1)), 0.152 * bulk, 0.148 * bulk,
                        16, (1.0, 0.74)), mk.rigid(P + "Hips"))
    neck = fig.head("Neck")
    put("collar", mk.tube(neck - Vector((0, 0, 0.025)), neck + Vector((0, 0, 0.03)), 0.075 * bulk, 0.062 * bulk, 14),
        mk.rigid(P + "Spine2"))
    put("hood", mk.sphere(neck + Vector((0, 0.075, -0.01)), Vector((0.12, 0.06, 0.07)) * bulk, (12, 8)),
        mk.rigid(P + "Spine2"))
    put("hairback", mk.tube(fig.head("Head") + Vector((0, 0.09, 0.06)), fig.head("Head") + Vector((0, 0.11, -0.05)),
                            0.05 * fig.head_scale, 0.015, 10), mk.rigid(P + "Head"))
    put("pocket", mk.box(fig.head("Spine") + Vector((0, -0.1 * bulk, 0.0)), Vector((0.15, 0.03, 0.06)) * bulk),
        mk.rigid(P + "Spine"))
    long_tails = fig.p.hip > 0.97
    for sg in (1, -1):
        x = sg * 0.075 * bulk
        top = hips + Vector((x, 0.09 * bulk, 0.06))
        drop = 0.42 if long_tails else 0.2
        put("tails", mk.box(top + Vector((0, 0.01, -drop * 0.5)), Vector((0.13 * bulk, 0.03, drop)), None, 1.1),
            mk.rigid(P + "Hips"))
        side = "Left" if sg > 0 else "Right"
        sh = fig.head(side + "Arm")
        put("pads", mk.sphere(sh + Vector((sg * 0.01, 0, 0.035)), Vector((0.085, 0.085, 0.05)) * bulk, (12, 8)),
            mk.rigid(P + side + "Shoulder"))
        w = fig.head(side + "Hand")
        e = fig.head(side + "ForeArm")
        put("cuffs", mk.tube(w + (e - w) * 0.22, w + (e - w) * 0.05, 0.039 * fig.limbs * bulk, 0.037 * fig.limbs * bulk, 10),
            mk.rigid(P + side + "ForeArm"))
        an = fig.head(side + "Foot")
        ball = fig.head(side + "ToeBase")
        toe = fig.tail(side + "ToeBase")
        put("soles", mk.box(Vector((an.x, (an.y + toe.y) * 0.5 + 0.012, 0.012)),
                            Vector((0.094 * bulk, abs(toe.y - an.y) + 0.08, 0.024))), mk.rigid(P + side + "Foot"))
    put("sash", mk.box(hips + Vector((0.14 * bulk, -0.02, -0.12)), Vector((0.035, 0.018, 0.26)),
                       Euler((0, -0.12, 0)).to_matrix()), mk.rigid(P + "Hips"))


def build_roster_body(arm, fig, look):
    meshes = {name: mk.MeshBuilder(name, look["surfaces"][name]) for name in ("Body", "Face", "Hair")}

    def where(entry):
        mesh, surface, cell = entry
        return meshes[mesh], surface, cell

    regions = look["regions"]

    def region_look(region):
        entry = regions.get(region)
        return where(entry) if entry else None

    def put(region, geom, weights):
        entry = region_look(region)
        if entry:
            builder, surface, cell = entry
            builder.add(geom, surface, cell, weights)

    build_skin(fig, None, region_look)
    _accessories(fig, put)
    build_face(fig, None, {k: where(v) for k, v in look["features"].items()})
    for piece, geom in hair_shapes(fig, look["hair_style"]):
        builder, surface, cell = where(look["hair_pieces"][piece])
        builder.add(geom, surface, cell, mk.rigid(P + "Head"))
    names = rig.bone_names()
    return [meshes[n].build(arm, names) for n in ("Body", "Face", "Hair")]
