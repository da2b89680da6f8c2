// Online play as Main sees it: the client's events, the fixed-rate send and what the host sends the
// guest besides its state.
#include "game/main/online_play.h"

#include <algorithm>
#include <cmath>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_input.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "game/net/multiplayer_client.h"
#include "game/rules/match_results.h"
#include "game/rules/round_flow.h"
#include "game/shell/camera_rig.h"
#include "platform/core/log.h"

namespace vantrel {

using platform::Value;

// The handlers belong to Main as receiver but capture this object, so it has to live as long as
// those connections can fire. Ink events go straight to Main; the rest are handled below.
void OnlinePlay::_connect_client() {
    VantrelMultiplayerClient* c = m_.network_client;
    if (!c) return;
    c->remote_input.connect(&m_, [this](const Value& s) { _on_online_remote_input(s); });
    c->remote_state.connect(&m_, [this](const Value& s) { _on_online_remote_state(s); });
    c->remote_ink_event.connect(&m_, [this](const Value& e) { m_._on_online_remote_ink_event(e); });
    c->remote_combat_event.connect(&m_, [this](const Value& e) { _on_online_remote_combat_event(e); });
    c->network_error.connect(&m_, [this](const std::string& message) { _on_online_error(message); });
}

// Adds the time and then tests it. With 0.6 of an interval stored, a step of another 0.6 reaches
// 1.2, returns true and keeps 0.2.
bool OnlinePlay::advance_state_accumulator(double& accum, double dt) {
    accum += dt;
    return take_state_interval(accum);
}

bool OnlinePlay::take_state_interval(double& accum) {
    // Time short of an interval stays stored. After a stall that left 3.5 intervals, the call
    // returns true and keeps 1 instead of 2.5, so the next step sends once more and the rest is
    // dropped.
    if (accum < NET_STATE_INTERVAL) return false;
    // One state per step at most, and never more than one interval of backlog.
    accum = std::min(accum - NET_STATE_INTERVAL, NET_STATE_INTERVAL);
    return true;
}

// The two roles send at different rates: a guest sends its input on every call, a host sends its
// state only when an interval has built up.
void OnlinePlay::_network_step(double delta) {
    if (!m_.online_mode || !m_.network_client || !m_.match_started) return;
    _network_state_accum += delta;
    if (m_.online_role == OnlineRole::Guest) {
        const glm::vec2 move = m_.player ? m_.player->mobile_move : glm::vec2(0.0f);
        const bool charge = m_.player && m_.player->mobile_charge;
        const bool sneak = m_.player && m_.player->mobile_sneak;
        const bool jump = m_.player && m_.player->mobile_jump_held;
        // Without a camera rig the axes fall back to -Z ahead and +X to the right, so the move
        // still has a valid frame of reference.
        const glm::vec3 forward = m_.camera_rig ? m_.camera_rig->get_flat_forward() : glm::vec3(0, 0, -1);
        const glm::vec3 right = m_.camera_rig ? m_.camera_rig->get_flat_right() : glm::vec3(1, 0, 0);
        glm::vec3 aim(0, 0, -1);
        if (m_.camera_rig && m_.camera_rig->camera()) aim = m_.camera_rig->get_aim_direction();
        platform::Value state = m_.network_client->capture_local_input(move, charge, sneak, jump, forward, right,
                                                                    aim, m_._last_pad_overlay);
        if (m_.match_flow && m_.match_flow->is_pause_overlay_open()) {
            // A paused guest keeps sending, but stands still.
            state["move"] = platform::Value::array({0.0, 0.0});
            // Empty objects replace what was captured, so buttons used in the pause overlay do not
            // reach the host through these fields. Fields not overwritten here go out as captured.
            state["pressed"] = platform::Value::object();
            state["just"] = platform::Value::object();
            state["sprint"] = false;
            m_.network_client->send_input(state);
            return;
        }
        // The point is added only while aiming, so the receiving side has to accept a state
        // without it.
        if (m_.player && m_.player->is_aiming())
            state["aim_point"] = platform::value::from_vec(m_.player->cannon_aim_point());
        m_.network_client->send_input(state);
    } else if (m_.online_role == OnlineRole::Host) {
        if (take_state_interval(_network_state_accum)) m_.network_client->send_state(_build_online_state());
    }
}

// Scores are named by role, not by side of the screen. On the host score_player is the host's own,
// so 3 to 1 leaves as score_host 3 and score_guest 1, and the guest stores it as score_enemy 3 and
// score_player 1.
Value OnlinePlay::_build_online_state() const {
    Value s = Value::object();
    s["score_host"] = m_.score_player;
    s["score_guest"] = m_.score_enemy;
    s["match_time"] = m_.match_time;
    s["round_resetting"] = m_.round_resetting;
    return s;
}

void OnlinePlay::_net_send_hit(const glm::vec3& position, const glm::vec4& color, double strength,
                         const std::string& attacker) {
    if (!m_._is_online_host()) return;
    m_.network_client->send_combat_event(Value{{"kind", "hit"},
                                            {"pos", platform::value::from_vec(position)},
                                            {"color", platform::value::from_vec(color)},
                                            {"strength", strength},
                                            {"attacker", attacker}});
}

void OnlinePlay::_on_fighter_network_visual_event(const Value& event, const std::string& role) {
    if (!m_._is_online_host() || !event.is_object()) return;
    // The event arrives as a const reference, so the fighter's role is written into a copy and the
    // sender's event stays as it was.
    Value copy = event;
    copy["fighter"] = role;
    m_.network_client->send_combat_event(copy);
}

void OnlinePlay::_on_online_remote_input(const Value& state) {
    // On the host the guest's fighter is the enemy, so the remote input drives that one.
    if (m_._is_online_host() && m_.enemy) m_.enemy->input().set_network_input(state);
}

void OnlinePlay::_on_online_remote_state(const Value& state) {
    if (!m_._is_online_guest() || !state.is_object()) return;
    // The host's side comes first in its state; the guest sees its own score first.
    m_.score_player = static_cast<int>(
        std::clamp<int64_t>(platform::value::get_int(state, "score_guest", m_.score_player), 0, 99));
    m_.score_enemy = static_cast<int>(
        std::clamp<int64_t>(platform::value::get_int(state, "score_host", m_.score_enemy), 0, 99));
    const double t = platform::value::get_double(state, "match_time", m_.match_time);
    // The finite test comes first because clamp lets NaN through: its comparisons are all false. A
    // value that is not finite keeps the last time; others are held between 0 and 86400 s.
    if (std::isfinite(t)) m_.match_time = std::clamp(t, 0.0, 24.0 * 3600.0);
    m_.round_resetting = platform::value::get_bool(state, "round_resetting", m_.round_resetting);
    // Comes after the fields are stored, so the display is refreshed from the new scores.
    m_._refresh_score_hud();
}

void OnlinePlay::_on_online_remote_combat_event(const Value& event) {
    if (!m_._is_online_guest() || !event.is_object()) return;
    const std::string kind = platform::value::get_string(event, "kind");
    // The host has already turned the name round in _mirror_stinger, so it is played here as
    // received.
    if (kind == "stinger") m_.play_stinger(platform::value::get_string(event, "name"));
    else if (kind == "round_card" && m_.round_flow) m_.round_flow->_show_remote_round_card(event);
    else if (kind == "match_result" && m_.results()) m_.results()->_on_remote_match_result(event);
}

// Only logs; the mode, the role and the running match are not touched here.
void OnlinePlay::_on_online_error(const std::string& message) {
    platform::log_warn("online: " + message);
}

void OnlinePlay::_mirror_stinger(const std::string& sting) {
    if (!m_._is_online_host()) return;
    // Starts as a copy, so a name outside the two pairs is passed on unchanged. In the pairs the
    // outcome is reversed: the host's "victory" reaches the guest as "defeat".
    std::string guest = sting;
    if (sting == "round_win")
        guest = "round_lose";
    else if (sting == "round_lose")
        guest = "round_win";
    else if (sting == "victory")
        guest = "defeat";
    else if (sting == "defeat")
        guest = "victory";
    m_.network_client->send_combat_event(platform::Value{{"kind", "stinger"}, {"name", guest}});
}

void OnlinePlay::_send_combat_event(const platform::Value& event) {
    // Does nothing for a guest or outside online play, so callers need not check the role first.
    if (m_._is_online_host()) m_.network_client->send_combat_event(event);
}

}  // namespace vantrel
