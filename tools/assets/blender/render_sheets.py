# Contact sheets of the generated models and clips, rendered with the workbench engine from the FBX
# files themselves (imported back), for looking at. Needs a display (Xvfb): without one Blender's GL
# start fails.
# Run: blender -b --factory-startup --python render_sheets.py -- <repository root> <out dir> [models|clips]
import math
import os
import sys

import bpy
from mathutils import Matrix, Quaternion, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

ROOT, OUT = sys.argv[sys.argv.index("--") + 1:][:2]
WHAT = (sys.argv[sys.argv.index("--") + 1:] + ["all"])[2]
ONLY = os.environ.get("VANTREL_ONLY", "")
os.makedirs(OUT, exist_ok=True)


def clear():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "BLENDER_WORKBENCH"
    scene.display.shading.light = "STUDIO"
    scene.display.shading.color_type = "TEXTURE"
    scene.display.shading.show_object_outline = True
    scene.display.shading.show_cavity = True
    scene.display.shading.background_type = "WORLD"
    scene.world = bpy.data.worlds.new("Sheet")
    scene.world.color = (0.55, 0.57, 0.62)
    scene.render.resolution_x = 300
    scene.render.resolution_y = 400
    scene.render.film_transparent = False
    scene.view_settings.view_transform = "Standard"
    return scene


def textures_for(path):
    """Node materials with each surface's texture, as the game's styling finds it."""
    folder = os.path.dirname(path)
    for mat in bpy.data.materials:
        tex = os.path.join(folder, "tex", mat.name + ".png")
        if not os.path.exists(tex):
            tex = os.path.join(ROOT, "assets", "weapons", "cyber", "CyberPunk-Color_Pallete.png")
            if "weapons" not in path:
                mat.use_nodes = False
                continue
        mat.use_nodes = True
        nt = mat.node_tree
        bsdf = nt.nodes.get("Principled BSDF")
        img = nt.nodes.new("ShaderNodeTexImage")
        img.image = bpy.data.images.load(tex, check_existing=True)
        img.interpolation = "Closest"
        nt.links.new(img.outputs["Color"], bsdf.inputs["Base Color"])


def camera(target, distance, yaw_deg, height, ortho):
    cam_data = bpy.data.cameras.new("Cam")
    cam_data.type = "ORTHO"
    cam_data.ortho_scale = ortho
    cam = bpy.data.objects.new("Cam", cam_data)
    bpy.context.scene.collection.objects.link(cam)
    yaw = math.radians(yaw_deg)
    # yaw 0: in front of the figure (which faces -y), looking at it.
    pos = Vector(target) + Vector((math.sin(yaw) * distance, -math.cos(yaw) * distance, height))
    direction = Vector(target) - pos
    cam.rotation_euler = direction.to_track_quat("-Z", "Y").to_euler()
    cam.location = pos
    bpy.context.scene.camera = cam
    return cam


def render(path):
    bpy.context.scene.render.filepath = path
    bpy.ops.render.render(write_still=True)


def bounds():
    lo = Vector((1e9,) * 3)
    hi = Vector((-1e9,) * 3)
    for ob in bpy.context.scene.objects:
        if ob.type != "MESH":
            continue
        for c in ob.bound_box:
            w = ob.matrix_world @ Vector(c)
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
    return lo, hi


def models():
    files = [("character", "assets/character/mixamo/character.fbx")]
    files += [(c, "assets/character/%s/%s.fbx" % (c, c)) for c in ("nova", "kid", "ryker")]
    for cid, rel in files:
        if ONLY and cid not in ONLY:
            continue
        clear()
        path = os.path.join(ROOT, rel)
        bpy.ops.import_scene.fbx(filepath=path)
        textures_for(path)
        # All bodies at one scale, so their sizes compare.
        for yaw, tag in ((0, "front"), (90, "side"), (180, "back"), (35, "three")):
            cam = camera((0, 0, 0.95), 6.0, yaw, 0.0, 2.2)
            render(os.path.join(OUT, "model_%s_%s.png" % (cid, tag)))
            bpy.data.objects.remove(cam)
        cam = camera((0, -0.02, 1.55 if cid != "kid" else 1.3), 6.0, 15, 0.0, 0.55)
        render(os.path.join(OUT, "model_%s_face.png" % cid))
        bpy.data.objects.remove(cam)
        # The body in motion: a clip's action on the body's own armature.
        body_arm = next(o for o in bpy.context.scene.objects if o.type == "ARMATURE")
        before = set(bpy.context.scene.objects)
        bpy.ops.import_scene.fbx(filepath=os.path.join(ROOT, "assets/character/mixamo/animations/great_sword_slash.fbx"))
        clip_arm = next(o for o in bpy.context.scene.objects if o.type == "ARMATURE" and o not in before)
        action = clip_arm.animation_data.action
        for ob in set(bpy.context.scene.objects) - before:
            bpy.data.objects.remove(ob)
        # The game replaces each bone's local rotation by the clip's; Blender's pose is relative to
        # the rest. The bodies share every rest rotation but the right hand's (turned for the grip),
        # so that one bone is set from the clip's local rotation here.
        hand = "mixamorig:RightHand"
        curves = [fc for fc in action.fcurves if fc.data_path == 'pose.bones["%s"].rotation_quaternion' % hand]
        curves.sort(key=lambda fc: fc.array_index)
        rest_g = bodies_rest_local(os.path.join(ROOT, "assets/character/mixamo/character.fbx"), hand)
        b = body_arm.data.bones[hand]
        rest_n = (b.parent.matrix_local.inverted() @ b.matrix_local).to_quaternion()
        body_arm.animation_data_create()
        body_arm.animation_data.action = action
        grip = grip_frame(body_arm, hand, cid)
        for i, t in enumerate((1.35, 1.92)):
            f = int(round(t * 30))
            bpy.context.scene.frame_set(f)
            q = Quaternion([fc.evaluate(f) for fc in curves])
            pb = body_arm.pose.bones[hand]
            body_arm.animation_data.action = None
            for bone in body_arm.pose.bones:
                path = 'pose.bones["%s"].rotation_quaternion' % bone.name
                vals = [c.evaluate(f) for c in action.fcurves if c.data_path == path]
                if len(vals) == 4:
                    bone.rotation_quaternion = vals
                lp = 'pose.bones["%s"].location' % bone.name
                vals = [c.evaluate(f) for c in action.fcurves if c.data_path == lp]
                if len(vals) == 3:
                    bone.location = vals
            pb.rotation_quaternion = rest_n.inverted() @ rest_g @ q
            bpy.context.view_layer.update()
            blade = game_blade(body_arm, hand, grip)
            cam = camera((0, 0, 0.95), 6.0, -40, 1.0, 2.4)
            render(os.path.join(OUT, "model_%s_pose%d.png" % (cid, i)))
            bpy.data.objects.remove(cam)
            bpy.data.objects.remove(blade)
            body_arm.animation_data.action = action
    for name in ("Katana_4", "Demon_Sword", "Scyte", "Pistol"):
        if ONLY and name not in ONLY:
            continue
        clear()
        bpy.context.scene.render.resolution_x = 500
        bpy.context.scene.render.resolution_y = 300
        path = os.path.join(ROOT, "assets", "weapons", "cyber", name + ".fbx")
        bpy.ops.import_scene.fbx(filepath=path)
        textures_for(path)
        lo, hi = bounds()
        size = max(hi - lo)
        for yaw, tag in ((0, "front"), (60, "angle")):
            cam = camera((lo + hi) * 0.5, 4.0, yaw, 0.6 if tag == "angle" else 0.0, size * 1.15)
            render(os.path.join(OUT, "weapon_%s_%s.png" % (name, tag)))
            bpy.data.objects.remove(cam)


GRIPS = {"nova": (-80, -108, 0), "kid": (40, 0, 0), "ryker": (40, 0, 0)}


def bodies_rest_local(path, bone_name):
    """The rest rotation of a bone relative to its parent in another file."""
    before = set(bpy.data.objects)
    bpy.ops.import_scene.fbx(filepath=path)
    new = set(bpy.data.objects) - before
    arm = next(o for o in new if o.type == "ARMATURE")
    b = arm.data.bones[bone_name]
    q = (b.parent.matrix_local.inverted() @ b.matrix_local).to_quaternion()
    for ob in new:
        bpy.data.objects.remove(ob)
    return q


def grip_frame(arm, hand, cid):
    """The game's grip frame of a roster body (forward in the rest hand), with its correction."""
    r = (arm.matrix_world.to_3x3() @ arm.data.bones[hand].matrix_local.to_3x3()).normalized()
    t = r.inverted()
    s = (t @ Vector((0, -1, 0))).normalized()
    u = t @ Vector((0, 0, 1))
    y = (u - u.dot(s) * s).normalized()
    z = s.cross(y).normalized()
    g = Matrix((s, y, z)).transposed()
    p, yw, rl = (math.radians(a) for a in GRIPS.get(cid, (0, 0, 0)))
    a = Matrix.Rotation(yw, 3, "Y") @ Matrix.Rotation(rl, 3, "X") @ Matrix.Rotation(p, 3, "Z")
    return g @ a


def game_blade(arm, hand, grip):
    """A stand-in blade where the game puts the weapon on a roster body: at the palm, its shaft the
    grip frame's x axis turned with the posed hand."""
    pb = arm.pose.bones[hand]
    k = arm.pose.bones["mixamorig:RightHandMiddle1"]
    mw = arm.matrix_world
    h = mw @ pb.head
    palm = h + (mw @ k.head - h) * 0.45
    frame = (mw.to_3x3() @ pb.matrix.to_3x3()).normalized() @ grip
    shaft = frame.col[0]
    mesh = bpy.data.meshes.new("GameBlade")
    side = frame.col[2] * 0.02
    a, b = palm - shaft * 0.15, palm + shaft * 1.2
    mesh.from_pydata([a - side, a + side, b + side, b - side], [], [(0, 1, 2, 3), (3, 2, 1, 0)])
    mat = bpy.data.materials.new("GameBladeMat")
    mat.diffuse_color = (1.0, 0.25, 0.1, 1.0)
    mesh.materials.append(mat)
    ob = bpy.data.objects.new("GameBlade", mesh)
    bpy.context.scene.collection.objects.link(ob)
    return ob


def add_blade(arm):
    """A stand-in blade in the right hand where the game puts the weapon: at the palm, along the
    figure's forward in the hand's rest pose."""
    hand = arm.pose.bones["mixamorig:RightHand"]
    knuckle = arm.pose.bones["mixamorig:RightHandMiddle1"]
    arm.data.pose_position = "REST"
    bpy.context.view_layer.update()
    mw = arm.matrix_world
    h = mw @ hand.head
    k = mw @ knuckle.head
    palm = h + (k - h) * 0.45
    mesh = bpy.data.meshes.new("Blade")
    L = 1.2
    v = [(-0.012, 0.15, -0.02), (0.012, 0.15, -0.02), (0.012, 0.15, 0.02), (-0.012, 0.15, 0.02),
         (-0.004, -L, -0.02), (0.004, -L, -0.02), (0.004, -L, 0.02), (-0.004, -L, 0.02)]
    f = [(0, 1, 2, 3), (4, 7, 6, 5), (0, 4, 5, 1), (1, 5, 6, 2), (2, 6, 7, 3), (3, 7, 4, 0)]
    mesh.from_pydata(v, [], f)
    mat = bpy.data.materials.new("BladeMat")
    mat.diffuse_color = (1.0, 0.25, 0.1, 1.0)
    mesh.materials.append(mat)
    blade = bpy.data.objects.new("Blade", mesh)
    bpy.context.scene.collection.objects.link(blade)
    blade.matrix_world = Matrix.Translation(palm)
    blade.parent = arm
    blade.parent_type = "BONE"
    blade.parent_bone = "mixamorig:RightHand"
    bpy.context.view_layer.update()
    blade.matrix_world = Matrix.Translation(palm)
    bpy.context.view_layer.update()
    arm.data.pose_position = "POSE"


def clips():
    import clips as clip_table

    for entry in clip_table.CLIPS:
        rel = entry["file"]
        name = os.path.splitext(os.path.basename(rel))[0]
        if ONLY and name not in ONLY.split(","):
            continue
        clear()
        scene = bpy.context.scene
        scene.display.shading.color_type = "MATERIAL"
        scene.render.resolution_x = 240
        scene.render.resolution_y = 300
        path = os.path.join(ROOT, rel)
        bpy.ops.import_scene.fbx(filepath=path)
        arm = next(o for o in scene.objects if o.type == "ARMATURE")
        for ob in scene.objects:
            if ob.type == "MESH":
                for m in ob.data.materials:
                    m.diffuse_color = (0.85, 0.85, 0.88, 1) if "Surface" in m.name else (0.1, 0.5, 0.9, 1)
        add_blade(arm)
        fps = scene.render.fps
        times = entry.get("sheet") or [entry["length"] * i / 7.0 for i in range(8)]
        floor = bpy.data.meshes.new("Floor")
        floor.from_pydata([(-3, -3, 0), (3, -3, 0), (3, 3, 0), (-3, 3, 0)], [], [(0, 1, 2, 3)])
        fl = bpy.data.objects.new("Floor", floor)
        scene.collection.objects.link(fl)
        cam_yaw = entry.get("yaw", -40)
        for i, t in enumerate(times):
            scene.frame_set(int(round(t * fps)))
            cam = camera((0, 0, 0.9), 6.0, cam_yaw, 1.2, 2.8)
            render(os.path.join(OUT, "clip_%s_%02d.png" % (name, i)))
            bpy.data.objects.remove(cam)


if WHAT in ("models", "all"):
    models()
if WHAT in ("clips", "all"):
    clips()
