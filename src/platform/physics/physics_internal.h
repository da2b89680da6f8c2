#pragma once
// Shared by the physics layer's sources only: the Bullet side of the world and its objects.
#include <btBulletCollisionCommon.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/physics/collision_object.h"
#include "platform/physics/physics_world.h"

namespace platform {

inline btVector3 to_bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btTransform to_bt(const Transform3D& rigid);
// Splits a transform into its rotation-and-origin part and the scale of each axis (no shear assumed).
Transform3D rigid_part(const Transform3D& t, glm::vec3* scale = nullptr);

// One shape of an object as placed in the library's world.
struct NativeSlot {
    ShapePtr shape;
    glm::vec3 scale{1.0f};
    Transform3D local;  // rigid, in the object's rigid frame
    std::unique_ptr<btCollisionShape> bt;
};

struct NativeObject {
    CollisionObject3D* node = nullptr;
    btCollisionObject bt;
    // What the queries' callbacks are handed for this object (its client object is `bt`).
    btBroadphaseProxy proxy;
    std::vector<NativeSlot> slots;
    std::unique_ptr<btCompoundShape> compound;
    Transform3D body_rigid;   // the node's global transform without scale
    glm::vec3 body_scale{1.0f};
    glm::mat3 body_basis{1.0f};  // the node's global basis that body_rigid and body_scale were split from
    bool in_world = false;
    uint64_t serial = 0;
    uint64_t builds = 0;  // how often its shapes were made anew
    // Its place in the world's object index: a leaf of the tree, or on the loose list.
    int32_t leaf = -1;
    bool loose = false;
    bool moves = false;        // it moved after being placed in the tree: it is kept loose
    bool bounds_current = false;  // `lo`/`hi` hold its box as it stands (loose objects only)
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};
};

// The registered objects, for the queries to find the ones near a box, a ray or a sweep. Objects
// that keep still sit in a flat bounding-box tree (one node after the other in the order a walk
// visits them), built whole when a query first needs it; objects added since, or moved out of it,
// wait on a short loose list that every walk looks through after the tree. An object that moves
// once it is in the tree stays loose when the tree is next built (a body walking about); the tree
// is built anew once the objects it has lost or not yet taken are a good share of it.
// A walk visits objects in an order that depends only on what was added, moved and removed, in
// what order: the same world gives the same order, run after run.
struct ObjectIndex {
    struct Node {
        btVector3 bounds[2];  // the box about everything below it
        int32_t skip = 0;     // the node after everything below this one
        int32_t second = -1;  // a branch: its second child (its first comes next); -1 for a leaf
        int32_t leaf = -1;    // a leaf: its slot in `leaves`
    };
    std::vector<Node> nodes;
    std::vector<NativeObject*> leaves;  // null where its object left the tree
    std::vector<NativeObject*> loose;   // in the order they came loose
    std::vector<NativeObject*> objects;  // every registered object, in registration order
    size_t stale = 0;  // leaves left empty and still objects waiting loose
    bool built = false;

    void add(NativeObject& obj);
    void remove(NativeObject& obj);
    void moved(NativeObject& obj);
    // Builds the tree when it is missing or stale enough to be worth building again.
    void refresh();
    // A loose object's box, worked out once after each move.
    static void update_bounds(NativeObject& obj);
    void build();
    int32_t build_range(std::vector<std::pair<btVector3, NativeObject*>>& items, size_t begin, size_t end);
};

// Builds the library shape of `shape` with `scale` applied along its local axes; null for an empty shape.
std::unique_ptr<btCollisionShape> make_native_shape(const Shape3D& shape, const glm::vec3& scale);

inline CollisionObject3D* node_of(const btCollisionObject* o) {
    return o ? static_cast<CollisionObject3D*>(o->getUserPointer()) : nullptr;
}

// Which objects a query or a moving body may meet.
struct QueryFilter {
    uint32_t mask = 0xffffffffu;
    const std::vector<const CollisionObject3D*>* exclude = nullptr;
    const CollisionObject3D* self = nullptr;
    bool bodies = true;
    bool areas = false;
    bool accepts(const btCollisionObject* o) const;
};

// A contact found by a closest-points test: normal points from the other object toward the tested shape.
struct NativeContact {
    const btCollisionObject* other = nullptr;
    glm::vec3 point{0.0f};   // on the other object
    glm::vec3 normal{0.0f};
    float distance = 0.0f;   // negative when overlapping
    int other_part = -1;
};

// Whether `shape` (a capsule or a sphere) placed at `at` and moved by `motion` stays farther than
// `gap` from the box object `o` along one of the box's own axes: then the two never come that near,
// and the exact test can be left out. False whenever it cannot tell (other shapes, compounds).
bool apart_from_box(const btCollisionObject* o, const btConvexShape* shape, const btTransform& at,
                    const btVector3& motion, btScalar gap);

// The nearest points of the segment from `a` to `b` and the box [-half, half] (both in the box's
// frame). Apart: `distance` between them, `normal` the unit direction from the box toward the
// segment, `on_box` the box's nearest point. Meeting: `distance` is minus the least push along
// `normal` that frees the segment, and `on_box` where its deepest point comes out. Where a whole
// stretch of the segment is nearest, the middle of it is taken.
struct SegmentBoxResult {
    btScalar distance = 0.0f;
    btVector3 normal{0, 1, 0};
    btVector3 on_box{0, 0, 0};
    double segment_t = 0.0;  // where on the segment, 0 at `a`
};
SegmentBoxResult segment_box_closest(const btVector3& a, const btVector3& b, const btVector3& half);

// The contact of a capsule placed at `at` with the box object `o`, as the library's general convex
// test gives it (its shapes' roundings included), added to `out` when nearer than `threshold`.
// False when the pair is not a capsule and a single box (then the general test runs).
bool capsule_box_contact(const btCollisionObject* o, const btConvexShape* shape, const btTransform& at,
                         float threshold, std::vector<NativeContact>& out);

// Whether the capsule placed at `at` stays farther than `reach` from the box object `o` (so a move
// shorter than that cannot touch it). False when the pair is not a capsule and a single box.
bool capsule_beyond_box(const btCollisionObject* o, const btConvexShape* shape, const btTransform& at,
                        btScalar reach);

// A capsule placed at `at` swept by `motion` against the box object `o`: the first contact's
// fraction of the way, its normal (from the box toward the capsule) and point on the box. Unsure
// when the pair is not a capsule and a single box, when they touch at the start, or when the
// answer does not settle quickly: then the library's general sweep decides.
enum class BoxSweep { Miss, Hit, Unsure };
// With `reach`: a Miss too when the capsule starts farther than `reach` from the box (as
// capsule_beyond_box tells), found from the same nearest points the sweep begins with.
BoxSweep capsule_box_sweep(const btCollisionObject* o, const btConvexShape* shape, const btTransform& at,
                           const btVector3& motion, btScalar& fraction, btVector3& normal, btVector3& point,
                           btScalar reach = BT_LARGE_FLOAT);

// Whether a ray from `from` (with `inv` one over its unit direction per axis, as the library keeps
// it) passes through the box from `lo` to `hi` somewhere between 0 and `length` along it, and where
// it enters: the library's slab test (btRayAabb2), whose answer is the same as that of the largest
// of the three entries against the smallest of the three exits, worked out here for all three axes
// at once. With `grow_lo` and `grow_hi` the box tested is from lo - grow_hi to hi - grow_lo (the
// box a swept shape's centre must enter to touch the box, with the shape's extent about its
// centre from grow_lo to grow_hi).
inline bool ray_enters(const btVector3& from, const btVector3& inv, const btVector3& lo, const btVector3& hi,
                       btScalar length, btScalar& enter, const btVector3* grow_lo = nullptr,
                       const btVector3* grow_hi = nullptr) {
#if defined(__SSE2__)
    // The fourth lane of a vector may hold anything, a value whose arithmetic is slow among them:
    // it is cleared before use.
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const auto load = [xyz](const btVector3& v) { return _mm_and_ps(_mm_loadu_ps(&v[0]), xyz); };
    const __m128 f = load(from), d = load(inv);
    __m128 box_lo = load(lo), box_hi = load(hi);
    if (grow_lo && grow_hi) {
        box_lo = _mm_sub_ps(box_lo, load(*grow_hi));
        box_hi = _mm_sub_ps(box_hi, load(*grow_lo));
    }
    const __m128 t0 = _mm_mul_ps(_mm_sub_ps(box_lo, f), d);
    const __m128 t1 = _mm_mul_ps(_mm_sub_ps(box_hi, f), d);
    const __m128 in = _mm_min_ps(t0, t1), out = _mm_max_ps(t0, t1);
    const __m128 in_yz = _mm_max_ps(_mm_shuffle_ps(in, in, _MM_SHUFFLE(3, 3, 3, 1)),
                                    _mm_shuffle_ps(in, in, _MM_SHUFFLE(3, 3, 3, 2)));
    const __m128 out_yz = _mm_min_ps(_mm_shuffle_ps(out, out, _MM_SHUFFLE(3, 3, 3, 1)),
                                     _mm_shuffle_ps(out, out, _MM_SHUFFLE(3, 3, 3, 2)));
    const btScalar tmin = _mm_cvtss_f32(_mm_max_ss(in, in_yz));
    const btScalar tmax = _mm_cvtss_f32(_mm_min_ss(out, out_yz));
#else
    btScalar tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
    for (int i = 0; i < 3; ++i) {
        const btScalar box_lo = grow_hi ? lo[i] - (*grow_hi)[i] : lo[i];
        const btScalar box_hi = grow_lo ? hi[i] - (*grow_lo)[i] : hi[i];
        const btScalar t0 = (box_lo - from[i]) * inv[i], t1 = (box_hi - from[i]) * inv[i];
        tmin = std::max(tmin, std::min(t0, t1));
        tmax = std::min(tmax, std::max(t0, t1));
    }
#endif
    enter = tmin;
    return tmin <= tmax && tmin < length && tmax > btScalar(0.0);
}

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDispatcherInfo dispatch_info;
    uint64_t next_serial = 1;
    size_t count = 0;
    // Nothing here asks the library for overlapping pairs or keeps its broadphase: every query is
    // a fresh test of the objects the index finds near it.
    ObjectIndex index;

    // How often objects on each collision layer were added, removed, moved or reshaped: a body
    // whose mask sees no change since its last move meets the same world as then.
    std::array<uint64_t, 32> layer_changes{};

    void touch(uint32_t layers) {
        for (size_t i = 0; i < layer_changes.size(); ++i)
            if (layers & (1u << i)) ++layer_changes[i];
    }
    uint64_t changes_seen_by(uint32_t mask) const {
        uint64_t sum = 0;
        for (size_t i = 0; i < layer_changes.size(); ++i)
            if (mask & (1u << i)) sum += layer_changes[i];
        return sum;
    }

    // A convex shape swept from `from` to `to` against the objects `cb` accepts, as the library's
    // world sweep does it (each object met is tested by the library's single-object sweep and
    // handed to `cb`), but walking the object index: branches that begin beyond the nearest hit so
    // far are passed over, and the walk stops once a hit at the very start is found.
    void sweep(const btConvexShape* shape, const btTransform& from, const btTransform& to,
               btCollisionWorld::ConvexResultCallback& cb);
    void rebuild(NativeObject& obj);
    void sync(NativeObject& obj);
    // Every contact of `shape` placed at `xf` closer than `threshold` with objects the filter accepts.
    void contacts(const btCollisionShape* shape, const btTransform& xf, float threshold, const QueryFilter& filter,
                  std::vector<NativeContact>& out);
};

}  // namespace platform
