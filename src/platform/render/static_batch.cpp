/*
 * Merges the surfaces of registered mesh instances into shared meshes and keeps them current.
 * add() only records a source; _sync() later compares the records with the live nodes and either
 * calls regroup(), which sorts surfaces into chunks from scratch, or rebuild() for just the chunks
 * whose sources were shown or hidden. Entries refer to sources_ by index, and chunk_data_[c]
 * describes the mesh held by chunks_[c], so these vectors have to change together. Each source's
 * _drawn_by_batch flag says who draws it, and release_sources() hands the drawing back when the
 * batch leaves the tree, is cleared or is switched off.
 */
#include "platform/render/static_batch.h"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/scene_tree.h"
#include "platform/render/render_world.h"

namespace platform {

StaticMeshInstance3D::StaticMeshInstance3D(std::string name) : MeshInstance3D(std::move(name)) {
    _static_shadow = true;
    // Merged in the batch's space and never moved: there is nothing to interpolate.
    set_physics_interpolated(false);
}

StaticBatch3D::StaticBatch3D(std::string name) : Node3D(std::move(name)) {
    set_physics_interpolated(false);
}

StaticBatch3D::~StaticBatch3D() {
    // world_ is null once the batch has left the tree, so it is not removed from the world twice.
    if (world_) world_->_remove_batch(this);
    release_sources();
}

void StaticBatch3D::_platform_enter_tree() {
    Node3D::_platform_enter_tree();
    world_ = &tree()->service<RenderWorld>();
    world_->_add_batch(this);
    // Leaving the tree gave the sources back and hid the merged meshes, so a batch that returns
    // has to group again.
    regroup_needed_ = true;
}

void StaticBatch3D::_platform_exit_tree() {
    if (world_) world_->_remove_batch(this);
    world_ = nullptr;
    // Out of the tree the merged meshes draw nothing: the sources draw themselves again.
    release_sources();
    Node3D::_platform_exit_tree();
}

bool StaticBatch3D::can_merge(const MeshInstance3D& source) {
    if (!source.mesh || !source.bone_palette.empty() || source.dither_fade != 0.0f) return false;
    // Excludes the batch's own merged meshes, which are children of this type and would otherwise
    // be collected by an add_tree() over a tree that holds the batch.
    if (dynamic_cast<const StaticMeshInstance3D*>(&source)) return false;
    for (int s = 0; s < source.mesh->surface_count(); ++s) {
        const Surface& surf = source.mesh->surface(s);
        if (surf.primitive != PrimitiveType::Triangles || !surf.arrays.bone_indices.empty()) return false;
        // Every pass of the chain has to qualify, since the merged mesh is drawn with the whole
        // chain.
        for (const Material* m = source.active_material(s).get(); m; m = m->next_pass.get()) {
            if (m->is_transparent() || m->kind() == Material::Kind::Shader) return false;
            // The cast relies on the test above having turned away Shader materials.
            const auto* st = static_cast<const StandardMaterial3D*>(m);
            if (st->billboard_mode != BillboardMode::Disabled) return false;
            if (st->uv1_triplanar && !st->uv1_world_triplanar) return false;
            if (st->grow) return false;  // grown along the instance's own normals and scale
        }
    }
    return true;
}

// Takes the snapshot that _sync() compares with. Materials are stored by surface number, null ones
// included, so that regroup() can look them up by the same number.
StaticBatch3D::Source StaticBatch3D::describe(MeshInstance3D& node) const {
    Source s;
    s.node = Ref<MeshInstance3D>(&node);
    s.raw = &node;
    s.mesh = node.mesh.get();
    s.mesh_version = node.mesh ? node.mesh->version() : 0;
    for (int i = 0; node.mesh && i < node.mesh->surface_count(); ++i)
        s.materials.push_back(node.active_material(i).get());
    s.transform_version = node.transform_version();
    s.cast_shadow = node.cast_shadow;
    s.layers = node.layers;
    s.visible = node.is_inside_tree() && node.is_visible_in_tree();
    return s;
}

bool StaticBatch3D::add(MeshInstance3D& source) {
    if (!can_merge(source)) return false;
    for (const Source& s : sources_)
        if (s.raw == &source && s.node) return true;
    sources_.push_back(describe(source));
    // It never moves: its shadow is kept, merged or not.
    source._static_shadow = true;
    // The source goes on drawing itself until regroup() has its merged mesh ready.
    regroup_needed_ = true;
    return true;
}

int StaticBatch3D::add_tree(Node& root) {
    int n = 0;
    if (auto* mi = dynamic_cast<MeshInstance3D*>(&root))
        if (add(*mi)) ++n;
    for (const auto& child : root.children())
        n += add_tree(*child);
    return n;
}

bool StaticBatch3D::enabled() const {
    return world_ && world_->frame_options.static_batching;
}

// Keeps the source records and the merged nodes, so that a later regroup() can take over again.
// The merged meshes are hidden in the same step, or the geometry would be drawn twice.
void StaticBatch3D::release_sources() {
    for (Source& s : sources_)
        if (MeshInstance3D* n = s.node.get()) n->_drawn_by_batch = false;
    taken_ = false;
    for (auto& c : chunks_)
        if (StaticMeshInstance3D* n = c.get()) n->set_visible(false);
}

void StaticBatch3D::clear() {
    release_sources();
    // Unlike release_sources(), this also ends the kept shadow. It has to reach the nodes before
    // sources_ is emptied.
    for (Source& s : sources_)
        if (MeshInstance3D* n = s.node.get()) n->_static_shadow = false;
    sources_.clear();
    chunk_data_.clear();
    for (auto& c : chunks_)
        if (StaticMeshInstance3D* n = c.get()) n->queue_free();
    chunks_.clear();
}

void StaticBatch3D::build() {
    regroup_needed_ = true;
    // Out of the tree or with batching off this merges nothing, and the flag stays set until a
    // later sync can.
    _sync();
}

void StaticBatch3D::_sync() {
    if (!enabled()) {
        if (taken_) {
            release_sources();
            regroup_needed_ = true;  // built again when batching comes back
        }
        return;
    }
    // Sources freed, moved, re-meshed or given another material regroup everything; a source hidden
    // or shown only rebuilds its own merged meshes.
    for (size_t i = 0; i < sources_.size() && !regroup_needed_; ++i) {
        Source& s = sources_[i];
        MeshInstance3D* n = s.node.get();
        // The null test comes first because the rest reads through n. The version catches a mesh
        // edited in place, where the pointer stays the same.
        if (!n || n->mesh.get() != s.mesh || (n->mesh && n->mesh->version() != s.mesh_version) ||
            n->transform_version() != s.transform_version || n->cast_shadow != s.cast_shadow ||
            n->layers != s.layers) {
            regroup_needed_ = true;
            break;
        }
        for (size_t k = 0; k < s.materials.size(); ++k)
            if (n->active_material(static_cast<int>(k)).get() != s.materials[k]) {
                regroup_needed_ = true;
                break;
            }
    }
    if (regroup_needed_) {
        regroup();
        return;
    }
    bool any = false;
    for (Source& s : sources_) {
        MeshInstance3D* n = s.node.get();
        const bool visible = n && n->is_inside_tree() && n->is_visible_in_tree();
        // Written for every source on each pass, so a flag from an earlier sync cannot mark a
        // chunk again.
        s.changed = visible != s.visible;
        any = any || s.changed;
        s.visible = visible;
    }
    if (!any) return;
    for (size_t c = 0; c < chunk_data_.size(); ++c) {
        for (const Entry& e : chunk_data_[c].entries)
            if (sources_[static_cast<size_t>(e.source)].changed) {
                chunk_data_[c].dirty = true;
                break;
            }
        if (chunk_data_[c].dirty) rebuild(c);
    }
}

void StaticBatch3D::regroup() {
    regroup_needed_ = false;
    // Freed sources are dropped; the others are described afresh.
    std::vector<Source> kept;
    for (Source& s : sources_) {
        MeshInstance3D* n = s.node.get();
        if (!n) continue;
        if (can_merge(*n))
            kept.push_back(describe(*n));
        else
            n->_drawn_by_batch = false;
    }
    sources_ = std::move(kept);

    // One chunk per (cell, material chain, shadow, layers, arrays present), in the sources' order.
    using Key = std::tuple<int, int, const Material*, bool, uint32_t, bool, bool>;
    std::map<Key, size_t> index;
    chunk_data_.clear();
    const Transform3D to_batch = global_transform().affine_inverse();
    // The lower limit keeps a zero or negative cell_size out of the divisions below.
    const float cell = cell_size > 0.1f ? cell_size : 0.1f;
    for (size_t i = 0; i < sources_.size(); ++i) {
        MeshInstance3D& n = *sources_[i].raw;
        const Transform3D t = to_batch * n.global_transform();
        // The centre of the bounds picks the cell for the whole instance; geometry reaching over
        // the edge is not split.
        const glm::vec3 c = n.local_aabb().transformed(t).center();
        // With cells of 16, x = -3 gives -0.1875 and floors to -1. A plain cast would give 0 and
        // join it with x = 3, making the cells around the origin twice as wide.
        const int cx = static_cast<int>(std::floor(c.x / cell));
        const int cz = static_cast<int>(std::floor(c.z / cell));
        for (int s = 0; s < n.mesh->surface_count(); ++s) {
            const SurfaceArrays& a = n.mesh->surface(s).arrays;
            if (a.positions.empty()) continue;
            const Key key{cx, cz, sources_[i].materials[static_cast<size_t>(s)], n.cast_shadow, n.layers,
                          !a.uvs.empty(), !a.colors.empty()};
            // The map stores positions, not pointers, because chunk_data_ may move its elements as
            // it grows. With three chunks present, a new key gets 3 and an existing key keeps its
            // own.
            auto [it, fresh] = index.emplace(key, chunk_data_.size());
            if (fresh) chunk_data_.emplace_back();
            chunk_data_[it->second].entries.push_back({static_cast<int>(i), s});
        }
    }
    // The merged meshes: reused where there are enough, hidden when there are too many.
    while (chunks_.size() < chunk_data_.size()) {
        auto* m = make_child<StaticMeshInstance3D>("StaticBatch");
        m->mesh = std::make_shared<Mesh>();
        chunks_.emplace_back(m);
    }
    for (size_t c = 0; c < chunks_.size(); ++c)
        if (StaticMeshInstance3D* m = chunks_[c].get()) {
            if (c >= chunk_data_.size()) {
                m->set_visible(false);
                continue;
            }
            // A chunk is created together with its first entry, so front() exists, and the key
            // makes that entry's material, shadow and layers valid for all the others.
            const Entry& first = chunk_data_[c].entries.front();
            const Source& s = sources_[static_cast<size_t>(first.source)];
            m->material_override = s.raw->active_material(first.surface);
            m->cast_shadow = s.cast_shadow;
            m->layers = s.layers;
            rebuild(c);
        }
    for (Source& s : sources_)
        s.raw->_drawn_by_batch = true;
    taken_ = true;
}

void StaticBatch3D::rebuild(size_t c) {
    Chunk& chunk = chunk_data_[c];
    chunk.dirty = false;
    StaticMeshInstance3D* m = c < chunks_.size() ? chunks_[c].get() : nullptr;
    if (!m) return;
    Mesh& mesh = *m->mesh;
    SurfaceArrays& out = mesh.update_surface(0, PrimitiveType::Triangles);
    const Transform3D to_batch = global_transform().affine_inverse();
    for (const Entry& e : chunk.entries) {
        const Source& s = sources_[static_cast<size_t>(e.source)];
        // The entry stays in the chunk, so showing the source again needs a rebuild but no
        // regroup.
        if (!s.visible) continue;
        const SurfaceArrays& a = s.raw->mesh->surface(e.surface).arrays;
        const Transform3D t = to_batch * s.raw->global_transform();
        // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
        // turns the slope normal (1,1,0) into (0.5,1,0) before it is normalized.
        const glm::mat3 normal_basis = glm::transpose(glm::inverse(t.basis));
        const bool mirrored = glm::determinant(t.basis) < 0.0f;
        // Taken before this piece's vertices are appended, so its indices can be shifted past
        // those already merged.
        const uint32_t base = static_cast<uint32_t>(out.positions.size());
        for (size_t v = 0; v < a.positions.size(); ++v) {
            out.positions.push_back(t.xform(a.positions[v]));
            if (!a.normals.empty()) {
                const glm::vec3 nrm = normal_basis * a.normals[v];
                const float len = glm::length(nrm);
                out.normals.push_back(len > 1e-12f ? nrm / len : glm::vec3(0, 1, 0));
            }
            if (!a.uvs.empty()) out.uvs.push_back(a.uvs[v]);
            if (!a.colors.empty()) out.colors.push_back(a.colors[v]);
        }
        // Normals were computed for every surface of triangles; a mirrored piece turns its faces over.
        const size_t count = a.indices.empty() ? a.positions.size() : a.indices.size();
        // Leftover indices that form no full triangle are dropped: 8 indices give two triangles.
        for (size_t k = 0; k + 2 < count; k += 3) {
            uint32_t i0 = a.indices.empty() ? static_cast<uint32_t>(k) : a.indices[k];
            uint32_t i1 = a.indices.empty() ? static_cast<uint32_t>(k + 1) : a.indices[k + 1];
            uint32_t i2 = a.indices.empty() ? static_cast<uint32_t>(k + 2) : a.indices[k + 2];
            // Mirroring reverses the winding, and the swap restores it: with base 24, corners 0,
            // 1, 2 are written as 24, 26, 25.
            if (mirrored) std::swap(i1, i2);
            out.indices.push_back(base + i0);
            out.indices.push_back(base + i1);
            out.indices.push_back(base + i2);
        }
    }
    // Every surface of triangles has normals (add_surface makes them); should one lack them, the merged
    // surface gets its own rather than arrays of different lengths.
    if (out.normals.size() != out.positions.size()) out.normals = compute_normals(out.positions, out.indices);
    mesh.commit_surface(0);
    // With all of its sources hidden the merged mesh has no indices and is hidden too.
    m->set_visible(!out.indices.empty());
}

}  // namespace platform
