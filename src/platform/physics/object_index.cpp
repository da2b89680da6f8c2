/*
 * Keeps the registered objects in a bounding-box tree plus a loose list, so that queries can pass
 * over distant ones. Adding puts an object on the loose list, moving takes it out of its leaf and
 * onto that list, and refresh rebuilds everything once enough such changes have piled up. An
 * object's leaf number and loose flag must agree with the two lists, because removal relies on
 * them.
 */
#include <algorithm>

#include "platform/physics/physics_internal.h"

namespace platform {

namespace {

// A tree that has lost or not yet taken this many objects is built again at the next query.
size_t stale_limit(size_t leaves) { return 4 + leaves / 16; }

}  // namespace

void ObjectIndex::add(NativeObject& obj) {
    obj.bounds_current = false;
    obj.leaf = -1;
    obj.loose = true;
    loose.push_back(&obj);
    // Only objects the next build would take into the tree count; known movers stay loose, so they
    // never bring a rebuild closer.
    if (!obj.moves) ++stale;
}

void ObjectIndex::remove(NativeObject& obj) {
    if (obj.leaf >= 0) {
        // The slot is emptied, not erased, since other objects hold their own slot numbers.
        leaves[static_cast<size_t>(obj.leaf)] = nullptr;
        obj.leaf = -1;
        ++stale;
    }
    if (obj.loose) {
        loose.erase(std::find(loose.begin(), loose.end(), &obj));
        obj.loose = false;
        // Gives back what add counted for a still object. A mover's count stands for the leaf it
        // left empty, so it remains.
        if (!obj.moves && stale > 0) --stale;
    }
    obj.bounds_current = false;
}

void ObjectIndex::moved(NativeObject& obj) {
    obj.bounds_current = false;
    // An object not yet in the tree is not marked as a mover: one placed and then shifted before
    // the first build still gets a leaf.
    if (obj.leaf < 0) return;
    leaves[static_cast<size_t>(obj.leaf)] = nullptr;
    obj.leaf = -1;
    obj.moves = true;
    obj.loose = true;
    loose.push_back(&obj);
    ++stale;
}

void ObjectIndex::update_bounds(NativeObject& obj) {
    obj.bt.getCollisionShape()->getAabb(obj.bt.getWorldTransform(), obj.lo, obj.hi);
    obj.bounds_current = true;
}

void ObjectIndex::refresh() {
    // With 160 leaves the limit is 14 changes. The built flag forces the first build even when
    // nothing is stale.
    if (built && stale < stale_limit(leaves.size())) return;
    build();
}

void ObjectIndex::build() {
    static thread_local std::vector<std::pair<btVector3, NativeObject*>> items;
    items.clear();
    loose.clear();
    for (NativeObject* obj : objects) {
        obj->leaf = -1;
        obj->loose = false;
        if (!obj->in_world) continue;
        if (obj->moves) {
            obj->loose = true;
            obj->bounds_current = false;
            loose.push_back(obj);
            continue;
        }
        update_bounds(*obj);
        items.emplace_back((obj->lo + obj->hi) * btScalar(0.5), obj);
    }
    nodes.clear();
    leaves.clear();
    if (!items.empty()) {
        // A binary tree over n objects has 2n - 1 nodes, 9 for 5 objects; with none the unsigned
        // count would wrap, hence the check above.
        nodes.reserve(items.size() * 2 - 1);
        leaves.reserve(items.size());
        build_range(items, 0, items.size());
    }
    stale = 0;
    built = true;
}

// Expects a non-empty range and writes the parent before its children. Three objects split 1 and 2
// give root 0, leaf 1, branch 2 and leaves 3 and 4; the root's second child is 2 and its skip is
// 5.
int32_t ObjectIndex::build_range(std::vector<std::pair<btVector3, NativeObject*>>& items, size_t begin,
                                 size_t end) {
    const auto at = static_cast<int32_t>(nodes.size());
    nodes.emplace_back();
    if (end - begin == 1) {
        NativeObject* obj = items[begin].second;
        Node& n = nodes.back();
        n.bounds[0] = obj->lo;
        n.bounds[1] = obj->hi;
        n.leaf = static_cast<int32_t>(leaves.size());
        n.skip = at + 1;
        obj->leaf = n.leaf;
        leaves.push_back(obj);
        return at;
    }
    // Split where the two halves' boxes, weighed by how many objects each holds, have the least
    // surface (what a ray or a box crossing the parent is likely to have to look at), trying the
    // objects in the order of their centres along each axis. Equal centres are ordered by
    // registration, so the same objects always make the same tree.
    const auto diff = [](size_t i) { return static_cast<std::ptrdiff_t>(i); };
    const auto order_along = [&](int axis) {
        std::sort(items.begin() + diff(begin), items.begin() + diff(end), [axis](const auto& a, const auto& b) {
            if (a.first[axis] != b.first[axis]) return a.first[axis] < b.first[axis];
            return a.second->serial < b.second->serial;
        });
    };
    const auto area = [](const btVector3& lo, const btVector3& hi) {
        const btVector3 d = hi - lo;
        return d.x() * d.y() + d.y() * d.z() + d.z() * d.x();
    };
    // All levels of the recursion share this buffer, which works because it is last read before
    // the recursive calls.
    static thread_local std::vector<btScalar> after;  // the surface of everything from i on
    const size_t count = end - begin;
    int best_axis = 0;
    // The middle split stands if no cost comes out below the starting limit.
    size_t best_split = count / 2;
    btScalar best_cost = BT_LARGE_FLOAT;
    for (int axis = 0; axis < 3; ++axis) {
        order_along(axis);
        after.assign(count + 1, 0.0f);
        btVector3 lo = items[end - 1].second->lo, hi = items[end - 1].second->hi;
        for (size_t i = count; i-- > 0;) {
            lo.setMin(items[begin + i].second->lo);
            hi.setMax(items[begin + i].second->hi);
            after[i] = area(lo, hi);
        }
        lo = items[begin].second->lo;
        hi = items[begin].second->hi;
        // Starts at 1 and stops before count, so neither half is empty and the recursion ends.
        for (size_t k = 1; k < count; ++k) {
            lo.setMin(items[begin + k - 1].second->lo);
            hi.setMax(items[begin + k - 1].second->hi);
            // For 4 objects and k = 1 this is the first one's surface plus three times that of the
            // rest. Half surfaces do, as only comparisons matter, and a tie keeps the earlier
            // split.
            const btScalar cost = area(lo, hi) * static_cast<btScalar>(k) +
                                  after[k] * static_cast<btScalar>(count - k);
            if (cost < best_cost) {
                best_cost = cost;
                best_axis = axis;
                best_split = k;
            }
        }
    }
    // The loop leaves the items sorted along axis 2, so only another winner needs its order
    // restored before best_split applies.
    if (best_axis != 2) order_along(best_axis);
    const size_t mid = begin + best_split;
    const int32_t first = build_range(items, begin, mid);
    const int32_t second = build_range(items, mid, end);
    // Fetched by index only now, because the children were appended to nodes in the meantime.
    Node& n = nodes[static_cast<size_t>(at)];
    n.bounds[0] = nodes[static_cast<size_t>(first)].bounds[0];
    n.bounds[1] = nodes[static_cast<size_t>(first)].bounds[1];
    n.bounds[0].setMin(nodes[static_cast<size_t>(second)].bounds[0]);
    n.bounds[1].setMax(nodes[static_cast<size_t>(second)].bounds[1]);
    n.second = second;
    n.skip = static_cast<int32_t>(nodes.size());
    return at;
}

}  // namespace platform
