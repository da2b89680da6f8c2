# The fighters' motion clips: every file, its length, and the motion as key poses or as a function
# of time. The game cuts windows out of some of them; where a window lies is noted with each file,
# and the motion it needs lies inside it.
import math

from mathutils import Vector

from posekit import E, F, Lf, both_legs, hip_drop, keyed, leg, mirror, neutral, pose

ANIM = "assets/character/mixamo/animations/"
SWORD = "assets/character/sword_v3/"
TAU = 2.0 * math.pi


def merge(*dicts):
    out = {}
    for d in dicts:
        out.update(d)
    return out


def drop(knee):
    return E(0, 0, hip_drop(knee))


# ---------------------------------------------------------------------------------------------
# Arm and body shapes used by several clips.

def rhand(arm, fore, blade, curl=(80, 40, 0)):
    return {"rarm": arm, "rfore": fore, "rblade": blade, "rcurl": E(*curl)}


def lhand(arm, fore, blade=None, curl=(40, 15, 0)):
    out = {"larm": arm, "lfore": fore, "lcurl": E(*curl)}
    if blade is not None:
        out["lblade"] = blade
    return out


# The ready stance: left foot a little forward, knees soft, the blade up in front.
R_GUARD = rhand(F(0.55, 0.35, -0.75), F(0.9, 0.05, 0.3), F(0.55, -0.15, 0.8))
L_GUARD = lhand(Lf(0.3, 0.35, -0.85), Lf(0.75, -0.25, 0.25))
STANCE_LEGS = both_legs(-6, 22, 16, 22)


def guard(**kw):
    base = pose(None, **merge(R_GUARD, L_GUARD, STANCE_LEGS))
    base["hips_off"] = drop(22)
    base["spine"] = E(6, 0, -8)
    base["spine2"] = E(4, 0, -6)
    base["head"] = E(-6, 0, 8)
    return pose(base, **kw)


def relaxed(**kw):
    base = pose(None, **both_legs(0, 6, 4, 8))
    base["hips_off"] = drop(7)
    return pose(base, **kw)


# Forehand (right to left) cut.
IN_WIND = merge(rhand(F(-0.35, 0.75, 0.45), F(-0.3, 0.45, 0.85), F(-0.55, 0.35, 0.75)),
                lhand(Lf(0.45, 0.1, -0.6), Lf(0.7, -0.5, 0.1)))
IN_MID = merge(rhand(F(0.9, 0.45, 0.05), F(1.0, 0.1, -0.05), F(0.95, -0.3, -0.05)),
               lhand(Lf(0.1, 0.45, -0.8), Lf(-0.2, 0.3, -0.8)))
IN_END = merge(rhand(F(0.75, -0.45, -0.25), F(0.5, -0.85, -0.2), F(-0.1, -1.0, -0.35)),
               lhand(Lf(-0.3, 0.45, -0.8), Lf(-0.4, 0.3, -0.75)))
# Backhand (left to right) cut.
OUT_WIND = merge(rhand(F(0.7, -0.55, 0.3), F(-0.2, -0.85, 0.45), F(-0.45, -0.55, 0.7)),
                 lhand(Lf(0.4, 0.2, -0.6), Lf(0.6, -0.3, -0.2)))
OUT_MID = merge(rhand(F(1.0, 0.05, 0.15), F(1.0, 0.25, 0.05), F(0.95, -0.1, 0.0)),
                lhand(Lf(0.1, 0.45, -0.8), Lf(-0.1, 0.45, -0.8)))
OUT_END = merge(rhand(F(0.3, 0.95, 0.05), F(0.2, 1.0, -0.05), F(0.1, 1.0, -0.25)),
                lhand(Lf(-0.2, 0.5, -0.7), Lf(-0.3, 0.4, -0.7)))
# Two hands over the head, blade back over the shoulder; and the same hands down in front.
TWO_HIGH = merge(rhand(F(0.15, 0.3, 1.0), F(-0.2, -0.3, 0.95), F(-0.85, 0.05, 0.35)),
                 lhand(Lf(0.15, 0.3, 1.0), Lf(-0.2, -0.35, 0.95), Lf(-0.85, -0.05, 0.35), (80, 40, 0)))
TWO_LOW = merge(rhand(F(0.95, 0.1, -0.3), F(0.9, -0.2, -0.45), F(0.55, 0.0, -0.85)),
                lhand(Lf(0.95, 0.1, -0.3), Lf(0.85, -0.3, -0.45), Lf(0.55, 0.0, -0.85), (80, 40, 0)))
TWO_MID = merge(rhand(F(0.8, 0.2, 0.55), F(0.95, -0.15, 0.3), F(0.7, 0.0, 0.7)),
                lhand(Lf(0.8, 0.2, 0.55), Lf(0.95, -0.2, 0.3), Lf(0.7, 0.0, 0.7), (80, 40, 0)))
LUNGE = merge(both_legs(-22, 18, 48, 62), {"hips_off": drop(50)})
WIDE = merge(both_legs(-14, 30, 22, 38), {"hips_off": drop(36)})


# ---------------------------------------------------------------------------------------------
# Gaits, as functions of time.

def gait(period, stride, knee_swing, knee_stance, bounce, lean, arm_swing, elbow, crouch=0.0, run=False,
         arms=None):
    def at(t):
        ph = TAU * t / period
        s, c = math.sin(ph), math.cos(ph)
        a_r, a_l = stride * s, -stride * s
        k_r = crouch + knee_stance + knee_swing * max(0.0, c) ** 1.5
        k_l = crouch + knee_stance + knee_swing * max(0.0, -c) ** 1.5
        f_r = 18 * max(0.0, c) - 28 * max(0.0, -s) * max(0.0, -c)
        f_l = 18 * max(0.0, -c) - 28 * max(0.0, s) * max(0.0, c)
        legs = merge(leg(a_r + crouch * 0.55, k_r, "r", f_r), leg(a_l + crouch * 0.55, k_l, "l", f_l))
        z = hip_drop(crouch + knee_stance + (18 if run else 6)) + bounce * (-math.cos(2 * ph) if run else math.cos(2 * ph))
        aw = math.radians(arm_swing)
        ar = -aw * s
        al = aw * s
        el = math.radians(elbow)
        p = pose(None, **legs)
        p["rarm"] = F(math.sin(ar), 0.18, -math.cos(ar))
        p["rfore"] = F(math.sin(ar + el), 0.1, -math.cos(ar + el))
        p["larm"] = Lf(math.sin(al), 0.18, -math.cos(al))
        p["lfore"] = Lf(math.sin(al + el), 0.1, -math.cos(al + el))
        p["rblade"] = F(0.6, 0.05, 0.8)
        p["lcurl"] = E(55, 20, 0)
        if arms:
            p.update(arms(ph))
        p["hips_off"] = E(0, 0, z)
        p["hips_rot"] = E(lean * 0.3, 0, 6 * s)
        p["spine"] = E(lean * 0.4, 0, -4 * s)
        p["spine1"] = E(lean * 0.3, 0, -4 * s)
        p["spine2"] = E(lean * 0.2, 2 * c, -3 * s)
        p["head"] = E(-lean * 0.7, 0, 4 * s)
        return p
    return at


# The idle hand holds the weapon along the direction the game calibrates a plain body's grip to
# (forward, a little inward and up, the back of the hand up), so that a body without its own grip
# frame holds the weapon in the other clips as they were posed.
IDLE_HAND = rhand(F(0.3, 0.45, -0.85), F(0.5, 0.85, 0.05), F(0.94, -0.2, 0.28))


def idle(t):
    ph = TAU * t / 2.4
    b = math.sin(ph)
    p = guard(**IDLE_HAND)
    p["spine1"] = E(1.5 * b, 0, 0)
    p["spine2"] = E(4 + 1.8 * b, 0, -6)
    p["hips_off"] = drop(22) + E(0, 0, 0.008 * b)
    p["rarm"] = (IDLE_HAND["rarm"] + Vector((0, -0.03 * b, 0.03 * b))).normalized()
    p["larm"] = (L_GUARD["larm"] + Vector((0, -0.03 * b, 0.02 * b))).normalized()
    p["head"] = E(-6 - 1.5 * b, 0, 8)
    return p


def crouch_walk(t):
    g = gait(1.3, 18, 30, 8, 0.012, 42, 10, 35, crouch=78)
    p = g(t)
    p["rarm"] = F(0.6, 0.3, -0.75)
    p["rfore"] = F(0.95, 0.1, 0.1)
    p["rblade"] = F(0.7, -0.1, 0.5)
    return p


def float_air(t):
    ph = TAU * t / 3.58
    s, c = math.sin(ph), math.cos(ph)
    p = pose(None, **merge(leg(18 + 6 * s, 45 + 8 * s, "r", -25), leg(4 - 5 * s, 20 - 6 * s, "l", -30)))
    p["rarm"] = F(0.2, 0.7, -0.55 + 0.08 * s)
    p["rfore"] = F(0.5, 0.55, -0.3 + 0.1 * s)
    p["larm"] = Lf(0.1, 0.7, -0.5 - 0.08 * s)
    p["lfore"] = Lf(0.3, 0.6, -0.25 - 0.1 * s)
    p["rblade"] = F(0.4, 0.6, -0.6)
    p["lcurl"] = E(25, 10, 0)
    p["hips_off"] = E(0, 0, 0.04 * s)
    p["spine"] = E(4 + 2 * c, 2 * s, 0)
    p["spine2"] = E(2, 0, 3 * s)
    p["head"] = E(-4, 0, -3 * s)
    return p


def climb_loop(t):
    ph = TAU * t / 2.0
    s, c = math.sin(ph), math.cos(ph)
    up_r = 0.5 + 0.5 * s  # 1: right hand high, left foot high
    up_l = 1.0 - up_r
    p = pose(None, **merge(leg(15 + 45 * up_l, 25 + 70 * up_l, "r", 10), leg(15 + 45 * up_r, 25 + 70 * up_r, "l", 10)))
    p["rarm"] = F(0.35, 0.3, 0.2 + 0.9 * up_r)
    p["rfore"] = F(0.4, 0.05, 0.6 + 0.5 * up_r)
    p["larm"] = Lf(0.35, 0.3, 0.2 + 0.9 * up_l)
    p["lfore"] = Lf(0.4, 0.05, 0.6 + 0.5 * up_l)
    p["rblade"] = F(0.1, 0.3, 1.0)
    p["rcurl"] = E(80, 40, 0)
    p["lcurl"] = E(80, 40, 0)
    p["spine"] = E(8, 0, 5 * s)
    p["spine2"] = E(4, 3 * s, 4 * s)
    p["head"] = E(-25, 0, -5 * s)
    p["hips_off"] = E(0, 0.0, 0.03 * c)
    return p


def run_arms(ph):
    s = math.sin(ph)
    return {"rblade": F(0.5, 0.1, 0.85)}


# ---------------------------------------------------------------------------------------------
# Keyed clips.

def slash_in_keys():
    g = guard()
    wind = pose(g, **IN_WIND, spine2=E(0, 0, -30), spine=E(4, 0, -15))
    mid = pose(g, **IN_MID, **LUNGE, spine2=E(8, 0, 0), spine=E(10, 0, 0))
    end = pose(g, **IN_END, **LUNGE, spine2=E(10, 0, 25), spine=E(12, 0, 15), hips_rot=E(0, 0, 10))
    return [(0.0, g), (0.5, pose(g, **IN_WIND, spine2=E(0, 0, -20))), (1.02, wind), (1.22, mid), (1.42, end),
            (1.55, pose(end, spine2=E(10, 0, 28))), (1.9, pose(end, **R_GUARD, spine2=E(6, 0, 10))), (2.1, g)]


def slash_out_keys():
    g = guard()
    wind = pose(g, **OUT_WIND, spine2=E(2, 0, 25), spine=E(4, 0, 12))
    mid = pose(g, **OUT_MID, **LUNGE, spine2=E(8, 0, 0), spine=E(10, 0, 0))
    end = pose(g, **OUT_END, **LUNGE, spine2=E(8, 0, -30), spine=E(10, 0, -15), hips_rot=E(0, 0, -10))
    return [(0.0, g), (0.35, pose(g, **OUT_WIND, spine2=E(2, 0, 15))), (0.62, wind), (0.84, mid), (1.04, end),
            (1.15, pose(end, spine2=E(8, 0, -34))), (1.45, pose(end, **R_GUARD, spine2=E(4, 0, -10))), (1.7, g)]


def great_slash_keys():
    g = guard()
    high = pose(g, **TWO_HIGH, **WIDE, spine=E(-8, 0, 0), spine1=E(-4, 0, 0), head=E(-4, 0, 0))
    low = pose(g, **TWO_LOW, **LUNGE, spine=E(22, 0, 0), spine1=E(12, 0, 0), head=E(-20, 0, 0))
    return [(0.0, g), (0.6, pose(g, **TWO_MID, **WIDE)), (1.1, pose(high, spine=E(-4, 0, 0))), (1.35, high),
            (1.72, pose(g, **TWO_MID, **LUNGE, spine=E(10, 0, 0))), (1.92, low), (2.15, pose(low, spine=E(26, 0, 0))),
            (2.5, pose(g, **TWO_MID)), (2.7, g)]


def heavy_keys():
    g = guard()
    wind = pose(g, **merge(IN_WIND, lhand(Lf(0.4, -0.3, 0.3), Lf(-0.2, -0.8, 0.4), Lf(-0.55, -0.35, 0.75), (80, 40, 0))),
                **WIDE, spine2=E(0, 0, -40), spine=E(0, 0, -20), hips_rot=E(0, 0, -15))
    mid = pose(g, **merge(IN_MID, lhand(Lf(0.9, -0.3, 0.0), Lf(0.9, -0.45, -0.05), Lf(0.95, 0.3, -0.05), (80, 40, 0))),
               **LUNGE, spine2=E(10, 0, 0), spine=E(12, 0, 0))
    end = pose(g, **merge(IN_END, lhand(Lf(0.8, -0.1, -0.3), Lf(0.4, 0.2, -0.4), Lf(-0.1, 1.0, -0.35), (80, 40, 0))),
               **LUNGE, spine2=E(12, 0, 35), spine=E(14, 0, 20), hips_rot=E(0, 0, 20))
    return [(0.0, g), (0.25, wind), (0.45, mid), (0.62, end), (0.9, pose(end, spine2=E(12, 0, 38))), (1.3, g)]


def block_keys():
    g = guard()
    b = pose(g, **rhand(F(0.55, 0.55, 0.05), F(0.35, -0.35, 0.85), F(0.15, -1.0, 0.12)),
             **lhand(Lf(0.55, 0.5, 0.0), Lf(0.3, -0.35, 0.85), None, (10, 5, 0)), **WIDE,
             spine=E(-4, 0, 0), head=E(4, 0, 0))
    return [(0.0, g), (0.25, b), (0.6, pose(b, spine=E(-2, 0, 0))), (1.0, b)]


def dodge_keys():
    g = guard()
    low = pose(g, **both_legs(10, 70, 35, 80), hips_off=drop(75) + E(0.25, 0, 0), hips_rot=E(20, 18, 10),
               spine=E(15, 0, 0), spine2=E(10, 0, 0), head=E(-20, -10, 0),
               **rhand(F(0.5, 0.2, -0.6), F(0.8, -0.2, 0.0), F(0.4, 0.6, 0.2)), **lhand(Lf(0.6, 0.1, -0.5), Lf(0.9, -0.1, 0.0)))
    return [(0.0, g), (0.12, pose(low, hips_rot=E(12, 10, 6))), (0.3, low), (0.5, pose(g, hips_off=drop(35))), (0.7, g)]


def fall_keys(t0, standing):
    """Stagger back and fall onto the back, from t0; returns keys and the lying pose."""
    hit = pose(standing, hips_rot=E(-12, 0, 5), spine=E(-12, 0, 0), spine2=E(-8, 0, 0), head=E(-15, 0, 0),
               **rhand(F(-0.1, 0.6, -0.5), F(0.2, 0.7, -0.1), F(0.3, 0.8, 0.2), (60, 30, 0)),
               **lhand(Lf(-0.1, 0.6, -0.5), Lf(0.2, 0.7, -0.1)), **both_legs(-10, 20, 20, 30))
    buckle = pose(hit, hips_rot=E(-35, 0, 8), hips_off=E(0, 0.15, -0.45), **both_legs(40, 110, 60, 120),
                  spine=E(10, 0, 0), head=E(10, 0, 0),
                  **rhand(F(0.2, 0.8, 0.1), F(0.4, 0.8, 0.3), F(0.5, 0.6, 0.5)), **lhand(Lf(0.2, 0.8, 0.1), Lf(0.4, 0.8, 0.3)))
    lying = pose(neutral(), hips_rot=E(-88, 0, 6), hips_off=E(0, 0.35, -0.83), **both_legs(8, 10, 22, 40, 20, 20),
                 spine=E(-2, 0, 0), head=E(8, 0, 15),
                 **rhand(F(0.1, 0.85, 0.3), F(0.4, 0.9, 0.2), F(0.9, 0.2, 0.3), (50, 20, 0)),
                 **lhand(Lf(0.1, 0.9, 0.1), Lf(-0.3, 0.9, 0.2), None, (20, 10, 0)))
    bounce = pose(lying, hips_off=E(0, 0.35, -0.76), head=E(-10, 0, 10), spine=E(8, 0, 0),
                  **both_legs(25, 30, 35, 55))
    return [(t0, standing), (t0 + 0.2, hit), (t0 + 0.75, buckle), (t0 + 1.2, bounce), (t0 + 1.45, lying)], lying


def dying_keys():
    g = guard()
    keys, lying = fall_keys(0.3, g)
    keys = [(0.0, g)] + keys
    keys.append((2.3, pose(lying, spine=E(-4, 0, 0))))
    keys.append((2.6, pose(lying, head=E(4, 0, 25))))
    return keys


def knockout_keys():
    g = guard()
    dazed = lambda a: pose(relaxed(), hips_rot=E(4, 3 * a, 4 * a), spine=E(10, 2 * a, 0), head=E(18, 8 * a, 5 * a),
                           **rhand(F(0.1, 0.3, -1), F(0.2, 0.2, -1), F(0.5, 0.3, -0.6), (40, 20, 0)),
                           **lhand(Lf(0.1, 0.3, -1), Lf(0.25, 0.2, -1)))
    keys = [(0.0, g), (0.8, dazed(0))]
    for i in range(1, 9):
        keys.append((0.8 + i * 1.0, dazed(1 if i % 2 else -1)))
    keys.append((9.85, dazed(0)))
    fall, lying = fall_keys(9.85, dazed(0))
    keys += fall[1:]
    breathe = lambda a: pose(lying, spine=E(-2 + 2 * a, 0, 0), head=E(8 - 3 * a, 0, 15))
    t = 11.55
    while t < 17.0:
        keys.append((t + 0.8, breathe(1)))
        keys.append((t + 1.6, breathe(0)))
        t += 1.6
    keys.append((17.25, lying))
    sit = pose(lying, hips_rot=E(-35, 0, 0), hips_off=E(0, 0.2, -0.78), spine=E(25, 0, 0), spine1=E(10, 0, 0),
               head=E(0, 0, 0), **both_legs(55, 110, 30, 60, 20, 10),
               **rhand(F(-0.4, 0.4, -0.8), F(-0.2, 0.3, -0.95), F(0.3, 0.8, -0.2)), **lhand(Lf(-0.4, 0.4, -0.8), Lf(-0.2, 0.3, -0.95)))
    kneel = pose(sit, hips_rot=E(5, 0, 0), hips_off=E(0, 0.0, -0.45), spine=E(20, 0, 0), spine1=E(5, 0, 0),
                 **leg(-20, 100, "r", -40), **leg(80, 90, "l", 0),
                 **rhand(F(0.3, 0.5, -0.8), F(0.6, 0.2, -0.75), F(0.5, 0.3, 0.6)), **lhand(Lf(0.7, 0.1, -0.6), Lf(0.8, -0.1, -0.6)))
    rise = pose(g, hips_off=drop(50), spine=E(20, 0, 0), **both_legs(10, 45, 40, 60))
    keys += [(17.9, sit), (18.4, pose(sit, hips_rot=E(-10, 0, 0), hips_off=E(0, 0.1, -0.6))), (18.9, kneel),
             (19.45, rise), (19.85, g), (20.2, g)]
    return keys


def jump_up_keys():
    g = guard()
    crouch = pose(g, **both_legs(45, 80, 45, 80), hips_off=drop(80), spine=E(25, 0, 0),
                  **rhand(F(-0.6, 0.3, -0.7), F(-0.5, 0.2, -0.8), F(0.3, 0.3, 0.8)), **lhand(Lf(-0.6, 0.3, -0.7), Lf(-0.5, 0.2, -0.8)))
    push = pose(g, **both_legs(-5, 0, 0, 2, -40, -40), hips_off=E(0, 0, 0.06), spine=E(-4, 0, 0), head=E(-8, 0, 0),
                **rhand(F(0.6, 0.3, 0.8), F(0.7, 0.2, 0.7), F(0.3, 0.0, 1.0)), **lhand(Lf(0.6, 0.3, 0.8), Lf(0.7, 0.2, 0.7)))
    tuck = pose(g, **both_legs(50, 90, 35, 80, -10, -10), hips_off=E(0, 0, 0.0), spine=E(10, 0, 0),
                **rhand(F(0.5, 0.5, 0.3), F(0.8, 0.2, 0.4), F(0.5, 0.1, 0.8)), **lhand(Lf(0.3, 0.6, 0.2), Lf(0.6, 0.4, 0.3)))
    return [(0.0, g), (0.14, crouch), (0.3, push), (0.55, tuck), (0.7, tuck)]


def jump_down_keys():
    g = guard()
    tuck = pose(g, **both_legs(50, 90, 35, 80, -10, -10), hips_off=E(0, 0, 0.0), spine=E(10, 0, 0),
                **rhand(F(0.5, 0.5, 0.3), F(0.8, 0.2, 0.4), F(0.5, 0.1, 0.8)), **lhand(Lf(0.3, 0.6, 0.2), Lf(0.6, 0.4, 0.3)))
    fall = lambda a: pose(g, **both_legs(20 + 4 * a, 35, 5 - 4 * a, 20, -15, -20), hips_off=E(0, 0, -0.02 + 0.01 * a),
                          spine=E(4, 0, 2 * a), head=E(8, 0, 0),
                          **rhand(F(0.2, 0.75, 0.35 + 0.1 * a), F(0.4, 0.7, 0.5 + 0.1 * a), F(0.4, 0.4, 0.8)),
                          **lhand(Lf(0.0, 0.8, 0.3 - 0.1 * a), Lf(0.2, 0.8, 0.45 - 0.1 * a)))
    return [(0.0, tuck), (0.4, fall(0)), (0.62, fall(1)), (0.87, fall(-1)), (1.12, fall(1)), (1.4, fall(0))]


def land_keys():
    g = guard()
    impact = pose(g, **both_legs(55, 95, 55, 95), hips_off=drop(95), spine=E(28, 0, 0), spine1=E(8, 0, 0), head=E(-25, 0, 0),
                  **rhand(F(0.4, 0.6, -0.5), F(0.6, 0.5, -0.3), F(0.5, 0.6, 0.3)), **lhand(Lf(0.6, 0.3, -0.7), Lf(0.8, 0.2, -0.55)))
    return [(0.0, pose(g, **both_legs(25, 30, 20, 25), hips_off=E(0, 0, 0))), (0.1, impact),
            (0.3, pose(impact, hips_off=drop(70), spine=E(18, 0, 0))), (0.6, g)]


def running_jump_keys():
    g = guard()
    take = pose(g, **merge(leg(-30, 10, "r", -30), leg(55, 90, "l", 0)), hips_off=E(0, 0, -0.02), spine=E(15, 0, 0),
                **rhand(F(0.6, 0.2, -0.3), F(0.8, 0.1, 0.2), F(0.5, 0.1, 0.8)), **lhand(Lf(-0.5, 0.2, -0.8), Lf(-0.2, 0.2, -0.7)))
    air = pose(g, **merge(leg(-20, 60, "r", -20), leg(60, 70, "l", -10)), hips_off=E(0, 0, 0), spine=E(10, 0, 0),
               **rhand(F(0.3, 0.6, 0.3), F(0.6, 0.5, 0.5), F(0.5, 0.2, 0.8)), **lhand(Lf(0.2, 0.7, 0.3), Lf(0.5, 0.5, 0.5)))
    ready = pose(g, **both_legs(35, 50, 25, 40, -10, -10), hips_off=E(0, 0, 0), spine=E(8, 0, 0),
                 **rhand(F(0.3, 0.7, 0.0), F(0.6, 0.5, 0.2), F(0.5, 0.3, 0.8)), **lhand(Lf(0.1, 0.8, 0.0), Lf(0.4, 0.6, 0.2)))
    return [(0.0, take), (0.25, pose(take, hips_off=E(0, 0, 0.03))), (0.55, air), (0.85, ready), (1.0, ready)]


def run_start_keys():
    g = guard()
    push = pose(g, **merge(leg(-25, 15, "r", -30), leg(45, 70, "l", 0)), hips_off=drop(40), spine=E(28, 0, 0),
                spine1=E(8, 0, 0), head=E(-25, 0, 0), hips_rot=E(6, 0, 0),
                **rhand(F(0.7, 0.2, -0.3), F(0.9, 0.05, 0.3), F(0.5, 0.1, 0.8)), **lhand(Lf(-0.6, 0.2, -0.7), Lf(-0.3, 0.2, -0.4)))
    stride = pose(push, **merge(leg(40, 60, "r", 0), leg(-25, 25, "l", -30)), hips_off=drop(25),
                  **rhand(F(-0.5, 0.2, -0.8), F(-0.2, 0.2, -0.5), F(0.5, 0.1, 0.8)), **lhand(Lf(0.7, 0.2, -0.3), Lf(0.9, 0.05, 0.3)))
    return [(0.0, g), (0.18, push), (0.4, stride), (0.55, pose(stride, spine=E(22, 0, 0)))]


def wall_kick_keys():
    g = guard()
    plant = pose(g, **merge(leg(60, 100, "r", 10), leg(10, 30, "l", -20)), hips_rot=E(0, -25, 35), hips_off=E(0, 0, -0.1),
                 spine=E(10, -10, 0), head=E(-10, 10, -20),
                 **rhand(F(0.2, 0.5, 0.6), F(0.4, 0.3, 0.8), F(0.4, 0.3, 0.8)), **lhand(Lf(0.3, 0.6, 0.5), Lf(0.5, 0.4, 0.6)))
    kick = pose(plant, **merge(leg(-10, 5, "r", -35), leg(70, 90, "l", -10)), hips_rot=E(10, -10, 15), hips_off=E(0, 0, 0.05),
                spine=E(15, 0, 0), **rhand(F(0.4, 0.9, 0.1), F(0.5, 0.8, 0.2), F(0.6, 0.3, 0.7)),
                **lhand(Lf(0.3, 0.9, 0.1), Lf(0.5, 0.8, 0.2)))
    tuck = pose(kick, **both_legs(50, 90, 45, 90, -10, -10), hips_rot=E(5, 0, 0), spine=E(10, 0, 0))
    return [(0.0, plant), (0.2, pose(plant, hips_off=E(0, 0, -0.14))), (0.45, kick), (0.8, tuck), (1.1, tuck)]


def climb_top_keys():
    hang = climb_loop(0.5)  # both hands high on the ledge
    hang = pose(hang, rarm=F(0.35, 0.25, 1), rfore=F(0.45, 0.05, 1), larm=Lf(0.35, 0.25, 1), lfore=Lf(0.45, 0.05, 1),
                **both_legs(20, 40, 20, 40, -10, -10))
    pull = pose(hang, rarm=F(0.3, 0.5, -0.2), rfore=F(0.2, 0.1, 1), larm=Lf(0.3, 0.5, -0.2), lfore=Lf(0.2, 0.1, 1),
                spine=E(25, 0, 0), head=E(-30, 0, 0), **both_legs(45, 90, 15, 40, 0, -20))
    press = pose(pull, rarm=F(-0.2, 0.3, -0.95), rfore=F(0.1, 0.1, -1), larm=Lf(-0.2, 0.3, -0.95), lfore=Lf(0.1, 0.1, -1),
                 spine=E(40, 0, 0), head=E(-35, 0, 0), **merge(leg(85, 130, "r", 0), leg(10, 30, "l", -30)))
    kneel = pose(press, spine=E(30, 0, 0), rarm=F(0.5, 0.3, -0.8), rfore=F(0.6, 0.2, -0.8), larm=Lf(0.5, 0.3, -0.8),
                 lfore=Lf(0.6, 0.2, -0.8), **merge(leg(80, 110, "r", 0), leg(60, 120, "l", -30)), head=E(-20, 0, 0))
    stand = guard()
    return [(0.0, hang), (0.6, pose(hang, head=E(-30, 0, 0))), (1.4, pull), (2.2, press), (3.0, kneel),
            (3.7, pose(stand, spine=E(15, 0, 0), hips_off=drop(40))), (4.0, stand), (4.3, stand)]


# Quick two-cut sequence, a spinning cut, a draw cut and a power-up for the lightning combo.
def gs_slash_keys():
    g = guard()
    high = pose(g, **rhand(F(0.1, 0.7, 0.7), F(-0.1, 0.3, 1.0), F(-0.3, 0.5, 0.8)), spine2=E(0, 0, -25), **WIDE)
    mid = pose(g, **rhand(F(0.9, 0.35, 0.1), F(0.95, 0.0, -0.2), F(0.75, -0.4, -0.5)), **LUNGE, spine2=E(10, 0, 0))
    low = pose(g, **rhand(F(0.6, -0.45, -0.6), F(0.3, -0.8, -0.55), F(-0.2, -0.6, -0.8)), **LUNGE, spine2=E(14, 0, 25),
               spine=E(10, 0, 12))
    rise = pose(g, **rhand(F(0.9, 0.3, 0.3), F(0.9, 0.2, 0.4), F(0.6, 0.4, 0.7)), **LUNGE, spine2=E(6, 0, -5))
    top = pose(g, **rhand(F(0.3, 0.8, 0.55), F(0.1, 0.6, 0.8), F(-0.1, 0.6, 0.8)), **WIDE, spine2=E(-4, 0, -30))
    return [(0.0, g), (0.12, high), (0.3, mid), (0.44, low), (0.62, low), (0.78, rise), (0.96, top), (1.2, g)]


def gs_high_spin_keys():
    g = guard()
    wind = pose(g, **OUT_WIND, **WIDE, spine2=E(0, 0, 30))
    out = merge(rhand(F(0.2, 1.0, 0.1), F(0.1, 1.0, 0.0), F(0.2, 1.0, -0.05)), lhand(Lf(-0.2, 0.9, -0.1), Lf(-0.2, 0.9, -0.2)))
    keys = [(0.0, g), (0.15, wind)]
    for i, t in enumerate((0.35, 0.6, 0.85, 1.1, 1.3)):
        keys.append((t, pose(g, **out, **WIDE, hips_rot=E(0, 0, -90 * (i + 0.6)), spine2=E(4, 0, -10))))
    keys.append((1.5, pose(g, hips_rot=E(0, 0, -360))))
    return keys


def gs_iai_keys():
    g = guard()
    draw = pose(g, **rhand(F(0.45, -0.45, -0.75), F(0.55, -0.75, -0.3), F(-0.75, -0.35, -0.25)),
                **lhand(Lf(0.3, -0.2, -0.9), Lf(0.6, -0.6, -0.3)), **both_legs(-15, 40, 35, 55), hips_off=drop(48),
                spine=E(18, 0, 15), spine2=E(8, 0, 15), head=E(-22, 0, -20))
    cut = pose(draw, **rhand(F(0.6, 0.8, 0.05), F(0.45, 0.9, 0.0), F(0.35, 0.95, -0.05)),
               **lhand(Lf(-0.3, 0.6, -0.7), Lf(-0.3, 0.5, -0.8)), **LUNGE, spine=E(15, 0, -20), spine2=E(8, 0, -25),
               head=E(-15, 0, 15))
    return [(0.0, g), (0.15, draw), (0.38, draw), (0.5, cut), (0.85, pose(cut, spine2=E(8, 0, -28))), (1.0, cut),
            (1.2, pose(cut, spine2=E(6, 0, -20)))]


def gs_power_up_keys():
    g = relaxed()
    clench = pose(g, **rhand(F(0.3, 0.6, -0.75), F(0.5, 0.2, -0.85), F(0.4, 0.5, -0.7), (95, 60, 0)),
                  **lhand(Lf(0.3, 0.6, -0.75), Lf(0.5, 0.2, -0.85), None, (95, 60, 0)), **both_legs(-5, 45, 30, 50),
                  hips_off=drop(45), spine=E(25, 0, 0), spine1=E(10, 0, 0), head=E(-5, 0, 0))
    burst = pose(clench, **rhand(F(0.1, 0.85, 0.5), F(0.0, 0.8, 0.6), F(0.0, 0.4, 0.9), (95, 60, 0)),
                 **lhand(Lf(0.1, 0.85, 0.5), Lf(0.0, 0.8, 0.6), None, (10, 5, 0)), **both_legs(-12, 20, 18, 25),
                 hips_off=drop(20) + E(0, 0, 0.02), spine=E(-12, 0, 0), spine1=E(-8, 0, 0), head=E(-25, 0, 0))
    keys = [(0.0, g), (0.6, pose(g, spine=E(6, 0, 0))), (1.2, clench), (1.5, pose(clench, spine=E(28, 0, 0))), (1.9, burst)]
    for i in range(5):
        keys.append((2.1 + i * 0.16, pose(burst, spine1=E(-8 + (1.5 if i % 2 else -1.5), 0, 0))))
    keys += [(2.9, burst), (3.2, pose(burst, spine=E(-6, 0, 0)))]
    return keys


def jump_attack_keys():
    g = guard()
    crouch = pose(g, **TWO_MID, **both_legs(45, 85, 45, 85), hips_off=drop(85), spine=E(25, 0, 0))
    leap = pose(g, **TWO_HIGH, **both_legs(60, 100, 40, 90, -20, -20), hips_off=E(0, 0, 0.45), spine=E(-10, 0, 0))
    slam = pose(g, **TWO_LOW, **both_legs(-10, 60, 70, 100), hips_off=drop(90), spine=E(35, 0, 0), spine1=E(15, 0, 0),
                head=E(-30, 0, 0))
    return [(0.0, g), (0.25, crouch), (0.55, leap), (0.78, pose(leap, hips_off=E(0, 0, 0.35))), (0.98, slam),
            (1.3, pose(slam, spine=E(30, 0, 0))), (1.5, pose(slam, spine=E(25, 0, 0))), (1.75, g)]


def combo11_keys():
    """Nova's finisher (window from 0.62): cut in, cut out, a spinning cut, an overhead slam."""
    g = guard()
    k = [(0.0, g), (0.45, pose(g, **IN_WIND, spine2=E(0, 0, -30))), (0.62, pose(g, **IN_WIND, spine2=E(0, 0, -32), **WIDE)),
         (0.78, pose(g, **IN_MID, **LUNGE)), (0.92, pose(g, **IN_END, **LUNGE, spine2=E(10, 0, 25))),
         (1.02, pose(g, **OUT_WIND, **WIDE, spine2=E(2, 0, 30))), (1.16, pose(g, **OUT_MID, **LUNGE)),
         (1.3, pose(g, **OUT_END, **LUNGE, spine2=E(8, 0, -30)))]
    out = merge(rhand(F(0.2, 1.0, 0.1), F(0.1, 1.0, 0.0), F(0.2, 1.0, -0.05)), lhand(Lf(-0.2, 0.9, -0.1), Lf(-0.2, 0.9, -0.2)))
    for i, t in enumerate((1.45, 1.6, 1.75)):
        k.append((t, pose(g, **out, **WIDE, hips_rot=E(0, 0, -120 * (i + 1)))))
    k += [(1.92, pose(g, **TWO_HIGH, **WIDE, hips_rot=E(0, 0, -360), spine=E(-8, 0, 0))),
          (2.12, pose(g, **TWO_LOW, **LUNGE, hips_rot=E(0, 0, -360), spine=E(25, 0, 0), head=E(-20, 0, 0))),
          (2.25, pose(g, **TWO_LOW, **LUNGE, hips_rot=E(0, 0, -360), spine=E(28, 0, 0), head=E(-20, 0, 0))),
          (2.5, pose(g, **TWO_LOW, **LUNGE, hips_rot=E(0, 0, -360), spine=E(24, 0, 0)))]
    return k


def combo8_keys():
    """Kid's finisher (window from 0): four quick alternating cuts, then a hopping rising cut."""
    g = guard()
    k = [(0.0, g)]
    t = 0.08
    for i in range(4):
        if i % 2 == 0:
            k += [(t, pose(g, **IN_WIND, **WIDE, spine2=E(0, 0, -25))), (t + 0.13, pose(g, **IN_END, **LUNGE, spine2=E(10, 0, 25)))]
        else:
            k += [(t, pose(g, **OUT_WIND, **WIDE, spine2=E(0, 0, 25))), (t + 0.13, pose(g, **OUT_END, **LUNGE, spine2=E(8, 0, -25)))]
        t += 0.27
    low = pose(g, **rhand(F(0.5, 0.3, -0.8), F(0.6, 0.0, -0.8), F(0.2, 0.2, -1.0)), **both_legs(40, 80, 40, 80),
               hips_off=drop(80), spine=E(25, 0, 0))
    up = pose(g, **rhand(F(0.3, 0.3, 1.0), F(0.2, 0.1, 1.0), F(0.1, 0.1, 1.0)), **both_legs(30, 60, -5, 5, -10, -40),
              hips_off=E(0, 0, 0.3), spine=E(-12, 0, 0), head=E(-20, 0, 0))
    k += [(1.25, low), (1.55, up), (1.8, pose(up, hips_off=E(0, 0, 0.2))), (1.95, pose(g, hips_off=drop(50))), (2.2, g)]
    return k


def combo6_keys():
    """Ryker's finisher (window from 0.05): a two-handed cleave, a turning sweep and a slam."""
    g = guard()
    high_right = pose(g, **merge(IN_WIND, lhand(Lf(0.4, -0.3, 0.5), Lf(-0.2, -0.8, 0.5), Lf(-0.55, -0.35, 0.75), (80, 40, 0))),
                      **WIDE, spine2=E(-4, 0, -35), spine=E(-4, 0, -15))
    cleave = pose(g, **TWO_LOW, **LUNGE, spine=E(28, 0, 20), spine2=E(10, 0, 25))
    sweep = merge(rhand(F(0.2, 1.0, 0.0), F(0.1, 1.0, -0.1), F(0.2, 1.0, -0.1)),
                  lhand(Lf(0.6, -0.6, -0.1), Lf(0.2, -0.9, -0.1), Lf(-0.2, -1.0, -0.1), (80, 40, 0)))
    return [(0.0, g), (0.05, g), (0.35, high_right), (0.45, high_right), (0.68, cleave), (0.82, pose(cleave, spine=E(30, 0, 22))),
            (1.0, pose(g, **sweep, **WIDE, hips_rot=E(0, 0, -150))), (1.15, pose(g, **TWO_HIGH, **WIDE, hips_rot=E(0, 0, -300))),
            (1.35, pose(g, **TWO_LOW, **LUNGE, hips_rot=E(0, 0, -360), spine=E(35, 0, 0), head=E(-25, 0, 0))),
            (1.45, pose(g, **TWO_LOW, **LUNGE, hips_rot=E(0, 0, -360), spine=E(36, 0, 0), head=E(-25, 0, 0))),
            (1.7, pose(g, **TWO_LOW, **LUNGE, hips_rot=E(0, 0, -360), spine=E(30, 0, 0)))]


def from_keys(keys, loop=False):
    return keyed(keys, loop)


def sheet(*times):
    return list(times)


CLIPS = [
    # The whole clips, in the game's table order.
    dict(file=ANIM + "idle.fbx", length=2.4, fn=idle, loop=True, sheet=sheet(0, 0.6, 1.2, 1.8)),
    dict(file=ANIM + "walk.fbx", length=1.1, loop=True, sheet=sheet(0, 0.275, 0.55, 0.825),
         fn=gait(1.1, 26, 45, 6, 0.018, 6, 22, 20)),
    dict(file=ANIM + "running_new.fbx", length=22 / 30.0, loop=True, sheet=sheet(0, 0.18, 0.36, 0.54),
         fn=gait(22 / 30.0, 42, 95, 18, 0.035, 24, 55, 80, run=True, arms=run_arms)),
    dict(file=ANIM + "idle_to_sprint.fbx", length=0.55, fn=from_keys(run_start_keys()), sheet=sheet(0, 0.18, 0.4, 0.55)),
    dict(file=ANIM + "running_jump.fbx", length=1.0, fn=from_keys(running_jump_keys()), sheet=sheet(0, 0.25, 0.55, 0.85)),
    dict(file=ANIM + "crouch_walk.fbx", length=1.3, fn=crouch_walk, loop=True, sheet=sheet(0, 0.325, 0.65, 0.975)),
    dict(file=ANIM + "dodge.fbx", length=0.7, fn=from_keys(dodge_keys()), sheet=sheet(0, 0.12, 0.3, 0.5)),
    dict(file=ANIM + "sword_slash_in.fbx", length=2.1, fn=from_keys(slash_in_keys()), sheet=sheet(0.5, 1.02, 1.22, 1.42)),
    dict(file=ANIM + "sword_slash_out.fbx", length=1.7, fn=from_keys(slash_out_keys()), sheet=sheet(0.35, 0.62, 0.84, 1.04)),
    dict(file=ANIM + "great_sword_slash.fbx", length=2.7, fn=from_keys(great_slash_keys()), sheet=sheet(0.6, 1.35, 1.72, 1.92)),
    dict(file=ANIM + "heavy_weapon_swing.fbx", length=1.3, fn=from_keys(heavy_keys()), sheet=sheet(0, 0.25, 0.45, 0.62)),
    dict(file=ANIM + "block.fbx", length=1.0, fn=from_keys(block_keys()), sheet=sheet(0, 0.12, 0.25, 1.0)),
    dict(file=ANIM + "dying.fbx", length=2.6, fn=from_keys(dying_keys()), sheet=sheet(0.5, 1.05, 1.5, 2.6)),
    dict(file=ANIM + "jump_up.fbx", length=0.7, fn=from_keys(jump_up_keys()), sheet=sheet(0, 0.14, 0.3, 0.55)),
    dict(file=ANIM + "jump_down.fbx", length=1.4, fn=from_keys(jump_down_keys()), sheet=sheet(0, 0.62, 0.87, 1.12)),
    dict(file=ANIM + "land.fbx", length=0.6, fn=from_keys(land_keys()), sheet=sheet(0, 0.1, 0.3, 0.6)),
    # Sources of the cut segments.
    dict(file=ANIM + "knockout_loser.fbx", length=20.2, fn=from_keys(knockout_keys()),
         sheet=sheet(5.0, 10.3, 11.0, 11.55, 14.0, 17.9, 18.9, 19.85)),
    dict(file=ANIM + "floating.fbx", length=3.8, fn=float_air, sheet=sheet(0, 0.9, 1.8, 2.7)),
    dict(file=ANIM + "great_sword_jump_attack.fbx", length=1.75, fn=from_keys(jump_attack_keys()),
         sheet=sheet(0.25, 0.55, 0.98, 1.3)),
    dict(file=ANIM + "gs_slash.fbx", length=1.2, fn=from_keys(gs_slash_keys()), sheet=sheet(0.12, 0.3, 0.44, 0.78, 0.96)),
    dict(file=ANIM + "gs_high_spin.fbx", length=1.5, fn=from_keys(gs_high_spin_keys()), sheet=sheet(0.15, 0.35, 0.6, 0.85, 1.1)),
    dict(file=ANIM + "gs_iai.fbx", length=1.2, fn=from_keys(gs_iai_keys()), sheet=sheet(0.15, 0.38, 0.5, 0.85)),
    dict(file=ANIM + "gs_power_up.fbx", length=3.2, fn=from_keys(gs_power_up_keys()), sheet=sheet(0.6, 1.2, 1.9, 2.5)),
    dict(file=ANIM + "climbing_up_wall.fbx", length=2.0, fn=climb_loop, loop=True, sheet=sheet(0, 0.5, 1.0, 1.5), yaw=140),
    dict(file=ANIM + "climbing_to_top.fbx", length=4.3, fn=from_keys(climb_top_keys()), sheet=sheet(0, 1.4, 2.2, 3.0, 3.7),
         yaw=120),
    dict(file=ANIM + "diagonal_wall_run.fbx", length=1.1, fn=from_keys(wall_kick_keys()), sheet=sheet(0, 0.2, 0.45, 0.8)),
    # The three finisher sources.
    dict(file=SWORD + "combo11.fbx", length=2.5, fn=from_keys(combo11_keys()), sheet=sheet(0.62, 0.92, 1.3, 1.6, 1.92, 2.12)),
    dict(file=SWORD + "combo8_stage2.fbx", length=2.2, fn=from_keys(combo8_keys()), sheet=sheet(0.08, 0.21, 0.35, 1.25, 1.55)),
    dict(file=SWORD + "combo6_stage4.fbx", length=1.7, fn=from_keys(combo6_keys()), sheet=sheet(0.35, 0.68, 1.0, 1.15, 1.35)),
]
