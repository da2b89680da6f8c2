#pragma once
// RuneWheel: the radial rune picker of controller play (and of the keyboard player in local versus).
// While the rune key is held it shows the six runes round a ring; the look stick or the mouse picks
// one by direction; closing hands back the pick when it can be cast. It only picks: its owner opens
// it, feeds it every fixed step and casts what it returns.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "game/input/rune_ids.h"
#include "platform/assets/font.h"
#include "platform/ui/control.h"

namespace vantrel {

class RuneWheel : public platform::Control {
public:
    // Slot order, clockwise from the top.
    static constexpr std::array<RuneId, RUNE_COUNT> RUNES{
        RuneId::Circle, RuneId::Lightning, RuneId::Wave, RuneId::Slash, RuneId::Bind, RuneId::Projectile};
    static constexpr float RING_RADIUS = 118.0f;
    static constexpr float SLOT_RADIUS = 44.0f;
    static constexpr float PICK_TILT = 0.45f;
    static constexpr float MOUSE_PICK_SCALE = 0.02f;  // pick length per pixel of mouse motion
    static constexpr glm::vec2 SIZE{340.0f, 340.0f};

    // The title shown for a picked rune (banners of a wheel cast use it too).
    static std::string_view rune_title(RuneId rune);

    RuneWheel();

    void open(const glm::vec4& color, float ki, RuneSet locked_runes = {});
    // Hides the wheel and hands back the pick when one was made and it can be cast now.
    std::optional<RuneId> close();
    void set_ki(float ki);
    // A stick direction (x right, y down); shorter than PICK_TILT does nothing.
    void point(glm::vec2 direction);
    // Relative mouse motion in pixels.
    void point_mouse(glm::vec2 relative);

    bool usable(RuneId rune) const;
    // The centre line: the pick's title with why it cannot be cast, or the prompt to pick.
    std::string title_text() const;
    // Where slot i's centre lies from the wheel's centre.
    static glm::vec2 slot_offset(int slot);
    // The slot a direction picks.
    static int slot_for(glm::vec2 direction);

    glm::vec4 ink_color{1.0f};
    float available_ki = 0.0f;
    RuneSet locked;
    std::optional<RuneId> selected;

    void draw(platform::CanvasCommandList& list) override;

private:
    void _pick(glm::vec2 direction);

    glm::vec2 _mouse_pick{0.0f};
    platform::FontPtr _font;
};

}  // namespace vantrel
