#pragma once
// RoundFlow: the match around knock-outs. A fighter's died goes to the running mode; in a duel the other
// side scores, the KO moment plays, the winner's ink splashes the screen and the round card shows; then
// the loser gets up on its spawn, or at three points the match ends. Every sequence that waits keeps the
// match generation it began in and gives up once it has changed, so a restart, a new match or the
// return to the menu ends everything still in flight. Also the new matches, restarts and rematches,
// the rival's random style, the round card and the top banner every mode uses.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/node.h"
#include "platform/core/ref.h"
#include "platform/core/signal.h"
#include "platform/core/task.h"
#include "platform/core/value.h"
#include "platform/assets/texture.h"

namespace platform {
class CanvasLayer;
class Control;
class Label;
class Tween;
class Font;
}  // namespace platform

namespace vantrel {

class Fighter;
class HitFeedback;
class RulesHost;
class TimeScale;
class VantrelCameraRig;
struct MatchContext;
struct MatchState;

class RoundFlow : public platform::Node {
public:
    static constexpr double ROUND_CARD_HOLD = 1.05;  // s
    static constexpr double MATCH_CARD_HOLD = 1.6;   // s
    static constexpr double CARD_POP_TIME = 0.18;    // s the card and its splat take to pop in
    static constexpr double CARD_FADE_TIME = 0.22;   // s
    static constexpr float ROUND_INVULN = 1.1f;      // s, both fighters after a round
    static constexpr float RESPAWN_INVULN = 0.8f;    // s
    static constexpr double STYLE_BANNER_TIME = 0.54;  // s
    static constexpr int STYLE_BANNER_SIZE = 18;
    static constexpr const char* BRUSH_FONT = "assets/ui/fonts/KaushanScript-Regular.ttf";
    static constexpr const char* COMBAT_FX_GROUP = "combat_fx";

    RoundFlow();
    ~RoundFlow() override;

    void setup(const MatchContext& context, HitFeedback* feedback);

    // ---- knock-outs
    void _on_player_died();
    void _on_enemy_died();
    // The duel's round end for the knocked-out fighter: state that the end of every fixed step moves
    // on (the KO moment's slow motion and the card in the steps' real time, the fall in game time), so
    // the next round starts on the same step however the frames fall. It begins once the killing
    // step is over, so the attacker's own follow-up never meets a fighter already reset.
    void _end_round(platform::Ref<Fighter> loser, int match_gen);
    void _advance_round_end();
    bool round_end_running() const { return round_end_.phase != RoundEndPhase::None; }
    void enter_tree() override;

    // ---- matches
    void _begin_new_match_generation();
    void _free_combat_fx();
    // A fresh match through the countdown, a new rival style offline (the pause menu's RESTART MATCH).
    void restart_match();
    void return_to_main_menu();
    void prepare_new_match(bool roll_rival);
    // The match-over screen's rematch: a new match, its banner, then the intro countdown.
    void offline_rematch();
    void _offline_match_over(const std::string& headline);

    // ---- the rival
    void _roll_enemy_style();
    void _roll_enemy_weapon();
    // The banner naming the rival's style after `prefix` ("RIVAL // ", "NEXT RIVAL // ").
    void _announce_enemy_style(const std::string& prefix);

    // ---- respawn
    void _reset_fighters_for_round(Fighter* loser = nullptr);

    // ---- cards and banners; each returns the tween whose end is the card's or banner's end (null when
    // nothing shows)
    void _mirror_round_card(bool host_won, bool match_over, bool no_score = false);
    std::shared_ptr<platform::Tween> _show_round_card_local(bool player_won, int left_score, int right_score,
                                                            bool match_over, const std::string& score_suffix = "",
                                                            const std::string& caption_override = "");
    // The online host's "round_card" event, shown from the guest's side (the event is checked first).
    void _show_remote_round_card(const platform::Value& event);
    platform::TexturePtr _winner_portrait(const Fighter* fighter) const;
    // Reads both fighters' portraits into the texture cache, so the first round card does not stop
    // the game at the knock-out to decode one.
    void preload_round_card_art() const;
    std::shared_ptr<platform::Tween> show_round_card(const std::string& title, const std::string& caption,
                                                     int left_score, int right_score, const glm::vec4& left_colour,
                                                     const glm::vec4& right_colour, const glm::vec4& winner_colour,
                                                     double hold, platform::TexturePtr portrait = nullptr,
                                                     const std::string& score_suffix = "");
    // A centred label in the brush font under `parent`, outlined in dark when asked.
    platform::Label* _card_label(platform::Control* parent, const std::string& text, int font_size,
                                 const glm::vec4& colour, bool outlined = false);
    std::shared_ptr<platform::Tween> _show_round_banner(const std::string& message, double duration, int font_size);

    // The local versus form of a banner text (the text itself when it has none).
    static std::string versus_banner_text(const std::string& message);
    // The online guest's form of a banner text; empty when it is not sent.
    static std::string guest_banner_text(const std::string& message);

    // ---- inspection
    platform::Control* round_card() const { return round_card_.get(); }
    platform::Label* card_title() const { return card_title_.get(); }
    platform::Label* banner() const { return banner_.get(); }
    int round_cards_shown() const { return round_cards_shown_; }

private:
    Fighter* player() const;
    Fighter* enemy() const;
    bool generation_changed(int gen) const;
    void _zero_scores();
    const std::shared_ptr<platform::Font>& brush_font();
    void _finish_round_end();

    enum class RoundEndPhase { None, Pending, KoMoment, Fall, Card };
    struct RoundEnd {
        RoundEndPhase phase = RoundEndPhase::None;
        platform::Ref<Fighter> loser;
        int gen = 0;
        double left = 0.0;  // s of the phase
        bool player_won = false;
        bool over = false;
    };
    RoundEnd round_end_;
    platform::Connection step_connection_;

    RulesHost* host_ = nullptr;
    MatchState* state_ = nullptr;
    TimeScale* time_ = nullptr;
    platform::Ref<HitFeedback> feedback_;
    platform::Ref<Fighter> player_;
    platform::Ref<Fighter> enemy_;
    platform::Ref<VantrelCameraRig> rig_;
    platform::Ref<platform::Node> interface_;
    const std::vector<platform::TexturePtr>* splats_ = nullptr;
    std::shared_ptr<platform::Font> _brush_font;
    platform::Ref<platform::Control> round_card_;
    platform::Ref<platform::Label> card_title_;
    platform::Ref<platform::Label> banner_;
    int round_cards_shown_ = 0;
};

}  // namespace vantrel
