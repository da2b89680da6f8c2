// The drawing pad as the GL renderer draws it over the game (SDL's offscreen driver, the real Main):
// paper inside the pad box over a dimmed screen, the picked card washed in the caster's ink, the trace
// guide in the guide box and the stroke in the caster's colour. With VANTREL_SHOT_DIR set, the picture
// is also written there as a PNG for looking at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "game/input/symbol_pad.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "platform/app/app.h"
#include "platform/assets/image.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_events.h"
#include "platform/render/renderer.h"
#include "support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using vantrel::rune_index;
using vantrel::RuneId;

glm::vec3 colour_at(const platform::Image& image, glm::vec2 at) {
    return glm::vec3(platform::pixel_at(image, static_cast<int>(at.x), static_cast<int>(at.y))) / 255.0f;
}

TEST(SymbolPadLook, PaperCardsGuideAndStrokeInTheCastersInk) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler mesa_allocations;
#endif
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::set_resource_root(VANTREL_SOURCE_DIR);
    test_support::TempDir dir{"vantrel_pad_look"};
    platform::App app;
    platform::AppConfig config;
    config.title = "vantrel pad look";
    config.width = 1280;
    config.height = 720;
    config.resizable = false;
    config.allow_offscreen = true;
    std::string error;
    if (!app.init(config, &error)) GTEST_SKIP() << error;
    auto* main = app.tree().set_root(std::make_unique<vantrel::Main>(dir.file("settings.cfg")));
    for (int i = 0; i < 3; ++i)
        app.iterate(1.0 / 60.0);
    // In a match, where the skill key opens the pad.
    main->match_flow->start_match();
    for (int i = 0; i < 400 && !main->match_started; ++i)
        app.iterate(1.0 / 60.0);
    ASSERT_TRUE(main->match_started);

    vantrel::SymbolPad& pad = *main->symbol_pad;
    const glm::vec4 red{0.9f, 0.15f, 0.1f, 1.0f};
    vantrel::RuneSet locked;
    locked.set(rune_index(RuneId::Slash));
    pad.begin_session(red, 12.0f, 66.0f, locked);  // lightning (70) is too dear
    app.iterate(1.0 / 60.0);
    const platform::Rect2 wave = pad.selection_rects()[rune_index(RuneId::Wave)];
    const glm::vec2 wave_centre = wave.position + wave.size * 0.5f;
    platform::MouseButtonEvent press;
    press.position = wave_centre;
    press.button = platform::MOUSE_LEFT;
    press.pressed = true;
    app.tree().push_input(press);
    ASSERT_EQ(pad.selected_symbol, RuneId::Wave);
    // A stroke part way across the guide area.
    const platform::Rect2 box = vantrel::SymbolPad::pad_box(pad.size());
    const glm::vec2 from = box.position + glm::vec2(200.0f, 420.0f),
                    to = box.position + glm::vec2(520.0f, 520.0f);
    pad.points = {from, (from + to) * 0.5f + glm::vec2(0.0f, -40.0f), to};
    pad.queue_redraw();
    app.iterate(1.0 / 60.0);
    const std::optional<platform::Image> shot = app.render_backend()->capture_frame();
    ASSERT_TRUE(shot && shot->width == 1280 && shot->height == 720);
    if (const char* out = std::getenv("VANTREL_SHOT_DIR"))
        platform::save_png(std::string(out) + "/symbol_pad.png", *shot);

    const glm::vec3 outside = colour_at(*shot, {20.0f, 360.0f});
    EXPECT_LT(outside.r + outside.g + outside.b, 1.2f) << "the screen round the pad is dimmed";
    const glm::vec3 paper = colour_at(*shot, box.position + glm::vec2(box.size.x * 0.5f, 281.0f));
    EXPECT_GT(paper.r + paper.g + paper.b, 2.1f) << "the pad is paper";
    // The picked card is washed in red; the locked one is not.
    const glm::vec3 card = colour_at(*shot, wave.position + glm::vec2(wave.size.x - 30.0f, 45.0f));
    EXPECT_GT(card.r, card.g + 0.3f) << card.r << " " << card.g;
    const platform::Rect2 slash = pad.selection_rects()[rune_index(RuneId::Slash)];
    const glm::vec3 locked_card = colour_at(*shot, slash.position + glm::vec2(slash.size.x - 30.0f, 45.0f));
    EXPECT_LT(locked_card.r, locked_card.g + 0.2f);
    // The stroke's middle is the caster's red over a black edge.
    const glm::vec3 stroke = colour_at(*shot, from + (to - from) * 0.12f + glm::vec2(0.0f, -9.0f));
    EXPECT_GT(stroke.r, stroke.g + 0.3f) << stroke.r << " " << stroke.g << " " << stroke.b;
    app.tree().clear_root();
}

}  // namespace
