// Main's side of the paint: it builds the ink system, forwards the painting operations to it, sets
// its budget, and answers what the painters ask of the game (mode, online role, relays).
#include <algorithm>

#include "game/ink/ink_system.h"
#include "game/main/main.h"
#include "game/net/multiplayer_client.h"

namespace vantrel {

namespace {

// What the ink system asks of Main. The turf, the bake layer and the effect relay arrive with their
// own systems; until then their hooks keep the ink host's defaults.
class MainInkHost : public InkHost {
public:
    explicit MainInkHost(Main& main) : m_(main) {}
    bool _paint_mode() const override { return m_._paint_mode(); }
    bool _is_online_host() const override { return m_._is_online_host(); }
    bool _is_online_guest() const override { return m_._is_online_guest(); }
    bool _applying_remote_ink_event() const override { return m_._applying_remote_ink_event; }
    void send_ink_event(const platform::Value& event) override {
        if (m_._is_online_host()) m_.network_client->send_ink_event(event);
    }

private:
    Main& m_;
};

}  // namespace

void Main::_build_ink_store() {
    if (!ink_host_) ink_host_ = std::make_unique<MainInkHost>(*this);
    ink = make_child<InkSystem>(ink_host_.get());
    ink->set_textures(textures._splat_cache, textures._puddle_cache, textures._stroke_cache);
    _apply_ink_budget();
}

void Main::_apply_ink_budget(int quality) {
    if (!ink) return;
    const int level = std::clamp(quality < 0 ? resolved_graphics_quality() : quality, 0, 2);
    const int factor = _paint_mode() ? 2 : 1;
    // The match keeps the highest level's marks whatever is drawn: where ink lies (ki on your own ink,
    // the paint modes' scores) must not depend on the graphics level, or two machines, or two runs at
    // different levels, would play different matches. The level decides how many of the newest are drawn.
    ink->set_max_ink_marks(INK_BUDGETS[2] * factor);
    ink->set_drawn_marks(INK_BUDGETS[level] * factor);
}

int Main::max_ink_marks() const {
    return ink ? ink->drawn_marks() : MAX_INK_MARKS;
}

void Main::paint_floor_ink(const glm::vec3& pos, const glm::vec4& color, float radius) {
    if (ink) ink->paint_floor_ink(pos, color, radius);
}

void Main::paint_floor_stroke(const glm::vec3& pos, const glm::vec3& direction, const glm::vec4& color, float length,
                              float width) {
    if (ink) ink->paint_floor_stroke(pos, direction, color, length, width);
}

void Main::paint_ink(const glm::vec3& pos, const glm::vec3& normal, const glm::vec4& color, float radius) {
    if (ink) ink->paint_ink(pos, normal, color, radius);
}

bool Main::has_ink_painting() const {
    return ink && ink->has_splat_textures();
}

bool Main::is_own_ink_at(const glm::vec3& pos, const glm::vec4& color) {
    return ink && ink->is_own_ink_at(pos, color);
}

bool Main::is_own_wall_ink_at(const glm::vec3& pos, const glm::vec3& normal, const glm::vec4& color) {
    return ink && ink->is_own_wall_ink_at(pos, normal, color);
}

void Main::paint_floor_cluster(const glm::vec3& pos, const glm::vec4& color, float radius, int density) {
    if (ink) ink->paint_floor_cluster(pos, color, radius, density);
}

void Main::paint_blob_mark(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color, float radius) {
    if (ink) ink->paint_blob_mark(position, normal, color, radius);
}

void Main::clear_ink_marks() {
    if (ink) ink->clear_ink_marks();
}

void Main::_on_online_remote_ink_event(const platform::Value& event) {
    if (!_is_online_guest() || !ink) return;
    _applying_remote_ink_event = true;
    ink->apply_remote_ink_event(event);
    _applying_remote_ink_event = false;
}

}  // namespace vantrel
