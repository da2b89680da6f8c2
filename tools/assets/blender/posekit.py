# Poses and clips on the rig.
#
# A pose is a dictionary of channels, each three numbers:
#   hips_rot                 Euler degrees of the whole body (x bends forward, z turns left)
#   hips_off                 metres the hips move from their rest place (z up)
#   spine, spine1, spine2, neck, head, rsh, lsh, rtoe, ltoe
#                            Euler degrees of a bone about the rig's axes, on top of its parent
#   rarm, rfore, larm, lfore directions of the upper arms and forearms in the chest's frame
#   rblade, lblade           where a weapon held in that hand points (chest frame)
#   rthigh, rshin, rfoot, lthigh, lshin, lfoot   leg directions in the hips' frame
#   rcurl, lcurl             finger curl in degrees (fingers, thumb, 0)
# Directions are written with F(forward, out, up) for the right side and Lf(...) for the left,
# "out" pointing away from the body's middle.
import math

from mathutils import Euler, Matrix, Quaternion, Vector

import rig

P = rig.PREFIX


def F(f, o, u):
    """A direction on the figure's right side: forward, outward (to its right), up."""
    return Vector((-o, -f, u)).normalized()


def Lf(f, o, u):
    return Vector((o, -f, u)).normalized()


def E(x=0.0, y=0.0, z=0.0):
    return Vector((x, y, z))


def mirror(pose):
    """The same pose with left and right swapped."""
    out = {}
    for k, v in pose.items():
        if k[0] in "rl" and k[1:] in ("sh", "arm", "fore", "blade", "thigh", "shin", "foot", "toe", "curl"):
            k2 = ("l" if k[0] == "r" else "r") + k[1:]
        else:
            k2 = k
        if k.endswith("curl"):
            out[k2] = Vector(v)
        elif k in ("hips_off",):
            out[k2] = Vector((-v[0], v[1], v[2]))
        elif k2[1:] in ("arm", "fore", "blade", "thigh", "shin", "foot"):
            out[k2] = Vector((-v[0], v[1], v[2]))
        else:  # Euler: mirrored across the x = 0 plane
            out[k2] = Vector((v[0], -v[1], -v[2]))
    return out


FOOT_FLAT = 0.43


def neutral():
    return {
        "hips_rot": E(), "hips_off": E(), "spine": E(), "spine1": E(), "spine2": E(), "neck": E(), "head": E(),
        "rsh": E(), "lsh": E(),
        "rarm": F(0.05, 0.25, -1), "rfore": F(0.25, 0.12, -1), "rblade": F(1, 0.1, 0.15),
        "larm": Lf(0.05, 0.25, -1), "lfore": Lf(0.25, 0.12, -1), "lblade": Lf(1, 0.1, 0.15),
        "rcurl": E(70, 30, 0), "lcurl": E(30, 10, 0),
        "rthigh": F(0, 0.04, -1), "rshin": F(0, 0.02, -1), "rfoot": F(1, 0.05, -FOOT_FLAT),
        "lthigh": Lf(0, 0.04, -1), "lshin": Lf(0, 0.02, -1), "lfoot": Lf(1, 0.05, -FOOT_FLAT),
        "rtoe": E(), "ltoe": E(),
    }


def pose(base=None, **channels):
    out = {k: Vector(v) for k, v in (base or neutral()).items()}
    for k, v in channels.items():
        out[k] = Vector(v)
    return out


def leg(angle, knee, side="r", foot=None, out=0.04):
    """Thigh swung `angle` degrees forward, knee bent `knee` degrees; the foot flat to the floor
    unless `foot` (degrees of toe raise relative to flat) is given."""
    d = Lf if side == "l" else F
    a = math.radians(angle)
    s = math.radians(angle - knee)
    thigh = d(math.sin(a), out, -math.cos(a))
    shin = d(math.sin(s), out * 0.5, -math.cos(s))
    fa = math.radians(foot or 0.0)
    flat = math.atan2(FOOT_FLAT, 1.0)
    foot_v = d(math.cos(flat - fa), 0.05, -math.sin(flat - fa))
    return {side + "thigh": thigh, side + "shin": shin, side + "foot": foot_v}


def both_legs(angle_r, knee_r, angle_l, knee_l, foot_r=None, foot_l=None):
    out = leg(angle_r, knee_r, "r", foot_r)
    out.update(leg(angle_l, knee_l, "l", foot_l))
    return out


def squat(depth_knee, lean=0.0):
    """Both knees bent by depth_knee with the thighs forward by half of it: the hips drop."""
    return both_legs(depth_knee * 0.55, depth_knee, depth_knee * 0.55, depth_knee)


def hip_drop(knee_deg, hip=0.95):
    """How far the hips sink when both knees bend by knee_deg (thighs at 0.55 of it)."""
    a = math.radians(knee_deg * 0.55)
    s = math.radians(knee_deg * 0.55 - knee_deg)
    thigh, shin = hip * 0.47 - 0.045, hip * 0.445
    return -(thigh + shin - thigh * math.cos(a) - shin * math.cos(s))


# ----------------------------------------------------------------------------------------------
# Solving a pose into bone rotations.

class Solver:
    def __init__(self, armature):
        self.arm = armature
        bones = armature.data.bones
        self.rest = {b.name: b.matrix_local.to_quaternion() for b in bones}
        self.rest_dir = {b.name: (b.tail_local - b.head_local).normalized() for b in bones}
        self.parent = {b.name: (b.parent.name if b.parent else None) for b in bones}
        self.order = [b.name for b in bones]

    def _aim(self, bone, d):
        return self.rest_dir[P + bone].rotation_difference(Vector(d).normalized())

    def _hand(self, side, blade, fore):
        s = rig.side_sign(side)
        hp0 = Vector((s, 0, 0))
        b0 = Vector((0, -1, 0))
        b = Vector(blade).normalized()
        hp = Vector(fore) - Vector(fore).dot(b) * b
        if hp.length < 1e-3:
            hp = Vector((0, 0, -1)) - b.z * b
        hp.normalize()
        a0 = Matrix((hp0, b0, hp0.cross(b0))).transposed()
        a1 = Matrix((hp, b, hp.cross(b))).transposed()
        return (a1 @ a0.transposed()).to_quaternion()

    def solve(self, pz):
        D = {}
        eul = lambda v: Euler([math.radians(c) for c in v], "XYZ").to_quaternion()
        D["Hips"] = eul(pz["hips_rot"])
        D["Spine"] = D["Hips"] @ eul(pz["spine"])
        D["Spine1"] = D["Spine"] @ eul(pz["spine1"])
        D["Spine2"] = D["Spine1"] @ eul(pz["spine2"])
        D["Neck"] = D["Spine2"] @ eul(pz["neck"])
        D["Head"] = D["Neck"] @ eul(pz["head"])
        chest = D["Spine2"]
        for side, k in (("Right", "r"), ("Left", "l")):
            s = rig.side_sign(side)
            D[side + "Shoulder"] = chest @ eul(pz[k + "sh"])
            D[side + "Arm"] = chest @ self._aim(side + "Arm", pz[k + "arm"])
            D[side + "ForeArm"] = chest @ self._aim(side + "ForeArm", pz[k + "fore"])
            D[side + "Hand"] = chest @ self._hand(side, pz[k + "blade"], pz[k + "fore"])
            curl, thumb = pz[k + "curl"][0], pz[k + "curl"][1]
            for finger in rig.FINGERS:
                prev = side + "Hand"
                for j in (1, 2, 3):
                    name = "%sHand%s%d" % (side, finger, j)
                    if finger == "Thumb":
                        e = eul((thumb * 0.6, 0, -s * thumb * 0.3))
                    else:
                        e = eul((0, -s * curl * (0.8 if j == 1 else 1.0), 0))
                    D[name] = D[prev] @ e
                    prev = name
            D[side + "UpLeg"] = D["Hips"] @ self._aim(side + "UpLeg", pz[k + "thigh"])
            D[side + "Leg"] = D["Hips"] @ self._aim(side + "Leg", pz[k + "shin"])
            D[side + "Foot"] = D["Hips"] @ self._aim(side + "Foot", pz[k + "foot"])
            D[side + "ToeBase"] = D[side + "Foot"] @ eul(pz[k + "toe"])
        local = {}
        for name in self.order:
            short = name[len(P):]
            R = self.rest[name]
            par = self.parent[name]
            rel = D[short] if par is None else D[par[len(P):]].inverted() @ D[short]
            local[name] = (R.inverted() @ rel @ R).normalized()
        loc = self.rest[P + "Hips"].inverted() @ Vector(pz["hips_off"])
        return local, loc


# ----------------------------------------------------------------------------------------------
# Clips: a function of time giving a pose, sampled at 30 frames a second into keys of every bone.

def _catmull(p0, p1, p2, p3, t):
    t2, t3 = t * t, t * t * t
    return 0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3)


DIRECTION_CHANNELS = {"rarm", "rfore", "rblade", "larm", "lfore", "lblade", "rthigh", "rshin", "rfoot", "lthigh",
                      "lshin", "lfoot"}


def keyed(keys, loop=False):
    """A clip function through key poses [(time, pose)], smooth (Catmull-Rom) between them; a loop
    wraps its ends, taking the first key again at the last key's time."""
    keys = sorted(keys, key=lambda k: k[0])
    times = [k[0] for k in keys]
    poses = [k[1] for k in keys]
    n = len(keys)

    def at(t):
        if t <= times[0]:
            return poses[0]
        if t >= times[-1]:
            return poses[-1]
        i = max(j for j in range(n - 1) if times[j] <= t)
        u = (t - times[i]) / max(times[i + 1] - times[i], 1e-6)
        if loop:
            i0 = i - 1 if i > 0 else n - 2
            i3 = i + 2 if i + 2 < n else 1
        else:
            i0 = max(i - 1, 0)
            i3 = min(i + 2, n - 1)
        out = {}
        for ch in poses[i]:
            v = _catmull(poses[i0][ch], poses[i][ch], poses[i + 1][ch], poses[i3][ch], u)
            out[ch] = v.normalized() if ch in DIRECTION_CHANNELS else v
        return out

    return at


def bake(armature, fn, length, fps=30, action_name="mixamo.com"):
    """Keys every bone at every frame from 0 to length (rotation; the hips also position)."""
    solver = Solver(armature)
    frames = int(round(length * fps))
    action = bpy_action(action_name)
    armature.animation_data_create()
    armature.animation_data.action = action
    rot = {name: [[] for _ in range(4)] for name in solver.order}
    hips_loc = [[] for _ in range(3)]
    prev = {}
    for f in range(frames + 1):
        local, loc = solver.solve(fn(f / float(fps)))
        for name, q in local.items():
            if name in prev and prev[name].dot(q) < 0.0:
                q = -q  # keep neighbouring keys on the same side, so nothing spins the long way
            prev[name] = q
            for i in range(4):
                rot[name][i].extend((float(f), q[i]))
        for i in range(3):
            hips_loc[i].extend((float(f), loc[i]))
    for name in solver.order:
        path = 'pose.bones["%s"].rotation_quaternion' % name
        for i in range(4):
            _curve(action, path, i, name, rot[name][i])
    for i in range(3):
        _curve(action, 'pose.bones["%s"].location' % (P + "Hips"), i, P + "Hips", hips_loc[i])
    action.use_frame_range = True
    action.frame_start = 0.0
    action.frame_end = float(frames)
    # The exporter bakes every action in turn; with none assigned, the file's node transforms are the
    # rest pose rather than the pose of some frame, so importers read the true bone offsets.
    armature.animation_data.action = None
    for pb in armature.pose.bones:
        pb.rotation_quaternion = (1.0, 0.0, 0.0, 0.0)
        pb.location = (0.0, 0.0, 0.0)
    return action


def bpy_action(name):
    import bpy
    return bpy.data.actions.new(name)


def _curve(action, path, index, group, co):
    fc = action.fcurves.new(data_path=path, index=index, action_group=group)
    fc.keyframe_points.add(len(co) // 2)
    fc.keyframe_points.foreach_set("co", co)
    for kp in fc.keyframe_points:
        kp.interpolation = "LINEAR"
    fc.update()
