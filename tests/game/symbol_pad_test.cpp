/*
 * Opens a SymbolPad on a 1280 by 720 screen, feeds it mouse and touch events, and checks what it
 * reports and shows. The fixture routes the pad's three signals into a list of casts and two
 * counters, which its tests read beside the pad's message, selected card and visibility. Each test
 * starts with begin_session, giving colour, seconds, ki and, in one test, a set of locked runes.
 * Time passes only when a test advances frames, so a deadline is reached by running enough of them
 * after the input that starts it.
 */
#include "game/input/symbol_pad.h"

#include <gtest/gtest.h>

#include "platform/ui_fixture.h"

namespace vantrel {
namespace {

constexpr glm::vec2 SCREEN{1280.0f, 720.0f};
const glm::vec4 BLUE{0.2f, 0.45f, 1.0f, 1.0f};

class SymbolPadTest : public uitest::UiTest {
protected:
    SymbolPadTest() {
        platform::set_resource_root(VANTREL_SOURCE_DIR);
        // Deadlines have to follow the simulated frames. On a wall clock the frames of run_seconds
        // would pass almost at once and a twelve-second limit would never be reached.
        tree.use_step_clock(1000);
        pad = add<SymbolPad>(root);
        pad->set_anchors(0.0f, 0.0f, 1.0f, 1.0f);
        pad->set_size(SCREEN);
        // The pad begins hidden, so a later is_visible() proves that begin_session showed it.
        pad->hide();
        pad->symbol_cast.connect([this](const std::string& name, const StrokePath& points) {
            // Names pile up across the sessions of one test, while cast_points keeps only the
            // latest stroke.
            casts.push_back(name);
            cast_points = points;
        });
        pad->cancelled.connect([this] { ++cancels; });
        pad->failed.connect([this] { ++failures; });
    }

    void run_seconds(double seconds) {
        // Adding a half rounds to the nearest frame, so a product that falls just under a whole
        // number does not lose one: 0.25 s gives 15 frames and 0.1 s gives 6.
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i)
            tree.advance_frame(1.0 / 60.0);
    }

    // A card's centre on the screen.
    glm::vec2 card(RuneId rune) const {
        const platform::Rect2 r = pad->selection_rects()[rune_index(rune)];
        return r.position + r.size * 0.5f;
    }

    // The rune's guide traced with the mouse across the guide box, as a player copies the drawn guide.
    void trace_with_mouse(RuneId rune) {
        const platform::Rect2 box = SymbolPad::pad_box(SCREEN);
        platform::Rect2 guide = SymbolPad::guide_box_in(box.size);
        // guide_box_in knows only the pad's size, so its answer is relative to the pad's corner.
        // Without this shift the trace would land off the drawn guide.
        guide.position += box.position;
        const StrokePath& path = pad->recognizer().guide_path(rune);
        const glm::vec2 start = guide.position + path.front() * guide.size;
        mouse_move(start);
        mouse_button(start, true);
        // Ten moves cover each edge, and the tenth lands exactly on the next guide point, so
        // corners are never cut.
        for (std::size_t i = 0; i + 1 < path.size(); ++i)
            for (int s = 1; s <= 10; ++s)
                mouse_move(guide.position + glm::mix(path[i], path[i + 1], s / 10.0f) * guide.size,
                           platform::mouse_button_bit(platform::MOUSE_LEFT));
        mouse_button(guide.position + path.back() * guide.size, false);
    }

    SymbolPad* pad = nullptr;
    std::vector<std::string> casts;
    StrokePath cast_points;
    // Cancels and failures are counted apart, so a test can tell a pad the player closed from one
    // whose time ran out.
    int cancels = 0;
    int failures = 0;
};

TEST_F(SymbolPadTest, TheGuideBoxIsTheRecognisersUnitOfMeasure) {
    const platform::Rect2 box = SymbolPad::pad_box(SCREEN);
    EXPECT_EQ(box.size, glm::vec2(960.0f, 619.2f));
    // The displayed guide and the box the recogniser measures by must be the same size, or a
    // faithful copy of the guide would be scored as stretched.
    EXPECT_EQ(SymbolPad::guide_box_in(box.size).size, SymbolRecognizer::guide_box(SCREEN));
    // The six cards in their three rows, left column at x = 116.
    pad->begin_session(BLUE, 12.0f, 100.0f);
    // This comes to 405, so the right column starts at 116 + 405 + 10 = 531 and ends at 936 of the
    // pad's 960.
    const float width = (960.0f - 48.0f - 92.0f - 10.0f) / 2.0f;
    EXPECT_EQ(pad->selection_rects()[rune_index(RuneId::Projectile)],
              platform::Rect2(box.position + glm::vec2(116.0f, 60.0f), glm::vec2(width, 66.0f)));
    EXPECT_EQ(
        pad->selection_rects()[rune_index(RuneId::Bind)],
        platform::Rect2(box.position + glm::vec2(116.0f + width + 10.0f, 208.0f), glm::vec2(width, 66.0f)));
    EXPECT_EQ(pad->close_rect(),
              platform::Rect2(box.position + glm::vec2(960.0f - 108.0f, 12.0f), {88.0f, 34.0f}));
}

TEST_F(SymbolPadTest, AFreeDrawingCastsItsRuneThenTheResultLingersAThirdOfASecond) {
    pad->begin_session(BLUE, 12.0f, 100.0f);
    EXPECT_TRUE(pad->is_visible());
    EXPECT_EQ(pad->message, "DRAW ANY RUNE - OR PICK ONE");
    trace_with_mouse(RuneId::Wave);
    ASSERT_EQ(casts, std::vector<std::string>{"wave"});
    // The cast hands on the stroke resampled to 48 points, not the raw mouse positions.
    EXPECT_EQ(cast_points.size(), 48u);
    EXPECT_GT(pad->last_accuracy(), 0.9f);
    EXPECT_EQ(pad->message.rfind("WAVE  ", 0), 0u) << pad->message;
    EXPECT_FALSE(pad->session_active());

    // While the result shows, the pad swallows the pointer and draws nothing.
    EXPECT_TRUE(mouse_button({640.0f, 500.0f}, true));
    EXPECT_FALSE(pad->drawing);
    // The two runs bracket the third of a second: after 15 frames (0.25 s) the result still shows,
    // after 21 (0.35 s) it is gone.
    run_seconds(0.25);
    EXPECT_TRUE(pad->is_visible());
    run_seconds(0.1);
    EXPECT_FALSE(pad->is_visible());
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(failures, 0);
}

TEST_F(SymbolPadTest, FreeDrawHasNoClock) {
    pad->begin_session(BLUE, 12.0f, 100.0f);
    EXPECT_FALSE(pad->remaining_msec());
    run_seconds(30.0);
    EXPECT_TRUE(pad->is_visible());
    EXPECT_TRUE(pad->session_active());
}

TEST_F(SymbolPadTest, APickedCardFailsAfterItsTimeInRealTimeAndAPickAgainRestartsIt) {
    // At this scale 11 s of frames are only 2.2 s of game time, so a clock that followed game time
    // would not fail the card within this test.
    tree.set_time_scale(0.2);
    pad->begin_session(BLUE, 12.0f, 100.0f);
    mouse_button(card(RuneId::Bind), true);
    mouse_button(card(RuneId::Bind), false);
    EXPECT_EQ(pad->selected_symbol, RuneId::Bind);
    EXPECT_EQ(pad->message, "TRACE: BIND");
    run_seconds(11.0);
    mouse_button(card(RuneId::Bind), true);  // again at 11 s: another 12 s
    // That is 22.5 s after the first pick, well past its limit of 12 s but half a second short of
    // the new one at 23 s. The next 0.6 s crosses it.
    run_seconds(11.5);
    EXPECT_TRUE(pad->is_visible());
    EXPECT_EQ(failures, 0);
    run_seconds(0.6);
    EXPECT_FALSE(pad->is_visible());
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(casts.empty());
}

TEST_F(SymbolPadTest, ATraceAcceptedCastsThePickedRune) {
    pad->begin_session(BLUE, 12.0f, 100.0f);
    mouse_button(card(RuneId::Lightning), true);
    trace_with_mouse(RuneId::Lightning);
    EXPECT_EQ(casts, std::vector<std::string>{"lightning"});
    // Tracing another rune's shape against a card is refused and the card stays with its clock.
    pad->begin_session(BLUE, 12.0f, 100.0f);
    mouse_button(card(RuneId::Circle), true);
    trace_with_mouse(RuneId::Projectile);
    // Still the one lightning cast from the first session, so the refused trace added nothing.
    EXPECT_EQ(casts.size(), 1u);
    EXPECT_EQ(pad->selected_symbol, RuneId::Circle);
    EXPECT_TRUE(pad->remaining_msec());
    EXPECT_TRUE(pad->session_active());
    EXPECT_NE(pad->message.find("TRY AGAIN"), std::string::npos) << pad->message;
}

TEST_F(SymbolPadTest, OpeningClampsTheTimeAndTheKi) {
    pad->begin_session(BLUE, 1.0f, -5.0f);
    const int first = pad->session_id();
    // Every card needs ki it does not have.
    mouse_button(card(RuneId::Projectile), true);
    EXPECT_FALSE(pad->selected_symbol);
    EXPECT_EQ(pad->message, "NOT ENOUGH KI \u2014 45 REQUIRED");
    pad->begin_session(BLUE, 1.0f, 100.0f);
    EXPECT_EQ(pad->session_id(), first + 1);
    mouse_button(card(RuneId::Projectile), true);
    ASSERT_TRUE(pad->remaining_msec());
    // The requested 1 s was raised to 2 s. The figure is exact because no frame has run since the
    // card was pressed.
    EXPECT_EQ(*pad->remaining_msec(), 2000);
}

TEST_F(SymbolPadTest, ALockedCardDropsATraceBackToFreeDraw) {
    RuneSet locked;
    locked.set(rune_index(RuneId::Slash));
    pad->begin_session(BLUE, 12.0f, 100.0f, locked);
    mouse_button(card(RuneId::Wave), true);
    ASSERT_EQ(pad->selected_symbol, RuneId::Wave);
    // Pressing a locked card does more than refuse: it also clears the Wave pick and stops its
    // clock.
    mouse_button(card(RuneId::Slash), true);
    EXPECT_FALSE(pad->selected_symbol);
    EXPECT_FALSE(pad->remaining_msec());
    EXPECT_EQ(pad->message, "ULT CANNON - BRUSH ONLY");
}

TEST_F(SymbolPadTest, PressesOnCardsAndTheCloseBoxNeverStartAStroke) {
    pad->begin_session(BLUE, 12.0f, 0.0f);
    mouse_button(card(RuneId::Circle), true);  // unaffordable
    EXPECT_FALSE(pad->drawing);
    mouse_button(card(RuneId::Wave), true);
    EXPECT_FALSE(pad->drawing);
    // This point lies below the cards, where a left press would begin a stroke.
    mouse_button({640.0f, 500.0f}, true, platform::MOUSE_RIGHT);
    EXPECT_FALSE(pad->drawing) << "the right button does nothing";
    const platform::Rect2 close = pad->close_rect();
    mouse_button(close.position + close.size * 0.5f, true);
    EXPECT_FALSE(pad->is_visible());
    EXPECT_EQ(cancels, 1);
}

TEST_F(SymbolPadTest, ASecondFingerRestartsTheStroke) {
    pad->begin_session(BLUE, 12.0f, 100.0f);
    platform::TouchEvent down;
    down.index = 0;
    down.position = {500.0f, 500.0f};
    down.pressed = true;
    EXPECT_TRUE(push(down));
    platform::DragEvent drag;
    drag.index = 0;
    drag.position = {540.0f, 520.0f};
    push(drag);
    drag.position = {541.0f, 521.0f};  // under 4 pixels from the last point
    push(drag);
    EXPECT_EQ(pad->points.size(), 2u);
    platform::TouchEvent second = down;
    // The copy is taken after the first event was pushed, so its handled flag is cleared to make
    // it count as a fresh touch.
    second.handled = false;
    second.index = 1;
    second.position = {700.0f, 480.0f};
    push(second);
    ASSERT_EQ(pad->points.size(), 1u);
    EXPECT_EQ(pad->points.front(), glm::vec2(700.0f, 480.0f));
    EXPECT_TRUE(pad->drawing);
}

TEST_F(SymbolPadTest, ClosingDuringTheResultOrHidingTheOpenPadReportsNothing) {
    pad->begin_session(BLUE, 12.0f, 100.0f);
    trace_with_mouse(RuneId::Projectile);
    ASSERT_EQ(casts.size(), 1u);
    // The session already ended with its cast, so closing now only hides the result and must not
    // count as a cancel.
    pad->cancel_session();
    EXPECT_FALSE(pad->is_visible());
    EXPECT_EQ(cancels, 0);

    pad->begin_session(BLUE, 12.0f, 100.0f);
    mouse_button(card(RuneId::Bind), true);
    pad->hide();  // a restart hides it directly
    EXPECT_FALSE(pad->session_active());
    // Longer than Bind's 12 s, to show that hiding the pad also ended the clock.
    run_seconds(13.0);
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(failures, 0);
}

TEST_F(SymbolPadTest, ADrawListIsRecordedForEveryState) {
    // 50 ki is exactly the price of the Circle card, so the press below does select it.
    pad->begin_session(BLUE, 12.0f, 50.0f);
    EXPECT_GT(pad->draw_list().size(), 0u);
    mouse_button(card(RuneId::Circle), true);
    mouse_button({640.0f, 520.0f}, true);
    mouse_move({700.0f, 560.0f}, platform::mouse_button_bit(platform::MOUSE_LEFT));
    EXPECT_GT(pad->draw_list().size(), 0u);
}

}  // namespace
}  // namespace vantrel
