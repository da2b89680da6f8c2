#include "platform/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_internal.h"

namespace platform {

// ---------------------------------------------------------------- helpers

btTransform to_bt(const Transform3D& rigid) {
    const glm::mat3& b = rigid.basis;
    btMatrix3x3 m(b[0][0], b[1][0], b[2][0], b[0][1], b[1][1], b[2][1], b[0][2], b[1][2], b[2][2]);
    return btTransform(m, to_bt(rigid.origin));
}

Transform3D rigid_part(const Transform3D& t, glm::vec3* scale) {
    glm::vec3 s(glm::length(t.basis[0]), glm::length(t.basis[1]), glm::length(t.basis[2]));
    Transform3D r;
    r.origin = t.origin;
    r.basis = glm::mat3(1.0f);
    if (s.x > 1e-8f && s.y > 1e-8f && s.z > 1e-8f) r.basis = orthonormalized(t.basis);
    if (glm::determinant(t.basis) < 0.0f) {
        // A mirrored basis: keep a proper rotation and carry the flip in the scale of one axis.
        r.basis[0] = -r.basis[0];
        s.x = -s.x;
    }
    if (scale) *scale = glm::abs(s);
    return r;
}

bool QueryFilter::accepts(const btCollisionObject* o) const {
    const CollisionObject3D* n = node_of(o);
    if (!n || n == self) return false;
    if ((n->collision_layer() & mask) == 0) return false;
    if (n->is_area() ? !areas : !bodies) return false;
    if (exclude && std::find(exclude->begin(), exclude->end(), n) != exclude->end()) return false;
    return true;
}

namespace {

// A capsule's two end-sphere centres (a sphere's centre twice) and its radius, placed at `at`; false
// for any other shape.
bool round_shape_ends(const btConvexShape* shape, const btTransform& at, btVector3 (&ends)[2], btScalar& radius) {
    if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto* c = static_cast<const btCapsuleShape*>(shape);
        btVector3 axis(0, 0, 0);
        axis[c->getUpAxis()] = c->getHalfHeight();
        ends[0] = at * axis;
        ends[1] = at * -axis;
        radius = c->getRadius();
        return true;
    }
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        ends[0] = ends[1] = at.getOrigin();
        radius = static_cast<const btSphereShape*>(shape)->getRadius();
        return true;
    }
    return false;
}

}  // namespace

namespace {

// A capsule's or sphere's end-sphere centres in the frame of a box object, with the box's half
// extents: what the box tests below share.
struct RoundInBox {
    btVector3 a, b;
    btScalar radius = 0.0f;
    btVector3 half;
    bool point = false;  // a sphere: both ends the same
};

bool round_in_box(const btCollisionObject* o, const btConvexShape* shape, const btTransform& at, RoundInBox& out) {
    const btCollisionShape* other = o->getCollisionShape();
    if (!other || other->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    btVector3 ends[2];
    if (!round_shape_ends(shape, at, ends, out.radius)) return false;
    out.half = static_cast<const btBoxShape*>(other)->getHalfExtentsWithMargin();
    const btTransform inv = o->getWorldTransform().inverse();
    out.a = inv * ends[0];
    out.b = inv * ends[1];
    out.point = ends[0] == ends[1];
    return true;
}

// apart_from_box with the shape placed in the box's frame and `m` the motion in that frame.
bool apart_in_box(const RoundInBox& f, const btVector3& m, btScalar gap) {
    const btVector3 &a = f.a, &b = f.b, &half = f.half;
    // The swept shape lies within the hull of its two end spheres at the start and at the end.
    const btScalar reach = f.radius + std::max(gap, btScalar(0)) + btScalar(1e-4);
    for (int i = 0; i < 3; ++i) {
        const btScalar lo = std::min({a[i], b[i], a[i] + m[i], b[i] + m[i]}) - reach;
        const btScalar hi = std::max({a[i], b[i], a[i] + m[i], b[i] + m[i]}) + reach;
        if (hi < -half[i] || lo > half[i]) return true;
    }
    return false;
}

}  // namespace

bool apart_from_box(const btCollisionObject* o, const btConvexShape* shape, const btTransform& at,
                    const btVector3& motion, btScalar gap) {
    RoundInBox f;
    if (!round_in_box(o, shape, at, f)) return false;
    return apart_in_box(f, o->getWorldTransform().getBasis().transpose() * motion, gap);
}

namespace {

// The contact of a capsule or sphere outside one face of a box, nearest to it at a single point that
// lies over the face (a body standing on a block): found directly, as the general test would find
// it. False when it is not that case (then the general test runs).
bool face_contact(const btCollisionObject* o, const RoundInBox& f, float threshold, std::vector<NativeContact>& out) {
    const btVector3 &a = f.a, &b = f.b, &half = f.half;
    const btScalar radius = f.radius;
    const bool point = f.point;
    const btTransform& box = o->getWorldTransform();
    for (int i = 0; i < 3; ++i) {
        for (const btScalar side : {btScalar(1), btScalar(-1)}) {
            const btScalar ha = side * a[i] - half[i], hb = side * b[i] - half[i];
            if (ha <= 0.0f || hb <= 0.0f) continue;  // not wholly outside this face
            // One end nearest, clearly: a segment lying along the face has no single nearest point.
            if (!point && std::abs(ha - hb) < 1e-4f) return false;
            const btVector3& near_end = ha < hb ? a : b;
            const btScalar height = std::min(ha, hb);
            const int j = (i + 1) % 3, k = (i + 2) % 3;
            if (std::abs(near_end[j]) > half[j] || std::abs(near_end[k]) > half[k]) return false;  // off the face
            const btScalar distance = height - radius;
            if (distance >= threshold) return true;  // nothing near enough
            if (distance <= 0.0f) return false;       // overlapping: the general test finds the depth
            btVector3 on_face = near_end;
            on_face[i] = side * half[i];
            btVector3 n(0, 0, 0);
            n[i] = side;
            NativeContact c;
            c.other = o;
            c.point = to_glm(box * on_face);
            c.normal = to_glm(box.getBasis() * n);
            c.distance = distance;
            out.push_back(c);
            return true;
        }
    }
    return false;
}

const btConvexShape* convex_child(const btCollisionObject* o, int child, btTransform& world) {
    const btCollisionShape* s = o->getCollisionShape();
    world = o->getWorldTransform();
    if (s->isCompound()) {
        auto* c = static_cast<const btCompoundShape*>(s);
        if (child < 0 || child >= c->getNumChildShapes()) return nullptr;
        world = world * c->getChildTransform(child);
        s = c->getChildShape(child);
    }
    return s->isConvex() ? static_cast<const btConvexShape*>(s) : nullptr;
}

bool point_inside(const btConvexShape* shape, const btTransform& world, const btVector3& p) {
    btVector3 lo, hi;
    shape->getAabb(world, lo, hi);
    if (p.x() < lo.x() || p.y() < lo.y() || p.z() < lo.z() || p.x() > hi.x() || p.y() > hi.y() || p.z() > hi.z())
        return false;
    btGjkEpaSolver2::sResults res;
    return btGjkEpaSolver2::SignedDistance(p, 0.0f, shape, world, res) < 0.0f;
}

// The nearest hit of a ray against one leaf shape, through the library's general ray test.
struct LeafRayCallback : btCollisionWorld::RayResultCallback {
    btVector3 normal{0, 1, 0};
    const btTransform* leaf_world = nullptr;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normal_in_world ? r.m_hitNormalLocal : leaf_world->getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// The first hit along a ray. Boxes (nearly every block of a level) are met by a slab test; other
// shapes go through the library. Shapes that contain the ray's start are skipped when asked.
struct RayCast : btBroadphaseRayCallback {
    QueryFilter filter;
    btVector3 from, to;
    bool skip_inside = true;
    btScalar best = 1.0f;
    const btCollisionObject* hit_object = nullptr;
    btVector3 hit_normal{0, 1, 0};
    int hit_part = 0;

    RayCast(const btVector3& a, const btVector3& b) : from(a), to(b) {
        btVector3 dir = b - a;
        const btScalar len = dir.length();
        dir /= len;
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = len;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

    void object(const btCollisionObject* o) {
        if (!filter.accepts(o)) return;
        const btCollisionShape* s = o->getCollisionShape();
        if (s->isCompound()) {
            auto* c = static_cast<const btCompoundShape*>(s);
            for (int i = 0; i < c->getNumChildShapes(); ++i)
                leaf(o, c->getChildShape(i), o->getWorldTransform() * c->getChildTransform(i), i);
        } else {
            leaf(o, s, o->getWorldTransform(), 0);
        }
    }

    void take(const btCollisionObject* o, int part, btScalar fraction, btVector3 n) {
        if (fraction >= best && hit_object) return;
        // A ray meets a surface from its front; triangle soups report their back faces too.
        if (n.dot(to - from) > 0.0f) n = -n;
        best = fraction;
        hit_object = o;
        hit_part = part;
        hit_normal = n.fuzzyZero() ? btVector3(0, 1, 0) : n.normalized();
    }

    void leaf(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& world, int part) {
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            box(o, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), world, part);
            return;
        }
        if (skip_inside && shape->isConvex() && point_inside(static_cast<const btConvexShape*>(shape), world, from))
            return;
        LeafRayCallback cb;
        cb.m_closestHitFraction = best;
        cb.leaf_world = &world;
        btTransform a(btMatrix3x3::getIdentity(), from), b(btMatrix3x3::getIdentity(), to);
        btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(o), const_cast<btCollisionShape*>(shape),
                                        world, cb);
        if (cb.m_collisionObject) take(o, part, cb.m_closestHitFraction, cb.normal);
    }

    void box(const btCollisionObject* o, const btVector3& half, const btTransform& world, int part) {
        const btTransform inv = world.inverse();
        const btVector3 p = inv * from;
        const btVector3 d = inv.getBasis() * (to - from);
        btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(d[i]) < 1e-12f) {
                if (p[i] < -half[i] || p[i] > half[i]) return;
                continue;
            }
            btScalar t0 = (-half[i] - p[i]) / d[i], t1 = (half[i] - p[i]) / d[i];
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                axis = i;
            }
            leave = std::min(leave, t1);
            if (enter > leave) return;
        }
        if (leave < 0.0f || enter > 1.0f) return;
        if (enter < 0.0f) {
            // The ray starts inside the box.
            if (skip_inside) return;
            take(o, part, 0.0f, -(to - from));
            return;
        }
        btVector3 n(0, 0, 0);
        n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
        take(o, part, enter, world.getBasis() * n);
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    const btCollisionObject* hit_object = nullptr;
    btVector3 hit_normal{0, 1, 0};
    btVector3 hit_point{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit_object = r.m_hitCollisionObject;
        hit_normal = n.fuzzyZero() ? btVector3(0, 1, 0) : n.normalized();
        hit_point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

// Collects contact points without a persistent manifold.
struct ContactCollector : btManifoldResult {
    const btCollisionObject* self;
    const btCollisionObject* other;
    std::vector<NativeContact>* out;
    float threshold;
    ContactCollector(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, std::vector<NativeContact>* o,
                     float t)
        : btManifoldResult(a, b), self(a->getCollisionObject()), other(b->getCollisionObject()), out(o), threshold(t) {
        m_closestPointDistanceThreshold = t;
        m_manifoldPtr = nullptr;
    }
    void addContactPoint(const btVector3& normal_on_b, const btVector3& point_in_world, btScalar depth) override {
        if (depth >= threshold) return;
        // The library may hand the pair over swapped; then "B" is the tested shape.
        const bool swapped = m_manifoldPtr ? m_manifoldPtr->getBody0() != self : m_body0Wrap->getCollisionObject() != self;
        NativeContact c;
        c.other = other;
        c.distance = depth;
        if (!swapped) {
            c.normal = to_glm(normal_on_b);
            c.point = to_glm(point_in_world);
        } else {
            c.normal = -to_glm(normal_on_b);
            c.point = to_glm(point_in_world + normal_on_b * depth);
        }
        out->push_back(c);
    }
};

struct ContactQuery : btBroadphaseAabbCallback {
    PhysicsWorld::Impl* impl;
    const btCollisionObjectWrapper* self_wrap;
    const QueryFilter* filter;
    float threshold;
    std::vector<NativeContact>* out;

    bool process(const btBroadphaseProxy* proxy) override {
        object(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

    void object(btCollisionObject* o) {
        if (o == self_wrap->getCollisionObject() || !filter->accepts(o)) return;
        // A block farther than the threshold along one of its axes has no contact to give.
        const btCollisionShape* tested = self_wrap->getCollisionShape();
        RoundInBox f;
        if (tested->isConvex() &&
            round_in_box(o, static_cast<const btConvexShape*>(tested), self_wrap->getWorldTransform(), f)) {
            if (apart_in_box(f, btVector3(0, 0, 0), threshold)) return;
            if (face_contact(o, f, threshold, *out)) return;
        }
        if (tested->isConvex() && capsule_box_contact(o, static_cast<const btConvexShape*>(tested),
                                                      self_wrap->getWorldTransform(), threshold, *out))
            return;
        btCollisionObjectWrapper other_wrap(nullptr, o->getCollisionShape(), o, o->getWorldTransform(), -1, -1);
        btCollisionAlgorithm* algo =
            impl->dispatcher.findAlgorithm(self_wrap, &other_wrap, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        if (algo) {
            ContactCollector result(self_wrap, &other_wrap, out, threshold);
            algo->processCollision(self_wrap, &other_wrap, impl->dispatch_info, &result);
            algo->~btCollisionAlgorithm();
            impl->dispatcher.freeCollisionAlgorithm(algo);
        }
    }
};

// Finds the first accepted object (in registration order) with a convex shape around `p`.
struct PointQuery : btBroadphaseAabbCallback {
    const QueryFilter* filter;
    btVector3 p;
    const btCollisionObject* found = nullptr;
    int part = 0;
    uint64_t serial = UINT64_MAX;
    bool process(const btBroadphaseProxy* proxy) override {
        object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

    void object(const btCollisionObject* o) {
        if (!filter->accepts(o)) return;
        const CollisionObject3D* n = node_of(o);
        const uint64_t order = static_cast<NativeObject*>(n->_native)->serial;
        if (order > serial) return;
        const btCollisionShape* s = o->getCollisionShape();
        const int children = s->isCompound() ? static_cast<const btCompoundShape*>(s)->getNumChildShapes() : 1;
        for (int i = 0; i < children; ++i) {
            btTransform w;
            const btConvexShape* cs = convex_child(o, s->isCompound() ? i : 0, w);
            if (cs && point_inside(cs, w, p)) {
                found = o;
                part = i;
                serial = order;
                break;
            }
        }
    }
};

// Every indexed object whose box meets the box from `lo` to `hi` (touching counts), the tree's
// first and then the loose ones.
template <class Visit>
void walk_box(ObjectIndex& index, const btVector3& lo, const btVector3& hi, Visit&& visit) {
#if defined(__SSE2__)
    // x, y and z at once (the fourth lane is left out of the answer).
    const __m128 box_lo = _mm_loadu_ps(&lo[0]), box_hi = _mm_loadu_ps(&hi[0]);
    const auto apart = [&](const btVector3& a, const btVector3& b) {
        const __m128 beyond = _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(&a[0]), box_hi), _mm_cmplt_ps(_mm_loadu_ps(&b[0]), box_lo));
        return (_mm_movemask_ps(beyond) & 7) != 0;
    };
#else
    const auto apart = [&](const btVector3& a, const btVector3& b) {
        return a.x() > hi.x() || b.x() < lo.x() || a.y() > hi.y() || b.y() < lo.y() || a.z() > hi.z() ||
               b.z() < lo.z();
    };
#endif
    const size_t count = index.nodes.size();
    for (size_t i = 0; i < count;) {
        const ObjectIndex::Node& node = index.nodes[i];
        if (apart(node.bounds[0], node.bounds[1])) {
            i = static_cast<size_t>(node.skip);
            continue;
        }
        if (node.leaf >= 0)
            if (NativeObject* o = index.leaves[static_cast<size_t>(node.leaf)]) visit(*o);
        ++i;
    }
    for (NativeObject* o : index.loose) {
        if (!o->bounds_current) ObjectIndex::update_bounds(*o);
        if (!apart(o->lo, o->hi)) visit(*o);
    }
}

// Walks the object index along a ray, nearer branches first, passing over any branch that begins
// beyond the best hit so far; then the loose objects. Ties at the best hit are still visited, and
// the first one met is kept.
void walk_ray(ObjectIndex& index, RayCast& ray) {
    // (A node's place as a pointer, not a 4-byte index: an entry read back as soon as it was
    // written is then read field by field, as it was written.)
    struct Entry {
        const ObjectIndex::Node* node;
        btScalar enter;
    };
    static thread_local std::vector<Entry> stack;
    const btScalar length = ray.m_lambda_max;
    // A little past the best hit, so that a branch starting right at it (a block beside the one
    // hit, sharing its face) is still looked at.
    const auto limit = [&] { return (ray.hit_object ? ray.best * length : length) * 1.000001f + 1e-6f; };
    const auto enters = [&](const btVector3 (&bounds)[2], btScalar& t) {
        return ray_enters(ray.from, ray.m_rayDirectionInverse, bounds[0], bounds[1], limit(), t);
    };
    const std::vector<ObjectIndex::Node>& nodes = index.nodes;
    btScalar t = 0.0f;
    if (!nodes.empty() && enters(nodes[0].bounds, t)) {
        stack.clear();
        stack.push_back({nodes.data(), t});
        while (!stack.empty()) {
            const Entry e = stack.back();
            stack.pop_back();
            if (e.enter > limit()) continue;
            const ObjectIndex::Node& node = *e.node;
            if (node.second < 0) {
                if (const NativeObject* o = index.leaves[static_cast<size_t>(node.leaf)]) ray.object(&o->bt);
                continue;
            }
            const ObjectIndex::Node* c0 = e.node + 1;
            const ObjectIndex::Node* c1 = nodes.data() + node.second;
            btScalar t0 = 0.0f, t1 = 0.0f;
            const bool in0 = enters(c0->bounds, t0);
            const bool in1 = enters(c1->bounds, t1);
            // The nearer child goes on top of the stack.
            if (in0 && in1) {
                const bool first_nearer = t0 <= t1;
                stack.push_back(first_nearer ? Entry{c1, t1} : Entry{c0, t0});
                stack.push_back(first_nearer ? Entry{c0, t0} : Entry{c1, t1});
            } else if (in0) {
                stack.push_back({c0, t0});
            } else if (in1) {
                stack.push_back({c1, t1});
            }
        }
    }
    for (NativeObject* o : index.loose) {
        if (!o->bounds_current) ObjectIndex::update_bounds(*o);
        const btVector3 bounds[2] = {o->lo, o->hi};
        if (enters(bounds, t)) ray.object(&o->bt);
    }
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool ray_length_ok(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = b - a;
    return std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) && glm::dot(d, d) > 1e-12f;
}

}  // namespace

// ---------------------------------------------------------------- objects

void PhysicsWorld::Impl::contacts(const btCollisionShape* shape, const btTransform& xf, float threshold,
                                  const QueryFilter& filter, std::vector<NativeContact>& out) {
    index.refresh();
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(shape));
    probe.setWorldTransform(xf);
    btCollisionObjectWrapper wrap(nullptr, shape, &probe, xf, -1, -1);
    ContactQuery q;
    q.impl = this;
    q.self_wrap = &wrap;
    q.filter = &filter;
    q.threshold = threshold;
    q.out = &out;
    btVector3 lo, hi;
    shape->getAabb(xf, lo, hi);
    const btVector3 grow(threshold + 0.01f, threshold + 0.01f, threshold + 0.01f);
    walk_box(index, lo - grow, hi + grow, [&](NativeObject& o) { q.object(&o.bt); });
}

void PhysicsWorld::Impl::sweep(const btConvexShape* shape, const btTransform& from, const btTransform& to,
                               btCollisionWorld::ConvexResultCallback& cb) {
    index.refresh();
    // The swept shape's extent about its centre, and the ray its centre follows, as the library's
    // sweep sets them up. (The extent only passes over objects the shape cannot reach: a sweep
    // that does not turn, as a body's moves do not, has no turn to widen it by.)
    btVector3 extent_lo, extent_hi;
    if (from.getBasis() == to.getBasis()) {
        shape->getAabb(btTransform(from.getBasis(), btVector3(0, 0, 0)), extent_lo, extent_hi);
    } else {
        btVector3 linear, angular;
        btTransformUtil::calculateVelocity(from, to, 1.0f, linear, angular);
        btTransform turned;
        turned.setIdentity();
        turned.setRotation(from.getRotation());
        shape->calculateTemporalAabb(turned, btVector3(0, 0, 0), angular, 1.0f, extent_lo, extent_hi);
    }
    const btVector3 ray_from = from.getOrigin();
    const btVector3 motion = to.getOrigin() - ray_from;
    const btVector3 dir = motion.fuzzyZero() ? btVector3(0, 0, 0) : motion.normalized();
    btVector3 inverse;
    for (int i = 0; i < 3; ++i) inverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
    const btScalar length = dir.dot(motion);
    // A hit at fraction f has the shape's centre within its extent of the object's box at f; a
    // branch the centre enters farther along than that, and this slack, holds no nearer hit.
    constexpr btScalar SLACK = 0.05f;
    const auto reaches = [&](const btVector3& lo, const btVector3& hi) {
        btScalar enter = 1.0f;
        return ray_enters(ray_from, inverse, lo, hi, length, enter, &extent_lo, &extent_hi) &&
               enter <= cb.m_closestHitFraction * length + SLACK;
    };
    // False once nothing can come before the hit found (one at the start).
    const auto meet = [&](NativeObject& obj) {
        if (cb.m_closestHitFraction == btScalar(0.0)) return false;
        btCollisionObject* o = &obj.bt;
        if (cb.needsCollision(&obj.proxy))
            btCollisionWorld::objectQuerySingle(shape, from, to, o, o->getCollisionShape(), o->getWorldTransform(), cb,
                                                0.0f);
        return true;
    };
    static thread_local std::vector<int32_t> stack;
    stack.clear();
    if (!index.nodes.empty()) stack.push_back(0);
    while (!stack.empty()) {
        const ObjectIndex::Node& node = index.nodes[static_cast<size_t>(stack.back())];
        const int32_t at = stack.back();
        stack.pop_back();
        if (!reaches(node.bounds[0], node.bounds[1])) continue;
        if (node.second >= 0) {
            // The first child is walked first.
            stack.push_back(node.second);
            stack.push_back(at + 1);
            continue;
        }
        if (NativeObject* obj = index.leaves[static_cast<size_t>(node.leaf)])
            if (!meet(*obj)) return;
    }
    for (NativeObject* obj : index.loose) {
        if (!obj->bounds_current) ObjectIndex::update_bounds(*obj);
        if (reaches(obj->lo, obj->hi) && !meet(*obj)) return;
    }
}

void PhysicsWorld::Impl::rebuild(NativeObject& obj) {
    if (obj.in_world) {
        index.remove(obj);
        obj.in_world = false;
    }
    obj.bt.setCollisionShape(nullptr);
    obj.compound.reset();
    obj.slots.clear();
    ++obj.builds;

    const Transform3D global = obj.node->global_transform();
    obj.body_rigid = rigid_part(global, &obj.body_scale);
    obj.body_basis = global.basis;
    const Transform3D body_inv = obj.body_rigid.affine_inverse();
    for (const auto& s : obj.node->shapes()) {
        if (!s.shape) continue;
        // The slot's full placement, scale included, split again into rigid part and scale.
        glm::vec3 scale;
        const Transform3D placed = rigid_part(global * s.local, &scale);
        NativeSlot slot;
        slot.shape = s.shape;
        slot.scale = scale;
        slot.local = body_inv * placed;
        slot.bt = make_native_shape(*s.shape, scale);
        if (slot.bt) obj.slots.push_back(std::move(slot));
    }
    if (obj.slots.empty()) return;

    btTransform world_xf = to_bt(obj.body_rigid);
    if (obj.slots.size() == 1) {
        obj.bt.setCollisionShape(obj.slots[0].bt.get());
        world_xf = world_xf * to_bt(obj.slots[0].local);
    } else {
        obj.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(obj.slots.size()));
        for (auto& slot : obj.slots) obj.compound->addChildShape(to_bt(slot.local), slot.bt.get());
        obj.bt.setCollisionShape(obj.compound.get());
    }
    obj.bt.setWorldTransform(world_xf);
    obj.bt.setUserPointer(obj.node);
    obj.bt.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    obj.in_world = true;
    index.add(obj);
}

void PhysicsWorld::Impl::sync(NativeObject& obj) {
    const Transform3D& global = obj.node->global_transform();
    if (global.basis == obj.body_basis) {
        // Moved without turning (a body walking): the split of its basis stands as it was.
        obj.body_rigid.origin = global.origin;
    } else {
        glm::vec3 scale;
        const Transform3D rigid = rigid_part(global, &scale);
        if (glm::any(glm::greaterThan(glm::abs(scale - obj.body_scale), glm::vec3(1e-5f)))) {
            rebuild(obj);  // sizes changed: the shapes are rebuilt at the new scale
            return;
        }
        obj.body_rigid = rigid;
        obj.body_basis = global.basis;
    }
    const Transform3D& rigid = obj.body_rigid;
    if (!obj.in_world) return;
    btTransform xf = to_bt(rigid);
    if (obj.slots.size() == 1) xf = xf * to_bt(obj.slots[0].local);
    obj.bt.setWorldTransform(xf);
    index.moved(obj);
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::_add(CollisionObject3D* object) {
    if (!object || object->_native) return;
    auto* obj = new NativeObject();
    obj->node = object;
    obj->serial = impl_->next_serial++;
    obj->proxy.m_clientObject = &obj->bt;
    obj->proxy.m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
    obj->proxy.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    impl_->index.objects.push_back(obj);
    object->_native = obj;
    ++impl_->count;
    impl_->touch(object->collision_layer());
    impl_->rebuild(*obj);
}

void PhysicsWorld::_remove(CollisionObject3D* object) {
    if (!object || !object->_native) return;
    auto* obj = static_cast<NativeObject*>(object->_native);
    if (obj->in_world) impl_->index.remove(*obj);
    auto& objects = impl_->index.objects;
    objects.erase(std::find(objects.begin(), objects.end(), obj));
    object->_native = nullptr;
    --impl_->count;
    impl_->touch(object->collision_layer());
    delete obj;
}

void PhysicsWorld::_update(CollisionObject3D* object) {
    if (!object || !object->_native) return;
    auto* obj = static_cast<NativeObject*>(object->_native);
    impl_->touch(object->collision_layer());
    if (object->_shape_version != 0) {
        object->_shape_version = 0;
        impl_->rebuild(*obj);
    } else {
        impl_->sync(*obj);
    }
}

void PhysicsWorld::_layers_changed(uint32_t layers) { impl_->touch(layers); }

size_t PhysicsWorld::object_count() const { return impl_->count; }

// ---------------------------------------------------------------- queries

std::optional<RayHit> PhysicsWorld::intersect_ray(const RayQuery& query) const {
    if (!ray_length_ok(query.from, query.to)) return std::nullopt;
    RayCast cb(to_bt(query.from), to_bt(query.to));
    cb.filter.mask = query.collision_mask;
    cb.filter.exclude = &query.exclude;
    cb.filter.bodies = query.collide_with_bodies;
    cb.filter.areas = query.collide_with_areas;
    cb.skip_inside = !query.hit_from_inside;
    impl_->index.refresh();
    if (query.hit_from_inside) {
        // The library never reports the shape a ray starts in; asked for, it is the hit, at the start.
        PointQuery pq;
        pq.filter = &cb.filter;
        pq.p = cb.from;
        walk_box(impl_->index, cb.from, cb.from, [&](const NativeObject& o) { pq.object(&o.bt); });
        if (pq.found) {
            RayHit hit;
            hit.position = query.from;
            hit.normal = -glm::normalize(query.to - query.from);
            hit.collider = node_of(pq.found);
            hit.shape_index = pq.part;
            return hit;
        }
    }
    walk_ray(impl_->index, cb);
    if (!cb.hit_object) return std::nullopt;
    RayHit hit;
    hit.fraction = cb.best;
    hit.position = query.from + (query.to - query.from) * hit.fraction;
    hit.normal = to_glm(cb.hit_normal);
    hit.collider = node_of(cb.hit_object);
    hit.shape_index = cb.hit_part;
    hit.distance = glm::length(query.to - query.from) * hit.fraction;
    return hit;
}

std::optional<RayHit> PhysicsWorld::intersect_ray(const glm::vec3& from, const glm::vec3& to, uint32_t mask) const {
    RayQuery q;
    q.from = from;
    q.to = to;
    q.collision_mask = mask;
    return intersect_ray(q);
}

ShapeCastResult PhysicsWorld::cast_sphere(const SphereCastQuery& query) const {
    ShapeCastResult out;
    if (!finite(query.from) || !finite(query.to) || !std::isfinite(query.radius)) return out;
    const float radius = std::max(query.radius, 1e-4f);
    btSphereShape sphere(radius);
    QueryFilter filter;
    filter.mask = query.collision_mask;
    filter.exclude = &query.exclude;
    filter.bodies = query.collide_with_bodies;
    filter.areas = query.collide_with_areas;

    // Already touching at the start: nothing of the way is safe.
    std::vector<NativeContact> start;
    impl_->contacts(&sphere, btTransform(btMatrix3x3::getIdentity(), to_bt(query.from)), 0.0f, filter, start);
    if (!start.empty()) {
        const auto deepest = std::min_element(start.begin(), start.end(),
                                              [](const auto& a, const auto& b) { return a.distance < b.distance; });
        out.hit = true;
        out.safe_fraction = out.unsafe_fraction = 0.0f;
        out.point = deepest->point;
        out.normal = glm::length(deepest->normal) > 0.0f ? glm::normalize(deepest->normal) : glm::vec3(0, 1, 0);
        out.collider = node_of(deepest->other);
        return out;
    }
    if (!ray_length_ok(query.from, query.to)) return out;

    SweepCallback cb;
    cb.filter = filter;
    impl_->sweep(&sphere, btTransform(btMatrix3x3::getIdentity(), to_bt(query.from)),
                 btTransform(btMatrix3x3::getIdentity(), to_bt(query.to)), cb);
    if (!cb.hit_object) return out;
    const float length = glm::length(query.to - query.from);
    out.hit = true;
    out.unsafe_fraction = std::clamp(static_cast<float>(cb.m_closestHitFraction), 0.0f, 1.0f);
    out.safe_fraction = std::max(0.0f, out.unsafe_fraction - std::max(query.margin, 0.0f) / length);
    out.point = to_glm(cb.hit_point);
    out.normal = to_glm(cb.hit_normal);
    if (glm::dot(out.normal, query.to - query.from) > 0.0f) out.normal = -out.normal;
    out.collider = node_of(cb.hit_object);
    return out;
}

std::vector<CollisionObject3D*> PhysicsWorld::intersect_sphere(const SphereOverlapQuery& query) const {
    std::vector<CollisionObject3D*> result;
    if (!finite(query.center) || !std::isfinite(query.radius)) return result;
    btSphereShape sphere(std::max(query.radius, 1e-4f));
    QueryFilter filter;
    filter.mask = query.collision_mask;
    filter.exclude = &query.exclude;
    filter.bodies = query.collide_with_bodies;
    filter.areas = query.collide_with_areas;
    std::vector<NativeContact> found;
    impl_->contacts(&sphere, btTransform(btMatrix3x3::getIdentity(), to_bt(query.center)), 0.0f, filter, found);
    for (const auto& c : found) {
        CollisionObject3D* n = node_of(c.other);
        if (std::find(result.begin(), result.end(), n) == result.end()) result.push_back(n);
    }
    std::sort(result.begin(), result.end(), [](CollisionObject3D* a, CollisionObject3D* b) {
        return static_cast<NativeObject*>(a->_native)->serial < static_cast<NativeObject*>(b->_native)->serial;
    });
    if (result.size() > query.max_results) result.resize(query.max_results);
    return result;
}

}  // namespace platform
