// The effects in a real window (software GL under the test X server), played as a player plays them:
// the combo against the rival a step away, a charge, a ki jump with its hover and landing, a dash,
// and the bursts that later moves throw (the cannon's blast, the bind prison, a rune's lock, a skill
// ring) called as those moves call them. Each is drawn at its peak and written to shots/ in the build
// folder to be looked at; the test checks that the ink shows in the picture and that nothing stays
// behind once the effects are over.
#include <gtest/gtest.h>

#include <filesystem>

#include "fighter_drive.h"
#include "game/effects/effects_system.h"
#include "platform/app/app.h"
#include "platform/assets/image.h"
#include "platform/render/renderer.h"
#include "support/app_window.h"
#include "support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace vantrel;

// The share of pixels near the ink colour (its hue, saturated): what the effects add to the grey and
// white arena.
double ink_share(const platform::Image& img, const glm::vec4& ink) {
    const glm::vec3 want = glm::normalize(glm::vec3(ink));
    double n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const glm::vec3 c = glm::vec3(glm::vec4(platform::pixel_at(img, x, y))) / 255.0f;
            const float len = glm::length(c);
            const float sat = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
            if (len > 0.05f && sat > 0.25f && glm::dot(c / len, want) > 0.97f) n += 1;
        }
    return n / (static_cast<double>(img.width) * img.height);
}

TEST(EffectsLookTest, EffectsAtTheirPeakInAWindow) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler mesa_allocations;
#endif
    test_support::TempDir dir("vantrel_fx_look");
    platform::App app;
    platform::AppConfig config;
    std::string error;
    ASSERT_TRUE(test_support::open_app_window(app, config, "effects", &error)) << error;
    platform::Renderer* renderer = app.render_backend();
    ASSERT_NE(renderer, nullptr);
    auto* main = app.tree().set_root(std::make_unique<Main>(dir.file("settings.cfg")));
    const std::string shots = std::string(VANTREL_BINARY_DIR) + "/shots";
    std::filesystem::create_directories(shots);

    fighter_drive::Drive drive(*main, app.tree(), [&] { app.tree().advance_frame(1.0 / 60.0); });
    drive.start_match();
    Fighter& p = *main->player;
    Fighter& rival = *main->enemy;
    // The rival a step ahead and to the side, facing the player, as --rival-near sets it up.
    const glm::vec3 f = p.facing();
    const glm::vec3 side(-f.z, 0.0f, f.x);
    rival.set_global_position(p.global_position() + f * 2.2f + side * 0.5f);
    rival.set_facing_yaw(p.facing_yaw() + 3.14159265f);
    rival.reset_physics_interpolation();
    rival.set_input_enabled(false);  // a standing rival
    drive.seconds(0.3);
    const glm::vec4 ink = p.ink_color;

    auto share_now = [&](const std::string& name) {
        for (int i = 0; i < 2; ++i) renderer->draw_frame(app.tree(), 1.0, {config.width, config.height});
        auto image = renderer->capture_frame();
        if (!image) return -1.0;
        if (!name.empty()) platform::save_png(shots + "/fx_" + name + ".png", *image);
        return ink_share(*image, ink);
    };
    auto nothing_left = [&] {
        if (!main->effects->particles().empty()) return false;
        for (const auto& c : main->effects->children())
            if (dynamic_cast<InkRibbon*>(c.get())) return false;
        return true;
    };
    // The picture at the effect's peak holds more ink than the same view once the effect is over.
    // The paint its drops left is cleared before the view is taken again (and so before the next
    // effect): it stays by design and is the ink store's to show.
    auto settle = [&](const std::string& name, double peak) {
        SCOPED_TRACE(name);
        for (int i = 0; i < 150 && !nothing_left(); ++i) drive.frames(1);
        EXPECT_TRUE(nothing_left()) << "effects stay behind";
        main->clear_ink_marks();
        drive.frames(1);
        const double after = share_now("");
        EXPECT_GT(peak, after + 0.0001) << "no ink of the effect in the picture";
    };
    auto shot = [&](const std::string& name) { settle(name, share_now(name)); };
    auto click = [&](bool down) {
        platform::MouseButtonEvent e;
        e.button = platform::MOUSE_LEFT;
        e.pressed = down;
        e.position = {config.width * 0.5f, config.height * 0.5f};
        platform::Input::of(app.tree()).parse_input_event(e);
        app.tree().push_input(e);
    };
    auto attack = [&] {
        click(true);
        drive.frames(2);
        click(false);
    };

    // The combo: each hit at the moment its arc and hit card are out.
    for (int hit = 1; hit <= 3; ++hit) {
        attack();
        int waited = 0;
        while (main->effects->count(FxTag::SlashAirDot) == 0 && waited++ < 40) drive.frames(1);
        drive.frames(3);
        shot("combo_" + std::to_string(hit));
        drive.seconds(0.35);
    }
    drive.seconds(1.0);

    // Ki: charge (the pulse), then a ki jump, its hover, and the landing.
    drive.key(platform::key::LEFT_CTRL, true);
    drive.seconds(0.5);
    const double charging = share_now("charge_pulse");
    drive.key(platform::key::LEFT_CTRL, false);
    settle("charge_pulse", charging);
    p.ink = p.max_ink;
    drive.key(platform::key::SPACE, true);
    drive.frames(6);
    const double jump = share_now("ki_jump");
    drive.seconds(0.5);
    share_now("hover");  // far up in the sky, the wisps are small: looked at, not measured
    drive.key(platform::key::SPACE, false);
    for (int i = 0; i < 240 && !p.is_on_floor(); ++i) drive.frames(1);
    drive.frames(4);
    shot("landing");
    EXPECT_GT(jump, 0.0);

    // A dash: double sneak.
    drive.tap(platform::key::LEFT_SHIFT);
    drive.frames(3);
    drive.tap(platform::key::LEFT_SHIFT);
    drive.frames(5);
    shot("dash");
    drive.seconds(1.0);

    // What later moves throw, called as they call it.
    const glm::vec3 ahead = p.global_position() + p.facing() * 3.0f;
    Main* world = main;
    world->spawn_ultimate_cannon_impact(ahead, ink);
    drive.frames(8);
    shot("ultimate_impact");
    drive.seconds(1.0);
    // The combo's last hit, landing when the brush gets there, knocked the rival away: it stands
    // where it stood for the binding.
    rival.set_global_position(p.global_position() + p.facing() * 2.2f + side * 0.5f);
    rival.velocity = glm::vec3(0.0f);
    rival.reset_physics_interpolation();
    drive.frames(1);
    world->spawn_bind_runes(rival.global_position() + glm::vec3(0, 0.9f, 0), ink, 1.2f);
    world->spawn_bind_rings(&rival, ink, 1.2f);
    drive.seconds(0.5);
    shot("bind_prison");
    drive.seconds(1.2);
    world->spawn_glyph_lock_burst(p.global_position() + glm::vec3(0, 1.4f, 0) + p.facing() * 0.6f, ink, "slash");
    world->spawn_rune_burst(p.global_position() + glm::vec3(0, 1.3f, 0), p.facing(), ink, 1.0f);
    drive.frames(6);
    shot("rune_burst");
    drive.seconds(1.0);
    const RingPath ring = ring_points(p.global_position() + glm::vec3(0, 0.3f, 0), 1.2f);
    InkBandEvent band;
    band.color = ink;
    band.width = 0.34f;
    band.hold = 0.6f;
    band.dissolve = 0.3f;
    band.follow = &p;
    band.drops = 3;
    band.inner = 0.3f;
    world->events().push_band(ring.points, ring.hints, band);
    drive.frames(10);
    shot("ink_ring");

    // Once everything has run out, nothing is left drawing.
    drive.seconds(2.5);
    EXPECT_TRUE(main->effects->particles().empty());
    EXPECT_EQ(main->effects->live_looks(), 0);
    int ribbons = 0;
    for (const auto& c : main->effects->children()) ribbons += dynamic_cast<InkRibbon*>(c.get()) != nullptr;
    EXPECT_EQ(ribbons, 0);
}

}  // namespace
