// Main and the match rules: it builds the time-scale owner, the hit feedback and the round flow, forwards
// the operations others call on it by name, and answers what those systems ask of the game.
#include "game/effects/effects_system.h"
#include "game/fighter/fighter.h"
#include "game/ink/ink_system.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "game/menus/match_intro.h"
#include "game/menus/match_over.h"
#include "game/net/multiplayer_client.h"
#include "game/rules/hit_feedback.h"
#include "game/rules/match_context.h"
#include "game/rules/round_flow.h"
#include "game/rules/time_scale.h"
#include "game/shell/settings_manager.h"
#include "platform/audio/audio_player.h"
#include "platform/core/state_hash.h"

namespace vantrel {

// Called where the interface build makes the impact frame: the time scale's owner and the hit feedback
// come first, so that the overlay lies under the interface layer.
void Main::_build_impact_frame() {
    if (!time_scale) time_scale = make_child<TimeScale>();
    if (!hit_feedback) hit_feedback = make_child<HitFeedback>();
    hit_feedback->_build_impact_frame();
}

void Main::_build_rules() {
    _build_impact_frame();
    MatchContext context;
    context.host = this;
    context.world = this;
    context.state = this;
    context.time_scale = time_scale;
    context.player = player;
    context.enemy = enemy;
    context.camera_rig = camera_rig;
    context.interface_layer = ui_layer;
    context.splats = &textures._splat_cache;
    context.impact_audio = _impact_audio;
    hit_feedback->setup(context);
    if (!round_flow) round_flow = make_child<RoundFlow>();
    round_flow->setup(context, hit_feedback);
}

void Main::_on_player_died() {
    if (round_flow) round_flow->_on_player_died();
}
void Main::_on_enemy_died() {
    if (round_flow) round_flow->_on_enemy_died();
}
void Main::_on_hit_landed(const glm::vec3& position, const glm::vec4& colour, double strength) {
    if (hit_feedback) hit_feedback->_on_hit_landed(position, colour, strength);
}

void Main::_begin_new_match_generation() {
    if (round_flow) round_flow->_begin_new_match_generation();
}
void Main::restart_match() {
    if (round_flow) round_flow->restart_match();
}
void Main::return_to_main_menu() {
    if (round_flow) round_flow->return_to_main_menu();
}
void Main::prepare_new_match(bool roll_rival) {
    if (round_flow) round_flow->prepare_new_match(roll_rival);
}
void Main::offline_rematch() {
    if (round_flow) round_flow->offline_rematch();
}
void Main::slow_motion(double scale, double duration) {
    if (hit_feedback) hit_feedback->slow_motion(scale, duration);
}
void Main::_play_impact_frame(const glm::vec3& world_position, bool big) {
    if (hit_feedback) hit_feedback->_play_impact_frame(world_position, big);
}
void Main::splash_screen_ko(const glm::vec4& colour) {
    if (hit_feedback) hit_feedback->splash_screen_ko(colour);
}
void Main::_show_round_banner(const std::string& message, double duration, int font_size) {
    if (round_flow) round_flow->_show_round_banner(message, duration, font_size);
}

void Main::vibrate(int duration_msec) {
    if (settings) settings->vibrate(duration_msec);
}

void Main::_play_world_sfx(const std::string& path, const glm::vec3& position, float volume_db, float pitch,
                           float max_distance) {
    if (effects) effects->_play_world_sfx(path, position, volume_db, pitch, max_distance);
}

void Main::start_intro() {
    if (match_flow) match_flow->start_task(match_flow->intro()._run_intro());
}

// Until the match-over screen exists the game goes back to the main menu once the match card is gone.
void Main::offline_show_match_over(const std::string& headline, const std::string& summary) {
    set_crosshair_visible(false);  // the match has ended: no crosshair over the match-over screen
    if (match_flow) match_flow->match_over().offline_show_match_over(headline, summary);
}

uint64_t Main::state_hash() const {
    platform::StateHash h;
    h.add(score_player);
    h.add(score_enemy);
    h.add(match_time);
    h.add(round_resetting);
    h.add(match_started);
    h.add(_match_gen);
    if (platform::SceneTree* t = tree()) {
        h.add(t->time_scale());
        h.add(t->rng().state());
    }
    // The marks ever painted, not those kept: the budget a quality level keeps is not the match.
    h.add(static_cast<uint64_t>(ink ? ink->store().remembered() : 0));
    for (const Fighter* f : {player, enemy})
        if (f) f->hash_state(h);
    return h.value();
}

void Main::_send_combat_event(const platform::Value& event) {
    online_->_send_combat_event(event);
}

}  // namespace vantrel
