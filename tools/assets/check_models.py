#!/usr/bin/env python3
"""Reads every generated model and clip back through Assimp (`assimp dump`, the tool of Debian's
assimp-utils) and fails, naming the file, on a missing mesh, surface, material, texture, bone or clip,
a clip too short for the windows cut from it, a bone left unkeyed, a loop that jumps, a window
without its motion, or a weapon that is not long along one axis."""
import math
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ANIM = "assets/character/mixamo/animations/"
SWORD = "assets/character/sword_v3/"
P = "mixamorig:"
FPS = 30.0

FACE7 = ["N00_000_00_FaceMouth_00_FACE", "N00_000_00_EyeIris_00_EYE", "N00_000_00_EyeHighlight_00_EYE",
         "N00_000_00_Face_00_SKIN", "N00_000_00_EyeWhite_00_EYE", "N00_000_00_FaceBrow_00_FACE",
         "N00_000_00_FaceEyeline_00_FACE"]
# Surface names by mesh part, as the roster lists them (nova's hair, which the roster does not list,
# is named by its own material).
ROSTER = {
    "nova": {"Body": ["N00_000_00_Body_00_SKIN"], "Face": ["N00_000_00_FaceMouth_00_FACE"],
             "Hair": ["N00_000_Hair_00_HAIR"]},
    "kid": {"Body": ["N00_000_00_Body_00_SKIN", "N00_007_01_Tops_01_CLOTH_01", "N00_005_01_Tops_01_CLOTH",
                     "N00_007_01_Tops_01_CLOTH_02", "N00_000_00_HairBack_00_HAIR", "N00_010_01_Onepiece_00_CLOTH_01",
                     "N00_010_01_Onepiece_00_CLOTH_02", "N00_004_01_Shoes_01_CLOTH"],
            "Face": FACE7,
            "Hair": ["N00_000_Hair_00_HAIR_01", "N00_000_Hair_00_HAIR_02", "N00_000_Hair_00_HAIR_03",
                     "N00_000_Hair_00_HAIR_04"]},
    "ryker": {"Body": ["N00_000_00_Body_00_SKIN", "N00_006_01_Shoes_01_CLOTH", "N00_001_02_Bottoms_01_CLOTH",
                       "N00_007_03_Tops_01_CLOTH"],
              "Face": FACE7, "Hair": ["N00_000_Hair_00_HAIR"]},
}

FINGERS = ["Thumb", "Index", "Middle", "Ring", "Pinky"]
BONES = ["Hips", "Spine", "Spine1", "Spine2", "Neck", "Head"]
for _side in ("Left", "Right"):
    BONES += [_side + b for b in ("Shoulder", "Arm", "ForeArm", "Hand")]
    BONES += ["%sHand%s%d" % (_side, f, j) for f in FINGERS for j in (1, 2, 3)]
    BONES += [_side + b for b in ("UpLeg", "Leg", "Foot", "ToeBase")]
BONES = [P + b for b in BONES]

WHOLE = ["idle", "walk", "running_new", "idle_to_sprint", "running_jump", "crouch_walk", "dodge", "sword_slash_in",
         "sword_slash_out", "great_sword_slash", "heavy_weapon_swing", "block", "dying", "jump_up", "jump_down", "land"]
LOOPS = {"idle", "walk", "running_new", "crouch_walk"}
# Windows the game cuts: (file, clip name, start, end, what must happen inside: "strike" the weapon
# arm swings, "turn" the whole body turns over, "loop" the window joins its start, None nothing).
WINDOWS = [
    (ANIM + "sword_slash_out.fbx", "combo_1", 0.62, 1.15, "strike"),
    (ANIM + "sword_slash_in.fbx", "combo_2", 1.02, 1.55, "strike"),
    (ANIM + "great_sword_slash.fbx", "combo_3", 1.35, 2.15, "strike"),
    (SWORD + "combo11.fbx", "ki_finisher", 0.62, 2.25, "strike"),
    (SWORD + "combo8_stage2.fbx", "ki_finisher", 0.0, 1.95, "strike"),
    (SWORD + "combo6_stage4.fbx", "ki_finisher", 0.05, 1.45, "strike"),
    (ANIM + "knockout_loser.fbx", "knock_fall", 9.85, 11.55, "turn"),
    (ANIM + "knockout_loser.fbx", "knock_getup", 17.25, 19.85, "turn"),
    (ANIM + "jump_down.fbx", "air_float", 0.62, 1.12, None),
    (ANIM + "floating.fbx", "float_air", 0.0, 3.58, "loop"),
    (ANIM + "great_sword_jump_attack.fbx", "jump_attack", 0.0, 1.5, "strike"),
    (ANIM + "gs_slash.fbx", "lt_cut1", 0.0, 0.46, "strike"),
    (ANIM + "gs_slash.fbx", "lt_cut2", 0.4, 0.98, "strike"),
    (ANIM + "gs_high_spin.fbx", "lt_spin", 0.15, 1.3, "strike"),
    (ANIM + "gs_iai.fbx", "lt_iai", 0.15, 1.0, "strike"),
    (ANIM + "gs_power_up.fbx", "ult_power_up", 0.6, 2.9, None),
    (ANIM + "climbing_up_wall.fbx", "climb_loop", 0.0, 2.0, "loop"),
    (ANIM + "climbing_to_top.fbx", "climb_top", 0.0, 4.0, None),
    (ANIM + "diagonal_wall_run.fbx", "wall_kick", 0.0, 0.9, None),
]
WEAPONS = {"Katana_4": None, "Demon_Sword": None, "Scyte": None,
           "Pistol": ["Cube", "Cube_001", "Cube_002", "Cube_003", "Cube_004", "Cube_005"]}

errors = []


def fail(path, msg):
    errors.append("%s: %s" % (path, msg))


def dump(path):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "dump.xml")
        r = subprocess.run(["assimp", "dump", os.path.join(ROOT, path), out], capture_output=True, text=True)
        if r.returncode != 0 or not os.path.exists(out):
            fail(path, "assimp cannot read it: " + (r.stderr or r.stdout).strip()[-200:])
            return None
        return ET.parse(out).getroot().find("Scene")


def matrix(el):
    vals = [float(x) for x in el.find("Matrix4").text.split()]
    return [vals[i * 4:i * 4 + 4] for i in range(4)]


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def nodes(scene):
    """{name: (node element, global matrix)} over the node tree."""
    out = {}

    def walk(el, parent):
        m = mul(parent, matrix(el))
        out[el.get("name")] = (el, m)
        lst = el.find("NodeList")
        if lst is not None:
            for child in lst.findall("Node"):
                walk(child, m)

    ident = [[1.0 if i == j else 0.0 for j in range(4)] for i in range(4)]
    walk(scene.find("Node"), ident)
    return out


def mesh_refs(node_el):
    refs = node_el.find("MeshRefs")
    return [int(x) for x in refs.text.split()] if refs is not None else []


def materials(scene):
    names = []
    for mat in scene.find("MaterialList").findall("Material"):
        name = ""
        for prop in mat.iter("MatProperty"):
            if prop.get("key") == "?mat.name":
                name = prop.text.strip().strip('"')
        names.append(name)
    return names


def meshes(scene):
    lst = scene.find("MeshList")
    return lst.findall("Mesh") if lst is not None else []


def check_skeleton(path, scene, tree):
    for b in BONES:
        if b not in tree:
            fail(path, "bone %s missing" % b)
    extra = [n for n in tree if n.startswith(P) and n not in BONES]
    if extra:
        fail(path, "bones outside the rig: %s" % extra[:5])


def hips_height(tree):
    return tree[P + "Hips"][1][1][3] if P + "Hips" in tree else None


def check_skinned(path, scene, mesh_index):
    m = meshes(scene)[mesh_index]
    bl = m.find("BoneList")
    if bl is None or len(bl.findall("Bone")) == 0:
        fail(path, "mesh %d is not skinned" % mesh_index)


def check_character(cid):
    path = "assets/character/%s/%s.fbx" % (cid, cid)
    scene = dump(path)
    if scene is None:
        return None
    tree = nodes(scene)
    check_skeleton(path, scene, tree)
    mats = materials(scene)
    ms = meshes(scene)
    folder = os.path.join(ROOT, "assets/character/%s/" % cid)
    for part, names in ROSTER[cid].items():
        if part not in tree:
            fail(path, "no mesh node %s" % part)
            continue
        refs = mesh_refs(tree[part][0])
        got = [mats[int(ms[i].get("material_index"))] for i in refs]
        if got != names:
            fail(path, "%s surfaces are %s, not %s" % (part, got, names))
        for i in refs:
            check_skinned(path, scene, i)
        for n in names:
            if not os.path.exists(os.path.join(folder, "tex", n + ".png")):
                fail(path, "texture tex/%s.png missing" % n)
    for n in ("face_albedo.png", "body_albedo.png"):
        if not os.path.exists(os.path.join(folder, n)):
            fail(path, n + " missing")
    return hips_height(tree)


def check_generic():
    path = "assets/character/mixamo/character.fbx"
    scene = dump(path)
    if scene is None:
        return None
    tree = nodes(scene)
    check_skeleton(path, scene, tree)
    for word in ("Joints", "Surface"):
        found = [n for n, (el, _) in tree.items() if word in n and mesh_refs(el)]
        if not found:
            fail(path, "no mesh named with %s" % word)
        for n in found:
            for i in mesh_refs(tree[n][0]):
                check_skinned(path, scene, i)
    return hips_height(tree)


def quat_angle(a, b):
    d = abs(sum(x * y for x, y in zip(a, b)))
    return math.degrees(2.0 * math.acos(min(1.0, d)))


def check_clip(path, generic_hips):
    scene = dump(path)
    if scene is None:
        return None
    tree = nodes(scene)
    check_skeleton(path, scene, tree)
    h = hips_height(tree)
    if generic_hips is not None and h is not None and abs(h - generic_hips) > 1e-4:
        fail(path, "hips rest height %.4f differs from the body's %.4f" % (h, generic_hips))
    anims = scene.find("AnimationList")
    if anims is None or len(anims.findall("Animation")) != 1:
        fail(path, "must hold exactly one clip")
        return None
    anim = anims.find("Animation")
    if "mixamo" not in anim.get("name").lower():
        fail(path, "clip name %r lacks 'mixamo'" % anim.get("name"))
    tps = float(anim.get("tick_cnt"))
    if abs(tps - FPS) > 1e-6:
        fail(path, "clip is at %g ticks a second, not 30" % tps)
    length = float(anim.get("duration")) / tps
    frames = int(round(length * FPS))
    rot, pos = {}, {}
    for na in anim.iter("NodeAnim"):
        name = na.get("node")
        rk = na.find("RotationKeyList")
        if rk is not None:
            rot[name] = [(float(k.get("time")) / tps, [float(x) for x in k.text.split()]) for k in rk.findall("RotationKey")]
        pk = na.find("PositionKeyList")
        if pk is not None:
            pos[name] = [(float(k.get("time")) / tps, [float(x) for x in k.text.split()]) for k in pk.findall("PositionKey")]
    for b in BONES:
        # One key on every frame; the importer may add a key between two frames where an angle wraps.
        keyed = {int(round(t * FPS)) for t, _ in rot.get(b, []) if abs(t * FPS - round(t * FPS)) < 1e-3}
        if len(keyed) != frames + 1:
            fail(path, "%s is keyed on %d of the %d frames" % (b, len(keyed), frames + 1))
    hips = pos.get(P + "Hips", [])
    if not hips:
        fail(path, "no Hips position track")
    else:
        zs = [v[2] for _, v in hips]
        if max(zs) - min(zs) < 0.002:
            fail(path, "the Hips do not move up or down")
    name = os.path.splitext(os.path.basename(path))[0]
    if name in LOOPS:
        for b in BONES:
            keys = rot.get(b)
            if keys and quat_angle(keys[0][1], keys[-1][1]) > 0.5:
                fail(path, "loop jumps at %s (%.1f degrees)" % (b, quat_angle(keys[0][1], keys[-1][1])))
    return {"length": length, "rot": rot}


def check_window(path, clip, name, a, b, what):
    if clip is None:
        return
    if clip["length"] + 1e-6 < b:
        fail(path, "%.3f s long, %s needs %.2f s" % (clip["length"], name, b))
        return
    rot = clip["rot"]
    animated = [bn for bn, keys in rot.items() if any(a - 1e-6 <= t <= b + 1e-6 for t, _ in keys)]
    need = max(10, int(0.4 * len(BONES)))
    if len(animated) < need:
        fail(path, "%s window animates %d bones, the game needs %d" % (name, len(animated), need))

    def inside(bone):
        return [q for t, q in rot.get(bone, []) if a - 1e-6 <= t <= b + 1e-6]

    def swing(bone):
        qs = inside(bone)
        return max((quat_angle(qs[0], q) for q in qs), default=0.0)

    if what == "strike":
        s = max(swing(P + "RightArm"), swing(P + "RightForeArm"), swing(P + "RightHand"))
        if s < 40.0:
            fail(path, "%s: the weapon arm swings only %.0f degrees inside its window" % (name, s))
    elif what == "turn":
        s = swing(P + "Hips")
        if s < 45.0:
            fail(path, "%s: the body turns only %.0f degrees inside its window" % (name, s))
    elif what == "loop":
        for bn in BONES:
            qs = inside(bn)
            if len(qs) < 3:
                continue
            step = max(quat_angle(qs[i], qs[i + 1]) for i in range(len(qs) - 1))
            gap = quat_angle(qs[-1], qs[0])
            if gap > max(1.0, 2.5 * step):
                fail(path, "%s does not join its start at %s (%.1f degrees)" % (name, bn, gap))


def check_weapon(name, expected):
    path = "assets/weapons/cyber/%s.fbx" % name
    scene = dump(path)
    if scene is None:
        return
    tree = nodes(scene)
    ms = meshes(scene)
    lo, hi = [1e9] * 3, [-1e9] * 3
    with_mesh = []
    for n, (el, m) in tree.items():
        for i in mesh_refs(el):
            with_mesh.append(n)
            vals = [float(x) for x in ms[i].find("Positions").text.split()]
            for k in range(0, len(vals), 3):
                v = vals[k:k + 3] + [1.0]
                w = [sum(m[r][c] * v[c] for c in range(4)) for r in range(3)]
                lo = [min(x, y) for x, y in zip(lo, w)]
                hi = [max(x, y) for x, y in zip(hi, w)]
    if not with_mesh:
        fail(path, "no meshes")
        return
    if expected and sorted(set(with_mesh)) != sorted(expected):
        fail(path, "meshes are %s, not %s" % (sorted(set(with_mesh)), expected))
    size = sorted([h - l for h, l in zip(hi, lo)], reverse=True)
    if size[0] < 1.5 * size[1]:
        fail(path, "not long along one axis (%s)" % size)
    if name == "Pistol" and (hi[0] - lo[0]) < size[0] - 1e-6:
        fail(path, "the pistol is not long along x")


def main():
    generic = check_generic()
    heights = {cid: check_character(cid) for cid in ROSTER}
    if None not in heights.values() and not (heights["kid"] < heights["nova"] < heights["ryker"]):
        fail("assets/character", "hip heights should order kid < nova < ryker: %s" % heights)
    clips = {}
    for n in WHOLE:
        clips[ANIM + n + ".fbx"] = check_clip(ANIM + n + ".fbx", generic)
    for path, name, a, b, what in WINDOWS:
        if path not in clips:
            clips[path] = check_clip(path, generic)
        check_window(path, clips[path], name, a, b, what)
    for name, expected in WEAPONS.items():
        check_weapon(name, expected)
    palette = os.path.join(ROOT, "assets/weapons/cyber/CyberPunk-Color_Pallete.png")
    if not os.path.exists(palette):
        fail("assets/weapons/cyber", "palette missing")
    print("checked %d clip files, %d bodies, %d weapons" % (len(clips), 1 + len(ROSTER), len(WEAPONS)))
    for e in errors:
        print("FAIL " + e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
