# The one humanoid rig every body and every clip uses: 52 bones named "mixamorig:<Bone>".
#
# Blender coordinates: z up, the figure faces -y, its right side is at -x. Every bone points along a
# fixed unit direction (up, down, sideways, forward), so two rigs of different proportions have the
# same rest rotations and a clip made on one plays on the other; only the lengths differ.
import math

from mathutils import Matrix, Quaternion, Vector

import bpy

PREFIX = "mixamorig:"
FINGERS = ("Thumb", "Index", "Middle", "Ring", "Pinky")
SIDES = ("Left", "Right")


class Proportions:
    """Lengths in metres. hip is the hips' rest height, which scales the clips' vertical motion."""

    def __init__(self, hip=0.95, torso=1.0, shoulder=0.17, arm=1.0, hand=1.0, hip_width=0.09, head=1.0, grip=None):
        self.hip = hip
        self.torso = torso  # scale of the spine and neck lengths
        self.shoulder = shoulder  # half the distance between the upper arms
        self.arm = arm
        self.hand = hand
        self.hip_width = hip_width
        self.head = head
        self.grip = grip  # the roster's grip correction [pitch, yaw, roll, slide] of this body, or None


# Where the game holds a weapon: along the figure's forward in the hand's rest pose (its grip frame:
# x forward, y up, z to the figure's right), then turned by the character's grip correction. A body
# whose correction is not zero gets its right hand (bone, fingers and the hand's shapes) turned at
# rest by the inverse of that correction, so that with the correction applied the weapon sits in the
# hand as the clips were posed for; the clips themselves drive every body alike.
GRIP_FRAME = Matrix(((0, 0, -1), (-1, 0, 0), (0, 1, 0)))  # columns: forward, up, right


def hand_turn(p):
    """The world rotation of the right hand's rest pose for this body (identity without a grip)."""
    if not p.grip:
        return Matrix.Identity(3)
    pitch, yaw, roll = (math.radians(a) for a in p.grip[:3])
    a = Matrix.Rotation(yaw, 3, "Y") @ Matrix.Rotation(roll, 3, "X") @ Matrix.Rotation(pitch, 3, "Z")
    # With the rest hand turned by W, the game's grip frame turns by W's inverse, which the
    # correction a (in grip axes) then undoes: W = F a F^-1, F being the grip frame.
    return GRIP_FRAME @ a @ GRIP_FRAME.transposed()


def right_hand_bones():
    names = ["RightHand"] + ["RightHand%s%d" % (f, j) for f in FINGERS for j in (1, 2, 3)]
    return set(names)


GENERIC = Proportions()


def side_sign(side):
    """+1 for the left side (at +x), -1 for the right."""
    return 1.0 if side == "Left" else -1.0


def bone_layout(p):
    """[(name, parent, head, tail)] in hierarchy order (a parent before its children)."""
    bones = []
    H = p.hip
    t = p.torso
    up = Vector((0, 0, 1))

    def add(name, parent, head, tail):
        bones.append((name, parent, Vector(head), Vector(tail)))

    spine = [("Hips", None, 0.0, 0.09), ("Spine", "Hips", 0.09, 0.21), ("Spine1", "Spine", 0.21, 0.34),
             ("Spine2", "Spine1", 0.34, 0.50), ("Neck", "Spine2", 0.50, 0.59)]
    for name, parent, a, b in spine:
        add(name, parent, (0, 0, H + a * t), (0, 0, H + b * t))
    neck_top = H + 0.59 * t
    add("Head", "Neck", (0, 0, neck_top), (0, 0, neck_top + 0.22 * p.head))

    shoulder_z = H + 0.455 * t
    for side in SIDES:
        s = side_sign(side)
        x0 = 0.035 * s
        x1 = p.shoulder * s
        add(side + "Shoulder", "Spine2", (x0, 0, shoulder_z), (x1, 0, shoulder_z))
        ua, fa, hd = 0.28 * p.arm, 0.255 * p.arm, 0.085 * p.hand
        add(side + "Arm", side + "Shoulder", (x1, 0, shoulder_z), (x1 + ua * s, 0, shoulder_z))
        e = x1 + ua * s
        add(side + "ForeArm", side + "Arm", (e, 0, shoulder_z), (e + fa * s, 0, shoulder_z))
        w = e + fa * s
        add(side + "Hand", side + "ForeArm", (w, 0, shoulder_z), (w + hd * s, 0, shoulder_z))
        k = w + hd * s
        hand = side + "Hand"
        seg = 0.032 * p.hand
        for finger, dy in (("Index", -0.03), ("Middle", -0.01), ("Ring", 0.01), ("Pinky", 0.028)):
            base = Vector((k - (0.004 if finger in ("Index", "Pinky") else 0.0) * s, dy * p.hand, shoulder_z))
            d = Vector((s, 0, 0)) * (seg * (0.8 if finger == "Pinky" else 1.0))
            prev = hand
            for j in (1, 2, 3):
                name = "%sHand%s%d" % (side, finger, j)
                add(name, prev, base + d * (j - 1), base + d * j)
                prev = name
        # The thumb leaves the wrist forward and out, below the palm.
        tdir = Vector((0.55 * s, -0.75, -0.3)).normalized() * (0.03 * p.hand)
        base = Vector((w + 0.022 * s * p.hand, -0.022 * p.hand, shoulder_z - 0.008))
        prev = hand
        for j in (1, 2, 3):
            name = "%sHandThumb%d" % (side, j)
            add(name, prev, base + tdir * (j - 1), base + tdir * j)
            prev = name

    knee = H * 0.53
    ankle = H * 0.085
    for side in SIDES:
        s = side_sign(side)
        x = p.hip_width * s
        add(side + "UpLeg", "Hips", (x, 0, H - 0.045), (x, 0, knee))
        add(side + "Leg", side + "UpLeg", (x, 0, knee), (x, 0, ankle))
        f = H / 0.95
        ball = Vector((x, -0.125 * f, ankle - 0.06 * f))
        add(side + "Foot", side + "Leg", (x, 0, ankle), ball)
        add(side + "ToeBase", side + "Foot", ball, ball + Vector((0, -0.075 * f, 0)))
    w = hand_turn(p)
    if p.grip:
        wrist = next(h for n, _, h, _ in bones if n == "RightHand")
        turn = lambda v: wrist + w @ (v - wrist)
        hand = right_hand_bones()
        bones = [(n, par, turn(h), turn(t)) if n in hand else (n, par, h, t) for n, par, h, t in bones]
    return bones


def build_armature(p, name="Armature"):
    """Makes the armature object in the current scene; returns it."""
    arm_data = bpy.data.armatures.new(name)
    arm = bpy.data.objects.new(name, arm_data)
    bpy.context.scene.collection.objects.link(arm)
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.mode_set(mode="EDIT")
    eb = arm_data.edit_bones
    for bname, parent, head, tail in bone_layout(p):
        b = eb.new(PREFIX + bname)
        b.head = head
        b.tail = tail
        b.roll = 0.0
        b.use_deform = True
        if parent:
            b.parent = eb[PREFIX + parent]
            b.use_connect = False
    if p.grip:
        # The turned hand's bones: the generic rig's rest matrices turned about the wrist, roll and all.
        w = hand_turn(p).to_4x4()
        base = {n: (h, t) for n, _, h, t in bone_layout(Proportions(**{**vars(p), "grip": None}))}
        wrist = base["RightHand"][0]
        for n in right_hand_bones():
            b = eb[PREFIX + n]
            h, t = base[n]
            b.head, b.tail, b.roll = h, t, 0.0
            m = b.matrix.copy()
            b.matrix = Matrix.Translation(wrist) @ w @ Matrix.Translation(-wrist) @ m
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in arm.pose.bones:
        pb.rotation_mode = "QUATERNION"
    return arm


def bone_names():
    return [PREFIX + n for n, _, _, _ in bone_layout(GENERIC)]


def parent_of():
    return {PREFIX + n: (PREFIX + par if par else None) for n, par, _, _ in bone_layout(GENERIC)}
