// The fighter's outside input: the online guest's InputState (`set_network_input`) and a controller's
// overlay (`set_pad_state`), on a fighter in the headless test world, each message followed by a few
// fixed steps. Whatever arrives, the fighter's position, velocity and timers stay finite.
//
// Input: a first byte of flags (bit 0: driven from the network, bit 1: an enemy, bits 2-3: steps per
// message - 1), then one JSON message per line; a line starting with 'P' goes to the pad overlay.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/fighter_test_world.h"
#include "platform/core/log.h"
#include "platform/net/json_codec.h"
#include "game/fighter/fighter_input.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_animation.h"
#include "game/fighter/fighter_melee.h"

namespace vantrel {

// Reads the fighter's protected timers.
class FighterTestAccess {
public:
    static bool finite_state(const Fighter& f, std::string* bad) {
        const struct {
            const char* name;
            float value;
        } timers[] = {
            {"hp", f.hp},
            {"ink", f.ink},
            {"dash_cd", f.dash_cd},
            {"attack_cd", f.melee().attack_cd()},
            {"invuln", f.invuln},
            {"shield_time", f.shield_time},
            {"stun_time", f.stun_time},
            {"combo_window", f.melee().combo_window()},
            {"attack_buffer", f.melee().attack_buffer()},
            {"surge_time", f.surge_time},
            {"_previous_vertical_velocity", f._previous_vertical_velocity},
            {"anim_lock", f.animation().anim_lock()},
            {"dash_time", f.locomotion().dash_time},
            {"sneak_suppress_time", f.locomotion().sneak_suppress_time},
            {"coyote_time", f.locomotion().coyote_time},
            {"jump_buffer_time", f.locomotion().jump_buffer_time},
            {"hover_elapsed", f.locomotion().hover_elapsed},
            {"hover_fx_timer", f.locomotion().hover_fx_timer},
            {"charge_fx_timer", f.locomotion().charge_fx_timer},
            {"dash_start_speed", f.locomotion().dash_start_speed},
            {"facing_yaw", f.facing_yaw()},
        };
        for (const auto& t : timers)
            if (!std::isfinite(t.value)) return *bad = t.name, false;
        auto finite3 = [](const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
        if (!finite3(f.position())) return *bad = "position", false;
        if (!finite3(f.global_position())) return *bad = "global position", false;
        if (!finite3(f.velocity)) return *bad = "velocity", false;
        if (!finite3(f.locomotion().dash_direction)) return *bad = "dash_direction", false;
        if (!finite3(f.input().movement_forward()) || !finite3(f.input().movement_right())) return *bad = "movement axes", false;
        const glm::vec2 move = f.input()._input_vector();
        if (!std::isfinite(move.x) || !std::isfinite(move.y) || glm::length(move) > 1.0001f)
            return *bad = "input vector", false;
        return true;
    }
};

}  // namespace vantrel

namespace {

constexpr int MAX_MESSAGES = 16;  // per input: a quarter of a second of play at most

fighter_test::FighterWorldFixture& world() {
    static auto* fixture = [] {
        static platform::LogCapture quiet;  // sounds the headless world cannot load, and so on
        return new fighter_test::FighterWorldFixture();
    }();
    return *fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    auto& w = world();
    const uint8_t flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const int steps = 1 + ((flags >> 2) & 3);

    vantrel::Fighter* f = w.fighter("Fuzzed", {0, 0.1f, 0}, (flags & 2) != 0);
    f->input().set_network_controlled((flags & 1) != 0);

    std::string bad;
    for (int n = 0; n < MAX_MESSAGES && !rest.empty(); ++n) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const bool pad = !line.empty() && line.front() == 'P';
        if (pad) line.remove_prefix(1);
        const platform::JsonDecoded message = platform::decode_json(line);
        const platform::Value state = message ? *message.value : platform::Value();
        if (pad)
            f->input().set_pad_state(state);
        else
            f->input().set_network_input(state);
        for (int s = 0; s < steps; ++s) {
            w.step();
            if (!vantrel::FighterTestAccess::finite_state(*f, &bad)) {
                std::fprintf(stderr, "fighter_input: %s is not finite after message %d, step %d\n", bad.c_str(),
                             n, s);
                std::abort();
            }
        }
    }
    w.world->remove_child(f);
    w.world->calls.clear();
    w.sounds.clear();
    return 0;
}
