#pragma once
// InkSystem: the world's paint. Main owns it as its child "InkMarks" and forwards the painting
// operations fighters and projectiles call on their world. A painter casts rays to the surface,
// tests support and density, makes ink marks in the store and claims turf through its host; the
// marks are drawn from the store in one instanced batch (edge and mark interleaved in store order, so
// newer paint always lies over older) with every ink texture packed into one atlas.
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "game/ink/ink_host.h"
#include "game/ink/ink_store.h"
#include "platform/core/node3d.h"
#include "platform/assets/texture.h"

namespace platform {
class MultiMesh;
class MultiMeshInstance3D;
class Random;
class ShaderMaterial;
class StandardMaterial3D;
struct RayHit;
}  // namespace platform

namespace vantrel {

class InkSystem : public platform::Node3D {
public:
    static constexpr float SPLAT_ALPHA = 0.9f;
    static constexpr int SPLAT_RENDER_PRIORITY = -5;  // after the turf bake layer (-10)
    static constexpr float EDGE_DEPTH = 0.0025f;      // m, the dark edge lies this far toward the surface
    static constexpr float MIN_MARK_RADIUS = 0.035f;  // m
    static constexpr const char* SHADER = "shaders/ink_mark";

    explicit InkSystem(InkHost* host = nullptr);
    ~InkSystem() override;

    // The texture sets (the loaded ones only); packs them into the atlas the batch draws from.
    void set_textures(const std::vector<platform::TexturePtr>& splats, const std::vector<platform::TexturePtr>& puddles,
                      const std::vector<platform::TexturePtr>& strokes);
    bool has_splat_textures() const { return !splat_tiles_.empty(); }
    bool has_stroke_textures() const { return !stroke_tiles_.empty(); }

    // ---- the world's painting operations
    void paint_ink(const glm::vec3& pos, const glm::vec3& normal, const glm::vec4& color, float radius);
    void paint_floor_ink(const glm::vec3& pos, const glm::vec4& color, float radius);
    void paint_floor_stroke(const glm::vec3& pos, const glm::vec3& direction, const glm::vec4& color, float length,
                            float width);
    void paint_floor_cluster(const glm::vec3& pos, const glm::vec4& color, float radius, int density = 8);
    void paint_blob_mark(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color, float radius);
    bool is_own_ink_at(const glm::vec3& pos, const glm::vec4& color);
    bool is_own_wall_ink_at(const glm::vec3& pos, const glm::vec3& normal, const glm::vec4& color);
    void clear_ink_marks();

    // ---- the pieces
    // One floor puddle or surface splat; false when the surface carries none.
    bool _create_surface_splat(const glm::vec3& pos, const glm::vec3& normal, const glm::vec4& color, float radius,
                               bool floor_puddle = false);
    float _supported_radius(const glm::vec3& pos, const glm::vec3& normal, float radius);
    void _spawn_surface_drips(const glm::vec3& pos, const glm::vec3& normal, const glm::vec4& color, float radius);
    std::optional<platform::RayHit> _raycast_world(const glm::vec3& from, const glm::vec3& to) const;

    // ---- the online guest's ink events: "splat" repeats paint_ink, "trail" makes one floor puddle.
    // Outside data: checked and clamped here, dropped when it makes no sense.
    void apply_remote_ink_event(const platform::Value& event);
    // Builds the event the host sends.
    static platform::Value ink_event(const char* kind, const glm::vec3& position, const glm::vec3& normal,
                                     const glm::vec4& color, float radius);

    InkStore& store() { return store_; }
    const InkStore& store() const { return store_; }
    int max_ink_marks() const { return store_.max_ink_marks(); }
    void set_max_ink_marks(int budget) { store_.set_max_ink_marks(budget); }
    void set_host(InkHost* host);

    // ---- drawing
    // How many of the newest marks are drawn (the graphics level's budget). The store keeps its own
    // budget, which the match reads, so what a level draws never changes where ink lies.
    int drawn_marks() const { return drawn_marks_; }
    void set_drawn_marks(int count);
    void process(double delta) override;
    // Brings the batch up to date with the store now (the per-frame update does it too).
    void sync_batch();
    // Off when nothing is seen (a match run headless): the store paints, counts and forgets marks as
    // before, but the per-frame update writes no instances. Back on, the next update writes them all.
    void set_drawn(bool drawn);
    bool is_drawn() const { return drawn_; }
    platform::MultiMeshInstance3D* batch() const { return batch_; }
    const std::shared_ptr<platform::MultiMesh>& multimesh() const { return multimesh_; }
    const platform::TexturePtr& atlas() const { return atlas_; }
    // The scale a mark grows in by, at the ink clock's time now.
    float growth_of(const InkMark& mark) const;
    double ink_time() const { return time_; }
    // Every ink mark shares one material (colour and tile come per instance), whatever its texture
    // and colour, so the cache of materials per texture and colour is a single entry.
    const std::shared_ptr<platform::ShaderMaterial>& _ink_mark_material() const { return material_; }
    // A fresh material for a single inked object: unshaded, two-sided, alpha-blended, the texture's
    // colour tinted by the colour's RGB at opacity 0.9.
    static std::shared_ptr<platform::StandardMaterial3D> _ink_material(const platform::TexturePtr& texture,
                                                                       const glm::vec4& color);

    void enter_tree() override;

private:
    struct Tile {
        glm::vec4 rect{0, 0, 1, 1};  // u, v, width, height in the atlas
    };
    platform::Random& rng();
    float rand(float lo, float hi);
    int random_tile(const std::vector<int>& set);
    bool guest_blocked() const;
    void write_mark(int first_instance, const InkMark& mark, float scale);

    InkHost default_host_;
    InkHost* host_;
    InkStore store_;
    std::vector<Tile> tiles_;
    std::vector<int> splat_tiles_, puddle_tiles_, stroke_tiles_;
    platform::TexturePtr atlas_;
    std::shared_ptr<platform::ShaderMaterial> material_;
    std::shared_ptr<platform::MultiMesh> multimesh_;
    platform::MultiMeshInstance3D* batch_ = nullptr;
    std::vector<int> first_instance_;  // per ring slot: the mark's first instance in the batch
    uint64_t synced_version_ = ~uint64_t(0);
    bool drawn_ = true;
    int drawn_marks_ = InkStore::MAX_INK_MARKS;
    double time_ = 0.0;
    std::unique_ptr<platform::Random> own_rng_;
};

}  // namespace vantrel
