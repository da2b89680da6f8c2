# Writes the fighters' bodies, their surface textures, the blades, the pistol and the palette.
# Run: PYTHONHASHSEED=0 blender -b --factory-startup --python gen_models.py -- <repository root>
# (`make assets` runs it; the fixed hash seed keeps the FBX object ids, and so the bytes, the same.)
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bpy  # noqa: E402

import bodies  # noqa: E402
import looks  # noqa: E402
import meshkit as mk  # noqa: E402
import pngout  # noqa: E402
import rig  # noqa: E402
import weapons  # noqa: E402


def root_dir():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    return os.path.abspath(argv[0] if argv else os.path.join(os.path.dirname(__file__), "..", "..", ".."))


def colour_materials(textures):
    """Each surface's material takes its texture's main colour, nudged by its index so that no two
    materials are alike (an importer that merges equal materials would lose a surface name)."""
    for i, mat in enumerate(sorted(bpy.data.materials, key=lambda m: m.name)):
        base = textures.get(mat.name, [(128, 128, 128)])[0]
        mat.diffuse_color = tuple(min(1.0, c / 255.0 + 0.001 * i) for c in base) + (1.0,)


def character(root, cid, look):
    mk.reset_scene()
    props = rig.Proportions(**look["props"])
    fig = bodies.Figure(props, bulk=look["bulk"], chest=look["chest"], limbs=look["limbs"], head=look["head"], segs=12)
    arm = rig.build_armature(props)
    bodies.build_roster_body(arm, fig, look)
    colour_materials(look["textures"])
    folder = os.path.join(root, "assets", "character", cid)
    os.makedirs(os.path.join(folder, "tex"), exist_ok=True)
    mk.export_fbx(os.path.join(folder, cid + ".fbx"), animated=False)
    for name, colours in look["textures"].items():
        pngout.write_atlas(os.path.join(folder, "tex", name + ".png"), colours)
    pngout.write_atlas(os.path.join(folder, "body_albedo.png"), look["textures"][look["body_albedo"]])
    pngout.write_atlas(os.path.join(folder, "face_albedo.png"), look["textures"][look["face_albedo"]])


def generic(root):
    mk.reset_scene()
    fig = bodies.Figure(rig.GENERIC, bulk=1.05, chest=1.05, segs=12)
    arm = rig.build_armature(rig.GENERIC)
    bodies.build_joints_body(arm, fig)
    colour_materials({"Surface": [(14, 15, 18)], "Joints": [(80, 220, 255)]})
    folder = os.path.join(root, "assets", "character", "mixamo")
    os.makedirs(folder, exist_ok=True)
    mk.export_fbx(os.path.join(folder, "character.fbx"), animated=False)


def weapon_files(root):
    folder = os.path.join(root, "assets", "weapons", "cyber")
    os.makedirs(folder, exist_ok=True)
    for name, build in weapons.BUILDERS.items():
        mk.reset_scene()
        model = weapons.Model()
        build(model)
        model.build()
        mk.export_fbx(os.path.join(folder, name + ".fbx"), animated=False)
    weapons.write_palette(os.path.join(folder, "CyberPunk-Color_Pallete.png"))


def main():
    root = root_dir()
    only = os.environ.get("VANTREL_ONLY", "")
    if not only or "generic" in only:
        generic(root)
    for cid, look in looks.CHARACTERS.items():
        if not only or cid in only:
            character(root, cid, look)
    if not only or "weapons" in only:
        weapon_files(root)


main()
