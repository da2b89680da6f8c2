// The menus as the GL renderer draws them over the game (SDL's offscreen driver, the real Main): on every
// framed screen the title and the lowest buttons stand on the paper, clear of the brushed frame's
// strokes. Each part is found in the picture itself: drawn with and without it, the pixels that change
// are the part's; drawn with and without the frame, the pixels that change are the frame's ink. With
// VANTREL_SHOT_DIR set, every screen is also written there as a PNG for looking at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/main/main.h"
#include "game/menus/character_select.h"
#include "game/menus/controls_panel.h"
#include "game/menus/info_panels.h"
#include "game/menus/main_menu.h"
#include "game/menus/match_flow.h"
#include "game/menus/match_over.h"
#include "game/menus/pause_menu.h"
#include "game/menus/settings_panel.h"
#include "platform/app/app.h"
#include "platform/assets/image.h"
#include "platform/core/scene_tree.h"
#include "platform/render/renderer.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/gui.h"
#include "support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using platform::Control;

// Bounding rectangle and number of the pixels added to it. The corners start reversed, so the
// first add sets all four: adding (5, 7) gives x0 = x1 = 5 and y0 = y1 = 7. A box that got no
// pixels keeps x0 = 2^30 and x1 = -1, so a loop from x0 to x1 runs zero times.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive
    int count = 0;
    bool empty() const { return count == 0; }
    void add(int x, int y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        ++count;
    }
};

class MenuLookTest : public ::testing::Test {
protected:
    static constexpr int W = 1280, H = 720;
    void SetUp() override {
        // Has to be set before app.init, because SDL picks its video driver when video starts. The
        // last argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        platform::set_resource_root(VANTREL_SOURCE_DIR);
        platform::AppConfig config;
        config.title = "vantrel menu look";
        config.width = W;
        config.height = H;
        config.resizable = false;
        config.allow_offscreen = true;
        std::string error;
        // A machine that can't bring up the renderer skips the test instead of failing it. main
        // then stays null, which is why TearDown checks it.
        if (!app.init(config, &error)) GTEST_SKIP() << error;
        // The settings path lies in the temporary directory, so the run neither reads nor writes a
        // player's own settings. The tree takes ownership and main only borrows.
        main = app.tree().set_root(std::make_unique<vantrel::Main>(dir.file("settings.cfg")));
        frames(3);
    }
    void TearDown() override {
        if (main) app.tree().clear_root();
    }
    // Advances the app by n fixed steps of 1/60 s, independent of the wall clock: 20 frames are a
    // third of a second of game time.
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.iterate(1.0 / 60.0);
    }
    // One frame runs before the capture so that a hide or show just made reaches the picture. Two
    // draws are therefore a step apart in time, and anything still animating would count as a
    // difference. A failed capture is recorded as a failure and yields an empty image.
    platform::Image draw() {
        frames(1);
        std::optional<platform::Image> shot = app.render_backend()->capture_frame();
        EXPECT_TRUE(shot && shot->width == W && shot->height == H);
        return shot ? *shot : platform::Image{};
    }
    // The picture drawn with `part` hidden.
    platform::Image without(Control* part) {
        // The part is left shown, but the screen only has it again after the next frame, which the
        // next draw runs.
        part->hide();
        platform::Image image = draw();
        part->show();
        return image;
    }
    // The pixels where two pictures differ clearly.
    static Box changed(const platform::Image& a, const platform::Image& b) {
        Box box;
        // An empty or differently sized picture gives an empty box, which the callers' minimum
        // pixel counts then reject.
        if (a.empty() || a.pixels.size() != b.pixels.size()) return box;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                // Rows are stored one after another with four values per pixel: at width 1280,
                // pixel (10, 2) starts at (2 * 1280 + 10) * 4 = 10280.
                const size_t i = (size_t(y) * size_t(a.width) + size_t(x)) * 4;
                int d = 0;
                // The largest difference among the first three channels decides, and the fourth is
                // ignored. Channel differences of 40, 10 and 5 give 40 and are dropped as slight;
                // 60, 0 and 0 give 60 and count.
                for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])));
                if (d > 50) box.add(x, y);
            }
        return box;
    }
    // The frame's changed pixels inside a box grown by `margin`.
    static int count_in(const platform::Image& a, const platform::Image& b, const Box& box, int margin) {
        int n = 0;
        // The grown box is clamped to the picture: rows 700..719 with margin 2 become 698..719 at
        // height 720.
        for (int y = std::max(0, box.y0 - margin); y <= std::min(a.height - 1, box.y1 + margin); ++y)
            for (int x = std::max(0, box.x0 - margin); x <= std::min(a.width - 1, box.x1 + margin); ++x) {
                const size_t i = (size_t(y) * size_t(a.width) + size_t(x)) * 4;
                int d = 0;
                for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])));
                // Same threshold as in changed, so a pixel counts here exactly when it would count
                // as frame ink there.
                n += d > 50;
            }
        return n;
    }
    void save(const std::string& name, const platform::Image& image) {
        if (const char* out = std::getenv("VANTREL_SHOT_DIR")) platform::save_png(std::string(out) + "/" + name + ".png", image);
    }

#if defined(__SANITIZE_ADDRESS__)
    // Declared ahead of app, so it is built first and destroyed last, and leak reports leave out
    // what this thread allocates in between.
    __lsan::ScopedDisabler mesa_allocations;
#endif
    // Outlives app, since members are destroyed in reverse order.
    test_support::TempDir dir{"vantrel_menu_look"};
    platform::App app;
    vantrel::Main* main = nullptr;
};

TEST_F(MenuLookTest, EveryFramedScreenKeepsItsTitleAndLowestButtonsOffTheFrame) {
    vantrel::MatchFlow& flow = *main->match_flow;
    // A screen: how it opens, the control holding its frame, its title and its lowest buttons.
    struct Screen {
        const char* name;
        // These are functions, not stored pointers, because the controls are looked up only after
        // open has run. A null title means the screen has no title check.
        std::function<void()> open;
        std::function<Control*()> framed;
        std::function<Control*()> title;
        std::function<std::vector<Control*>()> bottom;
    };
    auto child = [](Control* parent, const char* name) { return parent->find_child_as<Control>(name, false); };
    auto action = [](Control* panel) { return std::vector<Control*>{panel->find_child_as<Control>("Action", false)}; };
    const Screen screens[] = {
        // The logo is art of its own, drawn over the frame: only the buttons are held to the frame.
        {"main_menu", [] {}, [&] { return flow.main_menu()._menu_root; }, [] { return static_cast<Control*>(nullptr); },
         [&] { return std::vector<Control*>{flow.main_menu()._main_page->find_child_as<Control>("CREDITS", false)}; }},
        {"pause",
         [&] {
             flow.start_match();
             // Waits for the match to start before pausing, for at most 240 frames, or 4 seconds
             // of game time.
             for (int i = 0; i < 240 && !main->match_started; ++i) frames(1);
             flow.pause_menu()._pause_game();
         },
         [&] { return flow.pause_menu()._pause_root; }, [&] { return child(flow.pause_menu()._pause_root, "Title"); },
         [&] { return std::vector<Control*>{flow.pause_menu()._pause_main_menu}; }},
        {"stats", [&] { flow.info_panels()._show_stats(); }, [&] { return flow.info_panels()._stats_panel; },
         [&] { return child(flow.info_panels()._stats_panel, "Title"); }, [&] { return action(flow.info_panels()._stats_panel); }},
        {"howto", [&] { flow.info_panels()._show_howto(); }, [&] { return flow.info_panels()._howto_panel; },
         [&] { return child(flow.info_panels()._howto_panel, "Title"); }, [&] { return action(flow.info_panels()._howto_panel); }},
        {"credits", [&] { flow.info_panels()._show_credits(); }, [&] { return flow.info_panels()._credits_panel; },
         [&] { return child(flow.info_panels()._credits_panel, "Title"); }, [&] { return action(flow.info_panels()._credits_panel); }},
        {"licenses",
         [&] {
             flow.info_panels()._show_credits();
             flow.info_panels()._show_licenses();
         },
         [&] { return flow.info_panels()._licenses_panel; }, [&] { return child(flow.info_panels()._licenses_panel, "Title"); },
         [&] { return action(flow.info_panels()._licenses_panel); }},
        {"settings", [&] { flow.settings_panel()._show_settings_from_menu(); }, [&] { return flow.settings_panel()._settings_card; },
         [&] { return child(flow.settings_panel()._settings_card, "Title"); },
         [&] { return std::vector<Control*>{flow.settings_panel()._settings_back_button}; }},
        {"controls",
         [&] {
             flow.settings_panel()._show_settings_from_menu();
             flow.controls_panel()._show_controls_panel();
         },
         [&] { return flow.controls_panel()._controls_panel; }, [&] { return child(flow.controls_panel()._controls_panel, "Title"); },
         [&] { return std::vector<Control*>{flow.controls_panel()._controls_back_button, flow.controls_panel()._controls_defaults_button}; }},
        {"select", [&] { flow.main_menu()._join_fight(); }, [&] { return flow.character_select()._select_title->parent_control(); },
         [&] { return static_cast<Control*>(flow.character_select()._select_title); },
         [&] { return std::vector<Control*>{flow.character_select()._select_back_button, flow.character_select()._select_fight_button}; }},
        {"match_over", [&] { flow.match_over().offline_show_match_over("YOU WIN!", "1 win  -  0 losses  -  streak 1 (best 1)"); },
         [&] { return flow.match_over()._match_over_panel; }, [&] { return child(flow.match_over()._match_over_panel, "Title"); },
         [&] { return std::vector<Control*>{flow.match_over()._match_over_menu_button}; }},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        // Each screen opens from the main menu, so none depends on what the one before left open.
        flow._return_to_main_menu();
        s.open();
        app.tree().set_paused(true);  // the world behind holds still between the pictures
        frames(20);                   // and the screen's own pops and fades are over
        Control* framed = s.framed();
        ASSERT_NE(framed, nullptr);
        Control* frame = framed->find_child_as<Control>("Frame", false);
        Control* title = s.title();
        ASSERT_NE(frame, nullptr);
        const platform::Image full = draw();
        save(std::string("menu_look_") + s.name, full);

        const platform::Image no_frame = without(frame);
        // This box spans the whole frame, and title and buttons lie within it, so overlapping
        // boxes would prove nothing. The checks below count ink pixels inside each part's own box
        // instead.
        const Box ink = changed(full, no_frame);
        // Without this minimum, a frame that never drew would pass every zero-ink check below.
        EXPECT_GT(ink.count, 2000) << "the frame shows";

        if (title) {
            // Likewise, a title that changed nothing would give an empty box with no ink in it,
            // hence the minimum count next.
            const Box letters = changed(full, without(title));
            EXPECT_GT(letters.count, 150) << "the title shows";
            // No frame ink among the title's letters or within 2 px of them.
            EXPECT_EQ(count_in(full, no_frame, letters, 2), 0)
                << "title at rows " << letters.y0 << ".." << letters.y1 << ", frame ink from row " << ink.y0;
        }

        for (Control* b : s.bottom()) {
            ASSERT_NE(b, nullptr);
            SCOPED_TRACE(b->name());
            // The box is a full rectangle, so ink beside a button's rounded corners counts too.
            // With pill rows 600..640, rows 598..642 must be free of ink.
            const Box pill = changed(full, without(b));
            EXPECT_GT(pill.count, 1000) << "the button shows";
            EXPECT_EQ(count_in(full, no_frame, pill, 2), 0)
                << "button at rows " << pill.y0 << ".." << pill.y1 << ", frame ink to row " << ink.y1;
        }
        // The next screen's open may need running frames, as the wait for the match start does.
        app.tree().set_paused(false);
    }
}

}  // namespace
