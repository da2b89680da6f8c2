// The nearest points of a capsule and a box, solved in closed form. The library's general convex
// test reaches the same answer by iteration; a character's capsule meets boxes (walls, blocks, ramps
// turned or tilted) in nearly every contact query, so this pair is solved directly.
//
// The library treats both shapes as a core rounded by a margin: the capsule as its axis segment
// rounded by its radius, the box as a box smaller by its margin rounded by that margin. The same
// model is solved here, so edges and corners are rounded as the library rounds them.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_internal.h"

namespace platform {

namespace {

// Squared distance of a point from the box [-e, e] (zero inside).
double outside_sq(const double (&p)[3], const double (&e)[3]) {
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double over = std::abs(p[i]) - e[i];
        if (over > 0.0) sum += over * over;
    }
    return sum;
}

}  // namespace

namespace {

// The least squared distance of the segment p0 + t d (t in 0..1) from the box [-e, e], and the
// stretch [lo, hi] of t where it is reached.
struct Nearest {
    double value = INFINITY, lo = 0.0, hi = 0.0;
};

Nearest nearest_stretch(const double (&p0)[3], const double (&d)[3], const double (&e)[3]) {
    const auto at = [&](double t, double (&p)[3]) {
        for (int i = 0; i < 3; ++i) p[i] = p0[i] + t * d[i];
    };
    // The squared distance along the segment is convex and quadratic between the parameters where
    // the segment crosses a face plane of the box: the least of each piece's minimum is the answer.
    double cuts[8];
    int n = 0;
    cuts[n++] = 0.0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0) continue;
        for (const double side : {-1.0, 1.0}) {
            const double t = (side * e[i] - p0[i]) / d[i];
            if (t > 0.0 && t < 1.0) cuts[n++] = t;
        }
    }
    cuts[n++] = 1.0;
    for (int i = 2; i + 1 < n; ++i)  // at most six cuts: an insertion sort
        for (int j = i; j > 1 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);

    // Where the minimum is reached over a stretch (a segment lying along a face) all of it is kept.
    Nearest best;
    const auto consider = [&](double t0, double t1, double value) {
        const double tie = 1e-10 + 1e-6 * std::min(best.value, value);
        if (value < best.value - tie) {
            best = {value, t0, t1};
        } else if (value <= best.value + tie) {
            best.lo = std::min(best.lo, t0);
            best.hi = std::max(best.hi, t1);
            best.value = std::min(best.value, value);
        }
    };
    for (int k = 0; k + 1 < n; ++k) {
        const double t0 = cuts[k], t1 = cuts[k + 1];
        double mid[3];
        at(0.5 * (t0 + t1), mid);
        double qa = 0.0, qb = 0.0;
        for (int i = 0; i < 3; ++i) {
            if (mid[i] > e[i]) {
                qa += d[i] * d[i];
                qb += (p0[i] - e[i]) * d[i];
            } else if (mid[i] < -e[i]) {
                qa += d[i] * d[i];
                qb += (p0[i] + e[i]) * d[i];
            }
        }
        double p[3];
        if (qa <= 1e-18) {  // the distance does not change along this piece
            at(t0, p);
            consider(t0, t1, outside_sq(p, e));
            continue;
        }
        const double t = std::clamp(-qb / qa, t0, t1);
        at(t, p);
        consider(t, t, outside_sq(p, e));
    }
    return best;
}

}  // namespace

SegmentBoxResult segment_box_closest(const btVector3& a, const btVector3& b, const btVector3& half) {
    const double e[3] = {std::max<double>(half.x(), 0.0), std::max<double>(half.y(), 0.0),
                         std::max<double>(half.z(), 0.0)};
    const double p0[3] = {a.x(), a.y(), a.z()};
    const double d[3] = {double(b.x()) - a.x(), double(b.y()) - a.y(), double(b.z()) - a.z()};
    const auto at = [&](const double (&from)[3], double t, double (&p)[3]) {
        for (int i = 0; i < 3; ++i) p[i] = from[i] + t * d[i];
    };
    // Of a stretch of equally near points the middle is taken: one well-defined point for a body
    // standing beside a wall.
    const Nearest near = nearest_stretch(p0, d, e);
    SegmentBoxResult r;
    double p[3];
    r.segment_t = 0.5 * (near.lo + near.hi);
    at(p0, r.segment_t, p);
    constexpr double TOUCH_SQ = 1e-10;  // (10 um)^2: nearer than this the direction is not reliable
    if (near.value > TOUCH_SQ) {
        double q[3], len = 0.0;
        for (int i = 0; i < 3; ++i) {
            q[i] = std::clamp(p[i], -e[i], e[i]);
            len += (p[i] - q[i]) * (p[i] - q[i]);
        }
        len = std::sqrt(len);
        r.distance = static_cast<btScalar>(len);
        r.normal.setValue(static_cast<btScalar>((p[0] - q[0]) / len), static_cast<btScalar>((p[1] - q[1]) / len),
                          static_cast<btScalar>((p[2] - q[2]) / len));
        r.on_box.setValue(static_cast<btScalar>(q[0]), static_cast<btScalar>(q[1]), static_cast<btScalar>(q[2]));
        return r;
    }

    // The segment meets the box: the least push that frees it, along one of the axes that can
    // separate a segment from a box (the box's own three, and the segment across each of them).
    double axes[6][3];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        axes[count][0] = axes[count][1] = axes[count][2] = 0.0;
        axes[count++][i] = 1.0;
    }
    const double dlen = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int i = 0; i < 3 && dlen > 0.0; ++i) {
        double u[3] = {0.0, 0.0, 0.0};
        u[i] = 1.0;
        const double c[3] = {d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]};
        const double cl = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        if (cl < 1e-6 * dlen) continue;  // the segment runs along this axis: a box axis already covers it
        for (int j = 0; j < 3; ++j) axes[count][j] = c[j] / cl;
        ++count;
    }
    double best_push = INFINITY, nrm[3] = {0.0, 1.0, 0.0};
    for (int k = 0; k < count; ++k) {
        const double* u = axes[k];
        const double reach = e[0] * std::abs(u[0]) + e[1] * std::abs(u[1]) + e[2] * std::abs(u[2]);
        const double sa = p0[0] * u[0] + p0[1] * u[1] + p0[2] * u[2];
        const double sb = sa + d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
        for (const double side : {1.0, -1.0}) {
            // Moving the segment along side x u until its lowest point along it clears the box.
            const double low = std::min(side * sa, side * sb);
            const double push = reach - low;
            if (push < best_push - 1e-9) {
                best_push = push;
                for (int j = 0; j < 3; ++j) nrm[j] = side * u[j];
            }
        }
    }
    best_push = std::max(best_push, 0.0);
    r.distance = static_cast<btScalar>(-best_push);
    r.normal.setValue(static_cast<btScalar>(nrm[0]), static_cast<btScalar>(nrm[1]), static_cast<btScalar>(nrm[2]));
    // Where it comes out: the nearest points of the segment pushed just clear along the normal.
    constexpr double CLEAR = 1e-4;  // m
    double freed[3];
    for (int j = 0; j < 3; ++j) freed[j] = p0[j] + nrm[j] * (best_push + CLEAR);
    const Nearest out = nearest_stretch(freed, d, e);
    r.segment_t = 0.5 * (out.lo + out.hi);
    at(freed, r.segment_t, p);
    r.on_box.setValue(static_cast<btScalar>(std::clamp(p[0], -e[0], e[0])),
                      static_cast<btScalar>(std::clamp(p[1], -e[1], e[1])),
                      static_cast<btScalar>(std::clamp(p[2], -e[2], e[2])));
    return r;
}

namespace {

// The capsule at `at` against the box of `o` in the box's frame, with the two shapes' roundings.
bool capsule_in_box_frame(const btCollisionObject* o, const btConvexShape* shape, const btTransform& at,
                          btVector3& a, btVector3& b, btScalar& rounding) {
    const btCollisionShape* other = o->getCollisionShape();
    if (!other || other->getShapeType() != BOX_SHAPE_PROXYTYPE || shape->getShapeType() != CAPSULE_SHAPE_PROXYTYPE)
        return false;
    const auto* capsule = static_cast<const btCapsuleShape*>(shape);
    btVector3 axis(0, 0, 0);
    axis[capsule->getUpAxis()] = capsule->getHalfHeight();
    const btTransform inv = o->getWorldTransform().inverse();
    a = inv * (at * axis);
    b = inv * (at * -axis);
    rounding = capsule->getMargin() + static_cast<const btBoxShape*>(other)->getMargin();
    return true;
}

}  // namespace

bool capsule_beyond_box(const btCollisionObject* o, const btConvexShape* shape, const btTransform& at,
                        btScalar reach) {
    btVector3 a, b;
    btScalar rounding = 0.0f;
    if (!capsule_in_box_frame(o, shape, at, a, b, rounding)) return false;
    const auto* box = static_cast<const btBoxShape*>(o->getCollisionShape());
    return segment_box_closest(a, b, box->getHalfExtentsWithoutMargin()).distance - rounding > reach;
}

BoxSweep capsule_box_sweep(const btCollisionObject* o, const btConvexShape* shape, const btTransform& at,
                           const btVector3& motion, btScalar& fraction, btVector3& normal, btVector3& point,
                           btScalar reach) {
    btVector3 a, b;
    btScalar rounding = 0.0f;
    if (!capsule_in_box_frame(o, shape, at, a, b, rounding)) return BoxSweep::Unsure;
    const auto* box = static_cast<const btBoxShape*>(o->getCollisionShape());
    const btVector3 half = box->getHalfExtentsWithoutMargin();
    const btTransform& box_xf = o->getWorldTransform();
    const btVector3 m = box_xf.getBasis().transpose() * motion;
    // Advancing by the gap over the speed of approach along the nearest points' direction never
    // passes the first contact: the plane through the box's nearest point across that direction
    // keeps the box on its far side, and the capsule cannot touch it before crossing the plane.
    constexpr btScalar TOUCH = 1e-5f;  // m: this near is touching
    constexpr int MAX_ADVANCES = 32;
    btScalar t = 0.0f;
    SegmentBoxResult near = segment_box_closest(a, b, half);  // where it starts
    if (near.distance - rounding > reach) return BoxSweep::Miss;
    for (int i = 0; i < MAX_ADVANCES; ++i) {
        if (i > 0) {
            const btVector3 shift = m * t;
            near = segment_box_closest(a + shift, b + shift, half);
        }
        const btScalar gap = near.distance - rounding;
        if (gap <= TOUCH) {
            if (i == 0) return BoxSweep::Unsure;  // touching or overlapping at the start: left to the library
            fraction = t;
            normal = box_xf.getBasis() * near.normal;
            point = box_xf * (near.on_box + near.normal * box->getMargin());
            return BoxSweep::Hit;
        }
        const btScalar approach = -near.normal.dot(m);
        if (approach <= 1e-9f) return BoxSweep::Miss;  // moving along or away from the separating plane
        t += gap / approach;
        if (t > 1.0f) return BoxSweep::Miss;
    }
    return BoxSweep::Unsure;  // a long grazing approach: left to the library
}

bool capsule_box_contact(const btCollisionObject* o, const btConvexShape* shape, const btTransform& at,
                         float threshold, std::vector<NativeContact>& out) {
    btVector3 a, b;
    btScalar rounding = 0.0f;
    if (!capsule_in_box_frame(o, shape, at, a, b, rounding)) return false;
    const auto* box = static_cast<const btBoxShape*>(o->getCollisionShape());
    const btTransform& box_xf = o->getWorldTransform();
    const SegmentBoxResult near = segment_box_closest(a, b, box->getHalfExtentsWithoutMargin());
    const btScalar distance = near.distance - rounding;
    if (distance >= threshold) return true;
    NativeContact c;
    c.other = o;
    c.distance = distance;
    c.normal = to_glm(box_xf.getBasis() * near.normal);
    c.point = to_glm(box_xf * (near.on_box + near.normal * box->getMargin()));
    out.push_back(c);
    return true;
}

}  // namespace platform
