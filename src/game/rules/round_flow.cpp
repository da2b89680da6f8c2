/*
 * Carries a duel from a knock-out to the next round or the match end, and starts, restarts and
 * leaves matches. A death scores the point, sets round_resetting and fills round_end_;
 * _advance_round_end then moves that record on after physics steps through the KO moment, the fall
 * and the card, and _finish_round_end closes it. Scores, flags and the match generation live in
 * the shared MatchState, so setup() has to come first. A new generation makes a round end still
 * under way drop itself, which is why new matches raise it before touching anything else.
 */
#include "game/rules/round_flow.h"

#include <algorithm>

#include "game/fighter/ai_styles.h"
#include "game/fighter/fighter.h"
#include "game/fighter/fighter_damage.h"
#include "game/rules/hit_feedback.h"
#include "game/rules/match_context.h"
#include "game/rules/match_state.h"
#include "game/rules/rules_host.h"
#include "game/rules/time_scale.h"
#include "game/shell/camera_rig.h"
#include "game/shell/weapon_roster.h"
#include "game/world/arena_builder.h"
#include "platform/core/scene_tree.h"
#include "platform/core/tween.h"

namespace vantrel {

namespace {
const glm::vec4 NO_INK{0.22f, 0.22f, 0.24f, 1.0f};  // a dark grey where a fighter is missing
}  // namespace

RoundFlow::RoundFlow() : platform::Node("RoundFlow") {}
RoundFlow::~RoundFlow() = default;

void RoundFlow::setup(const MatchContext& context, HitFeedback* feedback) {
    host_ = context.host;
    state_ = context.state;
    time_ = context.time_scale;
    feedback_ = feedback;
    player_ = context.player;
    enemy_ = context.enemy;
    rig_ = context.camera_rig;
    interface_ = context.interface_layer;
    splats_ = context.splats;
}

Fighter* RoundFlow::player() const { return player_.get(); }
Fighter* RoundFlow::enemy() const { return enemy_.get(); }

// A missing state counts as changed, so code that has passed this check may use state_ without
// testing it again.
bool RoundFlow::generation_changed(int gen) const { return !state_ || gen != state_->_match_gen; }

// ---------------------------------------------------------------- knock-outs

void RoundFlow::_on_player_died() {
    if (!state_ || state_->round_resetting) return;
    // Only a duel scores knock-outs; the other modes' rules keep their own count.
    if (state_->game_mode != GameMode::Duel) return;
    ++state_->score_enemy;
    // Scored and marked at once, so the second died of a double knock-out is ignored.
    state_->round_resetting = true;
    // Nothing visible happens yet: the sequence starts with a later physics step and carries the
    // generation it belongs to.
    _end_round(player(), state_->_match_gen);
}

void RoundFlow::_on_enemy_died() {
    if (!state_ || state_->round_resetting) return;
    if (state_->game_mode != GameMode::Duel) return;
    // Whether this point decides the match is worked out only after the fall; until then a third
    // point is treated like any other.
    ++state_->score_player;
    state_->round_resetting = true;
    _end_round(enemy(), state_->_match_gen);
}

void RoundFlow::enter_tree() {
    // Entering the tree again must not leave two connections, or each step would be counted twice
    // and the phases would run at double speed.
    step_connection_.disconnect();
    if (platform::SceneTree* t = tree())
        step_connection_ = t->physics_step_finished.connect(this, [this] { _advance_round_end(); });
}

void RoundFlow::_end_round(platform::Ref<Fighter> loser_ref, int gen) {
    // Starts from a blank record, so no result or remaining time of an earlier round end is
    // carried over.
    round_end_ = RoundEnd{};
    round_end_.phase = RoundEndPhase::Pending;
    round_end_.loser = loser_ref;
    round_end_.gen = gen;
}

void RoundFlow::_advance_round_end() {
    platform::SceneTree* t = tree();
    if (!t) return;
    RoundEnd& r = round_end_;
    if (r.phase == RoundEndPhase::None) return;
    // Checked before the pause, so a stale round end is dropped even while paused. round_resetting
    // needs no care here, as _begin_new_match_generation has already cleared it.
    if (generation_changed(r.gen)) {
        r = RoundEnd{};
        return;
    }
    if (t->is_paused()) return;
    // Sums of step lengths fall a hair short of the time they reach.
    constexpr double EPSILON = 1e-6;
    // The unscaled step length. Phases in real time subtract it as it is, and the fall multiplies
    // it by the time scale.
    const double real_step = t->physics_step_seconds();
    switch (r.phase) {
        case RoundEndPhase::None:
            return;
        case RoundEndPhase::Pending: {
            // 2. The KO moment, its slow motion in real time, then the fall in game time.
            const Fighter* loser = r.loser.get();
            r.player_won = loser != player();
            if (HitFeedback* fb = feedback_.get()) {
                const glm::vec3 at = loser ? loser->global_position() + glm::vec3(0, 1.0f, 0) : glm::vec3(0, 1.0f, 0);
                fb->_ko_moment(at);
            }
            // At most one phase change per call: each case sets the next phase with its full time
            // and returns, so the countdown begins with the following step.
            r.phase = RoundEndPhase::KoMoment;
            r.left = HitFeedback::KO_SLOWMO_TIME;
            return;
        }
        case RoundEndPhase::KoMoment:
            r.left -= real_step;
            if (r.left > EPSILON) return;
            r.phase = RoundEndPhase::Fall;
            r.left = HitFeedback::KO_FALL_TIME;
            return;
        case RoundEndPhase::Fall: {
            // Game time: at a time scale of 0.5 the fall lasts twice as long on the clock.
            r.left -= real_step * t->time_scale();
            if (r.left > EPSILON) return;
            // 3-5.
            const Fighter* winner = r.player_won ? player() : enemy();
            if (HitFeedback* fb = feedback_.get()) fb->splash_screen_ko(winner ? winner->ink_color : NO_INK);
            if (host_) host_->_refresh_score_hud();
            const MatchState& s = *state_;
            // Kept in the record because the scores are set back to zero while the match end is
            // handled. With 3 - 1 the match is over, with 2 - 1 another round follows.
            r.over = s.score_player >= MatchState::DUEL_POINTS || s.score_enemy >= MatchState::DUEL_POINTS;
            if (host_) {
                if (!r.over) host_->play_stinger(r.player_won ? "round_win" : "round_lose");
                else host_->play_stinger(s.score_player >= MatchState::DUEL_POINTS ? "victory" : "defeat");
            }
            // 6. The card, in real time; the round goes on when it has gone (at once without one).
            _mirror_round_card(r.player_won, r.over);
            if (_show_round_card_local(r.player_won, s.score_player, s.score_enemy, r.over)) {
                r.phase = RoundEndPhase::Card;
                // The phase counts the card's length itself and does not wait for the tween, so a
                // card removed early cannot leave the round stuck.
                r.left = CARD_POP_TIME + (r.over ? MATCH_CARD_HOLD : ROUND_CARD_HOLD) + CARD_FADE_TIME;
                return;
            }
            _finish_round_end();
            return;
        }
        case RoundEndPhase::Card:
            r.left -= real_step;
            if (r.left > EPSILON) return;
            _finish_round_end();
            return;
    }
}

void RoundFlow::_finish_round_end() {
    // Copied and cleared first; a round end begun by anything called below would otherwise be
    // wiped.
    const RoundEnd r = round_end_;
    round_end_ = RoundEnd{};
    MatchState& s = *state_;
    // 7. The match is over.
    if (r.over) {
        // Has to be read before _zero_scores.
        const bool player_has_won = s.score_player >= MatchState::DUEL_POINTS;
        // Recorded before _offline_match_over, which asks for the stats summary, so the summary
        // shown already counts this match.
        if (host_) host_->record_match_result(player_has_won ? 1 : -1);
        _zero_scores();
        s.match_time = 0.0;
        // Online only the flag is released and match_started stays set; offline
        // _offline_match_over clears both and switches the fighters' input off.
        if (s.online_mode) {
            s.round_resetting = false;
        } else {
            _offline_match_over(player_has_won ? "YOU WIN!" : "THE RIVAL WINS");
        }
        return;
    }
    // 8. The next round.
    _reset_fighters_for_round(r.loser.get());
    _free_combat_fx();
    // After the reset, which has just set invuln to RESPAWN_INVULN; the other order would lose the
    // round's value.
    for (Fighter* f : {player(), enemy()})
        if (f) f->invuln = ROUND_INVULN;
    // Last, so that a knock-out counts again only once both fighters are ready.
    s.round_resetting = false;
}

void RoundFlow::_zero_scores() {
    state_->score_player = 0;
    state_->score_enemy = 0;
    if (host_) host_->_refresh_score_hud();
}

// ---------------------------------------------------------------- matches

void RoundFlow::_begin_new_match_generation() {
    if (!state_) return;
    // Everything that waits with the old number now gives up. The number also enters the seed
    // below, so successive matches in one session get different rolls that can still be repeated.
    ++state_->_match_gen;
    // The match's own numbers start afresh from the tree's seed: the same seed, the same match.
    if (platform::SceneTree* t = tree())
        t->rng().set_seed(t->seed() ^ (0x9e3779b97f4a7c15ULL * static_cast<uint64_t>(state_->_match_gen)));
    // A hit-stop or slow motion of the old match no longer holds the time.
    if (time_) time_->end_match_requests();
    // An abandoned round end does not clear this itself, and a flag left set would make the new
    // match ignore knock-outs.
    state_->round_resetting = false;
    _free_combat_fx();
}

void RoundFlow::_free_combat_fx() {
    if (platform::SceneTree* t = tree())
        t->for_each_in_group(COMBAT_FX_GROUP, [](platform::Node* n) { n->queue_free(); });
}

// The pause menu's restart: a fresh match through the countdown, as a rematch starts. The new rival is
// rolled before the score badges are refreshed, so the rival's badge takes the new style's colour.
void RoundFlow::restart_match() {
    if (!state_) return;
    if (platform::SceneTree* t = tree()) t->set_paused(false);
    if (host_) host_->_hide_drawing_pad();
    if (time_) time_->clear();
    state_->match_started = false;  // the countdown's GO starts it
    prepare_new_match(true);
    // After prepare_new_match, so the banner names the newly rolled style. Local versus and online
    // have no rolled rival to announce.
    if (state_->_offline_solo()) _announce_enemy_style("RIVAL // ");
    if (host_) host_->start_intro();
}

void RoundFlow::return_to_main_menu() {
    if (!state_) return;
    // Ends a running round end first, so it cannot score, show a card or respawn anyone behind the
    // menu.
    _begin_new_match_generation();
    if (platform::SceneTree* t = tree()) t->set_paused(false);
    if (host_) host_->_hide_drawing_pad();
    if (time_) time_->clear();
    state_->score_player = state_->score_enemy = 0;
    state_->match_time = 0.0;
    state_->match_started = false;
    if (host_) {
        host_->set_crosshair_visible(false);
        host_->set_mobile_gameplay_visible(false);
        host_->_refresh_score_hud();
    }
    // Null for the loser resets both fighters.
    _reset_fighters_for_round(nullptr);
    if (host_) host_->clear_ink_marks();
}

void RoundFlow::prepare_new_match(bool roll_rival) {
    if (!state_) return;
    // Reseeds the generator, so it must come before the rival is rolled for the roll to follow
    // from the seed.
    _begin_new_match_generation();
    state_->score_player = state_->score_enemy = 0;
    state_->match_time = 0.0;
    if (host_) host_->clear_ink_marks();
    if (roll_rival && state_->_offline_solo()) _roll_enemy_style();
    _reset_fighters_for_round(nullptr);
    if (host_) host_->_refresh_score_hud();
    state_->round_resetting = false;
    // Comes last because the rival has to be settled before its portrait is looked up.
    preload_round_card_art();
}

void RoundFlow::offline_rematch() {
    prepare_new_match(true);
    if (state_ && state_->local_versus) {
        _show_round_banner("REMATCH", STYLE_BANNER_TIME, STYLE_BANNER_SIZE);
    } else {
        _announce_enemy_style("NEXT RIVAL // ");
    }
    if (host_) host_->start_intro();
}

void RoundFlow::_offline_match_over(const std::string& headline_in) {
    if (!state_) return;
    std::string headline = headline_in;
    if (state_->local_versus) {
        // The headlines serve as keys here: a changed text in _finish_round_end would no longer be
        // counted in the tally. Others pass through unchanged.
        if (headline == "YOU WIN!") {
            ++state_->_versus_tally[0];
            headline = "PLAYER 1 WINS!";
        } else if (headline == "THE RIVAL WINS") {
            ++state_->_versus_tally[1];
            headline = "PLAYER 2 WINS!";
        }
    }
    state_->match_started = false;
    state_->round_resetting = false;
    // Keeps the fighters from acting behind the match-over screen.
    for (Fighter* f : {player(), enemy()})
        if (f) f->set_input_enabled(false);
    if (host_) host_->offline_show_match_over(headline, host_->stats_summary());
}

// ---------------------------------------------------------------- the rival

void RoundFlow::_roll_enemy_style() {
    Fighter* e = enemy();
    if (!e || !tree()) return;
    platform::Random& rng = tree()->rng();
    const int n = static_cast<int>(AI_STYLES.size());
    int pick = rng.randi_range(0, n - 1);
    // A new rival never keeps the current style. With 5 styles and current 2, the second roll
    // gives 0 to 3; 0 and 1 stay, 2 and 3 become 3 and 4. The list needs at least two entries.
    if (AI_STYLES[static_cast<size_t>(pick)].style == e->ai_style) {
        // Another one, uniformly from the rest.
        const int current = pick;
        pick = rng.randi_range(0, n - 2);
        if (pick >= current) ++pick;
    }
    e->set_ai_style(AI_STYLES[static_cast<size_t>(pick)].style);
    _roll_enemy_weapon();
    if (host_) host_->_resolve_ink_colors();
}

void RoundFlow::_roll_enemy_weapon() {
    if (!enemy() || !state_ || state_->online_mode || state_->local_versus || !tree()) return;
    const auto& melee = WeaponRoster::LIST();
    const auto& guns = WeaponRoster::GUNS();
    // Both lists need an entry, as the index is drawn up to size - 1.
    if (melee.empty() || guns.empty()) return;
    platform::Random& rng = tree()->rng();
    const auto& m = melee[static_cast<size_t>(rng.randi_range(0, int(melee.size()) - 1))];
    const auto& g = guns[static_cast<size_t>(rng.randi_range(0, int(guns.size()) - 1))];
    if (host_) host_->_give_rival_weapons(m.id, g.id);
}

void RoundFlow::_announce_enemy_style(const std::string& prefix) {
    const Fighter* e = enemy();
    if (!e || !state_) return;
    _show_round_banner(prefix + std::string(ai_style_entry(e->ai_style).display_name), STYLE_BANNER_TIME,
                       STYLE_BANNER_SIZE);
}

// ---------------------------------------------------------------- respawn

void RoundFlow::_reset_fighters_for_round(Fighter* loser) {
    Fighter* p = player();
    Fighter* e = enemy();
    if (!p || !e || !state_) return;
    // No loser means a new match, where both sides start over; with a loser the winner stays where
    // it stands.
    const bool reset_player = !loser || loser == p;
    const bool reset_enemy = !loser || loser == e;
    // The wells' own spawn points come with the wells mode; until then every mode uses the fixed ones.
    if (reset_player) p->set_global_position(ArenaBuilder::PLAYER_SPAWN);
    if (reset_enemy) e->set_global_position(ArenaBuilder::ENEMY_SPAWN);
    for (Fighter* f : {p, e}) {
        f->velocity = glm::vec3(0.0f);
        f->damage().heal_full();
        f->invuln = RESPAWN_INVULN;
        // After the move, so the drawn body does not slide across the arena from the old position
        // to the spawn point.
        f->reset_physics_interpolation();
    }
    // Position, health and speed are reset in each mode; turning the fighters and the camera is
    // left out for wells, local versus and the online guest.
    if (state_->game_mode == GameMode::Wells || state_->local_versus || state_->_is_online_guest()) return;
    if (host_) {
        if (reset_player) host_->_face_out_of_spawn(p, e);
        if (reset_enemy) host_->_face_out_of_spawn(e, p);
    }
    // The camera follows only when the player was moved; after a won round the view stays as the
    // player left it.
    if (VantrelCameraRig* rig = rig_.get(); rig && reset_player) {
        rig->pitch = -0.22f;
        rig->set_global_position(p->global_position() + glm::vec3(0, rig->height, 0));
        rig->look_toward(e->global_position());
    }
}

}  // namespace vantrel
