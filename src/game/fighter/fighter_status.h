#pragma once
// The fighter's two small displays in the world, both turned toward the active camera every frame:
// above its head the status billboard ("WorldStatus": a health bar in its ink colour on a dark plate
// and two ki pips, lit from 50 ki and at full ki), drawn over everything so walls never hide it; and
// beside its body the ki charge meter ("SideKiCharge"), shown only while the fighter charges ki, with a
// softly pulsing glow, which walls do hide.
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace platform {
class Node3D;
class MeshInstance3D;
class StandardMaterial3D;
}  // namespace platform

namespace vantrel {

class Fighter;

class FighterStatus {
public:
    static constexpr const char* BILLBOARD_NAME = "WorldStatus";
    static constexpr const char* METER_NAME = "SideKiCharge";
    static constexpr glm::vec3 BILLBOARD_OFFSET{0.0f, 2.05f, 0.0f};  // m above the feet
    static constexpr glm::vec3 METER_OFFSET{0.72f, 1.02f, 0.0f};     // m, beside the body
    static constexpr glm::vec2 PLATE_SIZE{0.82f, 0.064f};             // m
    static constexpr glm::vec2 BAR_SIZE{0.76f, 0.034f};               // m
    static constexpr glm::vec2 PIP_SIZE{0.22f, 0.062f};               // m
    static constexpr glm::vec2 METER_BACK_SIZE{0.12f, 0.92f};         // m
    static constexpr glm::vec2 METER_FILL_SIZE{0.075f, 0.82f};        // m
    static constexpr glm::vec2 METER_GLOW_SIZE{0.18f, 0.98f};         // m
    static constexpr glm::vec2 METER_TICK_SIZE{0.18f, 0.028f};        // m
    static constexpr float PIP_1_KI = 50.0f;    // enough for a circle rune
    static constexpr float PIP_2_KI = 99.5f;    // full
    static constexpr float MIN_FACTOR = 0.001f;  // a fighter at 0 hp still shows a sliver
    static constexpr int PLATE_PRIORITY = 10;
    static constexpr int PART_PRIORITY = 11;
    static constexpr glm::vec4 PLATE_COLOR{0.02f, 0.02f, 0.025f, 0.92f};
    static constexpr glm::vec4 DARK_PIP_COLOR{0.08f, 0.08f, 0.09f, 0.92f};
    static constexpr glm::vec4 METER_BACK_COLOR{0.02f, 0.02f, 0.03f, 0.88f};
    static constexpr glm::vec4 TICK_COLOR{1.0f, 1.0f, 1.0f, 0.52f};
    static constexpr float BAR_ALPHA = 0.96f;
    static constexpr float GLOW_ALPHA = 0.16f;
    static constexpr float GLOW_ENERGY = 1.5f;
    static constexpr float GLOW_PULSE = 0.07f;        // of the glow's size
    static constexpr float GLOW_PULSE_RATE = 0.008f;  // radians per millisecond

    explicit FighterStatus(Fighter& fighter) : f_(fighter) {}
    ~FighterStatus();

    // Builds the billboard, then the charge meter, then sets the values; once, on entering the tree.
    void _build_status_billboard();
    void _build_charge_meter();
    platform::MeshInstance3D* _make_status_pip(const glm::vec3& pos);
    // The bar and the pips from hp, max_hp and ink (and the ink colour, which recolours bar and meter).
    void _update_status_values();
    void _update_status_billboard();
    void _update_charge_meter(double delta);
    void set_status_visible(bool visible_value);
    // The meter shows exactly while the fighter charges ki.
    void set_charge_meter_visible(bool visible_value);

    // Unshaded and alpha-blended.
    static std::shared_ptr<platform::StandardMaterial3D> _flat_material(const glm::vec4& color);
    // A flat material drawn without depth test at the priority, cached by colour and priority for the
    // fighter's lifetime.
    std::shared_ptr<platform::StandardMaterial3D> _status_material(const glm::vec4& color, int priority);
    static std::string _status_material_key(const glm::vec4& color, int priority);

    // Off while nothing is drawn (a headless run): the billboard and the meter are left as they are
    // instead of being turned toward the camera, refilled and pulsed every frame; the next frame
    // drawn again brings them up to date.
    bool drawn = true;

    platform::Node3D* _status_root = nullptr;
    platform::MeshInstance3D* _hp_fill = nullptr;
    platform::MeshInstance3D* _ki_pip_a = nullptr;
    platform::MeshInstance3D* _ki_pip_b = nullptr;
    platform::Node3D* _charge_meter_root = nullptr;
    platform::MeshInstance3D* _charge_meter_fill = nullptr;
    platform::MeshInstance3D* _charge_meter_glow = nullptr;
    std::map<std::string, std::shared_ptr<platform::StandardMaterial3D>> _status_material_cache;

    // What the last value update applied: nothing is looked up again while it holds.
    float hp_factor() const { return hp_factor_; }
    bool pip_a_lit() const { return pip_a_lit_; }
    bool pip_b_lit() const { return pip_b_lit_; }

private:
    void _face_camera(platform::Node3D& node) const;
    Fighter& f_;
    float hp_factor_ = -1.0f;
    int pip_a_state_ = -1;
    int pip_b_state_ = -1;
    bool pip_a_lit_ = false;
    bool pip_b_lit_ = false;
    glm::vec4 applied_color_{-1.0f};
};

}  // namespace vantrel
