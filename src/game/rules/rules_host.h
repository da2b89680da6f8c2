#pragma once
// RulesHost: what the round flow and the hit feedback ask of the game around them (Main in the game, a
// small host in tests). Each operation belongs to another system (effects, ink, HUD, results, menus,
// online play, the other modes); each defaults to doing nothing, so a host without it only skips that
// step.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/value.h"

namespace vantrel {

class Fighter;

class RulesHost {
public:
    virtual ~RulesHost() = default;

    // ---- effects
    virtual void _spawn_hit_ink_card(const glm::vec3& /*position*/, const glm::vec4& /*colour*/,
                                     double /*strength*/) {}
    virtual void spawn_slash_cut_mark(const glm::vec3& /*position*/, const glm::vec4& /*colour*/,
                                      double /*strength*/, bool /*cross*/) {}
    virtual void _spawn_ink_droplets(const glm::vec3& /*origin*/, const glm::vec4& /*colour*/, int /*count*/,
                                     float /*spread*/) {}
    virtual void spawn_manga_impact_burst(const glm::vec3& /*origin*/, const glm::vec4& /*colour*/) {}
    virtual void _play_world_sfx(const std::string& /*path*/, const glm::vec3& /*position*/, float /*volume_db*/,
                                 float /*pitch*/, float /*max_distance*/) {}
    // A vibration of the handheld, honouring the haptics setting.
    virtual void vibrate(int /*duration_msec*/) {}

    // ---- online play: effect calls, cards and banners the host sends the guest
    virtual void _relay_effect(const std::string& /*name*/, const platform::Value& /*args*/) {}
    virtual void _send_combat_event(const platform::Value& /*event*/) {}
    virtual bool _is_online_host() const { return false; }

    // ---- sounds, HUD, results
    virtual void play_stinger(const std::string& /*name*/) {}
    virtual void _refresh_score_hud() {}
    virtual void set_crosshair_visible(bool /*visible*/) {}
    virtual void set_mobile_gameplay_visible(bool /*visible*/) {}
    virtual void record_match_result(int /*result*/) {}
    virtual std::string stats_summary() const { return {}; }

    // ---- the world and the other modes
    virtual void clear_ink_marks() {}
    virtual void _face_out_of_spawn(Fighter* /*fighter*/, const Fighter* /*rival*/) {}
    virtual void _resolve_ink_colors() {}
    // The rival takes a melee weapon and a gun (by their roster ids).
    virtual void _give_rival_weapons(const std::string& /*melee_id*/, const std::string& /*gun_id*/) {}

    // ---- menus and input screens
    virtual void _hide_drawing_pad() {}
    virtual void start_intro() {}
    // The match is over offline: the menus show the match-over screen with the headline and the summary.
    virtual void offline_show_match_over(const std::string& /*headline*/, const std::string& /*summary*/) {}
};

}  // namespace vantrel
