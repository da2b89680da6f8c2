// Drawing the store: every ink texture packed into one atlas, every mark (and its dark edge) one
// instance of one quad in one multimesh, laid out in store order. A mark's instances are written when
// the store changes and, while it grows in, every frame.
#include <algorithm>
#include <cmath>

#include "game/ink/ink_system.h"
#include "platform/assets/image.h"
#include "platform/core/random.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/visual_instance.h"

namespace vantrel {

namespace {

constexpr int ATLAS_PAD = 16;        // px of clear border round every tile, so mip levels keep apart
constexpr int ATLAS_MAX_WIDTH = 2176;  // px: four splats of 512 side by side with their borders
constexpr float LONGEST_GROWTH = 0.28f;  // s
const glm::vec4 EDGE_COLOR(0.008f, 0.008f, 0.012f, InkSystem::SPLAT_ALPHA);

platform::Image rgba_of(const platform::Texture& t) {
    const platform::Image& img = t.image();
    return img.channels == 4 ? img : platform::image_to_rgba(img, true);
}

}  // namespace

InkSystem::InkSystem(InkHost* host) : platform::Node3D("InkMarks"), host_(host ? host : &default_host_) {
    store_.on_evict = [this](const InkMark& mark) { host_->_bake_turf_mark(mark); };
    first_instance_.assign(InkStore::CAPACITY + 1, 0);
}

InkSystem::~InkSystem() = default;

void InkSystem::set_host(InkHost* host) {
    host_ = host ? host : &default_host_;
}

void InkSystem::enter_tree() {
    if (batch_) return;
    multimesh_ = std::make_shared<platform::MultiMesh>();
    multimesh_->mesh = platform::quad_mesh({1.0f, 1.0f});
    // Each mark takes at most two instances (its dark edge and itself).
    multimesh_->set_instance_count(2 * (InkStore::CAPACITY + 1));
    multimesh_->set_visible_instance_count(0);
    // The paint can lie anywhere in or round the arena: one fixed box, never recomputed.
    multimesh_->set_custom_aabb(platform::AABB{{-80.0f, -40.0f, -80.0f}, {160.0f, 100.0f, 160.0f}});
    auto* node = make_child<platform::MultiMeshInstance3D>("InkMarkBatch");
    node->multimesh = multimesh_;
    node->cast_shadow = false;
    if (auto shader = platform::load_shader(SHADER)) {
        material_ = std::make_shared<platform::ShaderMaterial>(shader);
        material_->render_priority = SPLAT_RENDER_PRIORITY;
        if (atlas_) material_->set_shader_parameter("atlas", atlas_);
    }
    node->material_override = material_;
    batch_ = node;
}

// ---------------------------------------------------------------- the atlas

void InkSystem::set_textures(const std::vector<platform::TexturePtr>& splats,
                             const std::vector<platform::TexturePtr>& puddles,
                             const std::vector<platform::TexturePtr>& strokes) {
    tiles_.clear();
    splat_tiles_.clear();
    puddle_tiles_.clear();
    stroke_tiles_.clear();
    atlas_.reset();

    // Shelf packing, in the order given: a row holds tiles until the next would pass the width.
    struct Place {
        const platform::Texture* texture;
        std::vector<int>* set;
        glm::ivec2 at;
    };
    std::vector<Place> places;
    int x = ATLAS_PAD, y = ATLAS_PAD, row_height = 0, width = 0;
    for (auto [list, set] : {std::pair{&splats, &splat_tiles_}, std::pair{&puddles, &puddle_tiles_},
                             std::pair{&strokes, &stroke_tiles_}}) {
        for (const auto& t : *list) {
            if (!t || t->image().empty()) continue;
            if (x + t->width() + ATLAS_PAD > ATLAS_MAX_WIDTH && x > ATLAS_PAD) {
                x = ATLAS_PAD;
                y += row_height + ATLAS_PAD;
                row_height = 0;
            }
            places.push_back({t.get(), set, {x, y}});
            x += t->width() + ATLAS_PAD;
            width = std::max(width, x);
            row_height = std::max(row_height, t->height());
        }
    }
    if (places.empty()) return;
    const int height = y + row_height + ATLAS_PAD;
    platform::Image atlas = platform::make_image(width, height, 4, {255, 255, 255, 0});
    for (const Place& p : places) {
        platform::blit_image(atlas, rgba_of(*p.texture), p.at.x, p.at.y);
        // Half a texel in from each side, so linear filtering never reads the border.
        const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
        const glm::vec2 lo = (glm::vec2(p.at) + 0.5f) / size;
        const glm::vec2 span = (glm::vec2(p.texture->width(), p.texture->height()) - 1.0f) / size;
        p.set->push_back(static_cast<int>(tiles_.size()));
        tiles_.push_back({glm::vec4(lo, span)});
    }
    atlas_ = platform::make_texture(std::move(atlas));
    atlas_->path = "ink atlas";
    atlas_->keep_pixels = false;  // only the renderer reads it
    if (material_) material_->set_shader_parameter("atlas", atlas_);
}

std::shared_ptr<platform::StandardMaterial3D> InkSystem::_ink_material(const platform::TexturePtr& texture,
                                                                       const glm::vec4& color) {
    auto m = std::make_shared<platform::StandardMaterial3D>();
    m->shading_mode = platform::ShadingMode::Unshaded;
    m->transparency = platform::Transparency::Alpha;
    m->cull_mode = platform::CullMode::Disabled;
    m->albedo_texture = texture;
    m->albedo_color = glm::vec4(glm::vec3(color), SPLAT_ALPHA);
    m->roughness = 0.58f;
    return m;
}

// ---------------------------------------------------------------- the batch

float InkSystem::growth_of(const InkMark& mark) const {
    if (mark.grow_time <= 0.0f || mark.grow_from >= 1.0f) return 1.0f;
    const float t = std::clamp(static_cast<float>((time_ - mark.born) / mark.grow_time), 0.0f, 1.0f);
    const float ease = 1.0f - std::pow(1.0f - t, 4.0f);  // quartic, easing out
    return mark.grow_from + (1.0f - mark.grow_from) * ease;
}

void InkSystem::write_mark(int first, const InkMark& mark, float scale) {
    platform::MultiMesh& mm = *multimesh_;
    const glm::vec4 rect = tiles_.empty() ? glm::vec4(0, 0, 1, 1)
                                          : tiles_[static_cast<size_t>(std::clamp(mark.tile, 0, int(tiles_.size()) - 1))].rect;
    const glm::vec3 along = mark.basis[0] * scale;
    const glm::vec3 across = mark.basis[1] * scale;
    if (mark.dark_edge) {
        const glm::mat3 edge(along * mark.edge_scale.x, across * mark.edge_scale.y, mark.basis[2]);
        mm.set_instance_transform(first, {edge, mark.position - mark.normal * EDGE_DEPTH});
        mm.set_instance_color(first, EDGE_COLOR);
        mm.set_instance_custom_data(first, rect);
        ++first;
    }
    mm.set_instance_transform(first, {glm::mat3(along, across, mark.basis[2]), mark.position});
    mm.set_instance_color(first, glm::vec4(glm::vec3(mark.ink), SPLAT_ALPHA));
    mm.set_instance_custom_data(first, rect);
}

void InkSystem::sync_batch() {
    if (!multimesh_) return;
    const int n = store_.size();
    if (store_.version() != synced_version_) {
        // Oldest first: each dark edge goes just before its own mark and after every older mark.
        int next = 0;
        for (int i = std::max(0, n - drawn_marks_); i < n; ++i) {
            const InkMark& m = store_.at(i);
            first_instance_[store_.handle_at(i).slot] = next;
            write_mark(next, m, growth_of(m));
            next += m.dark_edge ? 2 : 1;
        }
        multimesh_->set_visible_instance_count(next);
        synced_version_ = store_.version();
        return;
    }
    // Only the newest marks can still be growing.
    for (int i = n - 1; i >= std::max(0, n - drawn_marks_); --i) {
        const InkMark& m = store_.at(i);
        if (time_ - m.born > LONGEST_GROWTH + 0.1) break;
        if (m.grow_time > 0.0f) write_mark(first_instance_[store_.handle_at(i).slot], m, growth_of(m));
    }
}

void InkSystem::set_drawn_marks(int count) {
    count = std::max(1, count);
    if (count == drawn_marks_) return;
    drawn_marks_ = count;
    synced_version_ = ~uint64_t(0);  // the next update writes the batch whole
}

void InkSystem::set_drawn(bool drawn) {
    if (drawn && !drawn_) synced_version_ = ~uint64_t(0);  // whatever changed meanwhile is written whole
    drawn_ = drawn;
}

void InkSystem::process(double delta) {
    if (std::isfinite(delta) && delta > 0.0) time_ += delta;
    if (drawn_) sync_batch();
}

}  // namespace vantrel
