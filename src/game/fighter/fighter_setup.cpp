// Character setup: which character a fighter plays, the roster's stats, the collision capsule and its
// ink colour (the body itself is the presentation's).
#include "game/fighter/fighter.h"
#include "game/fighter/fighter_animation.h"
#include "game/fighter/fighter_brush.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_weapon.h"
#include "game/shell/character_roster.h"
#include "game/shell/world_looks.h"
#include "game/fighter/ai_styles.h"
#include "platform/physics/shape.h"

namespace vantrel {

void Fighter::_build_visuals() {
    if (!presentation_->has_body()) {
        presentation_->_build_body();
        brush_->_build_brush();
        weapon_->_refresh_weapon_visual();
    }
    if (!_capsule_built) {
        add_shape(platform::Shape3D::capsule(CAPSULE_RADIUS, CAPSULE_HEIGHT),
                  platform::Transform3D::from_position({0, CAPSULE_CENTRE, 0}));
        _capsule_built = true;
    }
}

void Fighter::apply_character_stats() {
    // The AI plays on the base values: its health and damage come from its difficulty.
    if (is_ai_driven()) {
        move_speed = _base_move_speed;
        jump_mult = 1.0f;
        hover_duration = MAX_HOVER_DURATION;
        return;
    }
    const CharacterStats& s = CharacterRoster::get_entry(character_id).stats;
    max_hp = _base_max_hp * s.hp;
    move_speed = _base_move_speed * s.speed;
    damage_mult = s.power;
    jump_mult = s.jump;
    hover_duration = MAX_HOVER_DURATION * s.hover;
}

void Fighter::set_character(const std::string& new_id) {
    const std::string id = CharacterRoster::get_entry(new_id).id;
    // The same character on a body of the kind wanted is no switch: health stays as it is. The emergency
    // body is no roster body whatever the fighter wants, so on it the same id is no switch either. The
    // stats are applied all the same, because the kind of control may have changed: a rival handed back
    // to the AI must not keep the roster speed, jump and hover it had while a player drove it.
    const bool same_body = presentation_->has_body() && (_is_vroid_body == wants_roster_body() ||
                                                        (presentation_->is_emergency_body() && !_is_vroid_body));
    if (id == character_id && same_body) {
        apply_character_stats();
        return;
    }
    character_id = id;
    brush_->remove_brush();
    presentation_->remove_body();
    animation_->reset_clip();
    presentation_->_build_body();
    brush_->_build_brush();
    weapon_->_refresh_weapon_visual();
    animation_->_setup_animation_player();
    animation_->_play_animation("idle", 0.0f, 1.0f, true);
    presentation_->_apply_ink_color();
    apply_character_stats();
    hp = max_hp;
}

void Fighter::set_ink_color(const glm::vec4& color) {
    ink_color = CharacterRoster::shown_ink(color, WorldLooks::of(this));
    presentation_->_apply_ink_color();
    weapon_->refresh_weapon_look();
}

void Fighter::set_ai_style(AiStyle style) {
    ai_style = style;
    set_ink_color(ai_style_entry(style).ink);
}

}  // namespace vantrel
