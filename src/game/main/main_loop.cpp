// Main's two update rates.
#include "game/main/main.h"
#include "game/net/multiplayer_client.h"

namespace vantrel {

void Main::process(double delta) {
    if (match_started) match_time += delta;
    timer_text = clock_text(game_mode, match_time);
}

void Main::physics_process(double delta) {
    if (!online_mode || !network_client || !match_started) return;
    if (online_role == "host") {
        if (advance_state_accumulator(_network_state_accum, delta)) network_client->send_state(platform::Value::object());
    } else {
        _network_state_accum += delta;
    }
}

}  // namespace vantrel
