#pragma once
// CannonReticle: the aiming ring shown at a fighter's view centre while it aims its shoulder cannon, a
// rune shot or the splash gun: a ring that tightens when zoomed, the time (or gun ink) arc, a cross,
// lock-on brackets that close in while the aim passes the rival's chest, the dragon special's bar and a
// row of ammunition pips, the last of them the final blast while the cannon aims. It draws itself.
#include <glm/glm.hpp>

#include "platform/ui/control.h"

namespace vantrel {

class Fighter;

// What the reticle shows, as read from the aiming fighter.
struct AimReadout {
    glm::vec4 ink_color{1.0f};
    int ammo = 0;
    int ammo_max = 5;
    float time_ratio = 1.0f;
    bool zoomed = false;
    bool on_target = false;
    bool final_blast = true;
    float special_ratio = -1.0f;

    static AimReadout of(const Fighter& fighter);
};

class CannonReticle : public platform::Control {
public:
    static constexpr float RING_RADIUS = 30.0f;       // px
    static constexpr float ZOOM_RING_RADIUS = 21.0f;  // px
    static constexpr float PIP_GAP = 13.0f;           // px
    static constexpr glm::vec2 SIZE{140.0f, 140.0f};  // px
    static constexpr float RADIUS_EASE = 18.0f;       // 1/s
    static constexpr float LOCK_RATE = 6.0f;          // per second
    static constexpr glm::vec4 WHITE{0.97f, 0.97f, 0.98f, 0.92f};
    static constexpr glm::vec4 SHADOW{0.0f, 0.0f, 0.0f, 0.45f};
    static constexpr int RING_SEGMENTS = 48;
    static constexpr float SPECIAL_BAR_WIDTH = 62.0f;   // px
    static constexpr float SPECIAL_BAR_HEIGHT = 7.0f;   // px
    static constexpr float SPECIAL_BAR_GAP = 16.0f;     // px below the ring
    static constexpr float PIP_ROW_GAP = 22.0f;         // px below the ring
    static constexpr float PIP_RADIUS = 3.3f;           // px
    static constexpr float FINAL_PIP_RADIUS = 4.6f;     // px

    explicit CannonReticle(std::string name = "CannonReticle");
    const char* theme_type() const override { return "CannonReticle"; }

    glm::vec4 ink_color{1.0f};
    int ammo = 0;
    int ammo_max = 5;
    float time_ratio = 1.0f;
    bool zoomed = false;
    bool on_target = false;
    bool final_blast = true;
    float special_ratio = -1.0f;
    float _radius = RING_RADIUS;
    float _lock = 0.0f;

    // Shows itself centred on the point with the fighter's aiming values.
    void show_for(const Fighter& fighter, glm::vec2 view_centre);
    void show_for(const AimReadout& readout, glm::vec2 view_centre);
    void process(double delta) override;
    // The ring colour: the white blending toward the ink colour lightened by 15% as the lock grows.
    glm::vec4 ring_color() const;

protected:
    void draw(platform::CanvasCommandList& list) override;

private:
    void _line(platform::CanvasCommandList& list, glm::vec2 a, glm::vec2 b, const glm::vec4& color, float width,
               float shadow_width) const;
    int64_t _now_msec() const;
};

}  // namespace vantrel
