#include "game/input/rune_wheel.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

const glm::vec4 GREEN{0.2f, 0.9f, 0.4f, 1.0f};

TEST(RuneWheel, TheStickPicksTheNearestSlotClockwiseFromTheTop) {
    struct Case {
        glm::vec2 stick;
        RuneId rune;
    };
    for (const Case& c : {Case{{0.0f, -1.0f}, RuneId::Circle}, Case{{0.0f, 1.0f}, RuneId::Slash},
                          // Exactly between two slots takes the next one clockwise.
                          Case{{1.0f, 0.0f}, RuneId::Wave}, Case{{-1.0f, 0.0f}, RuneId::Projectile},
                          Case{{0.7f, -0.7f}, RuneId::Lightning}, Case{{-0.6f, 0.5f}, RuneId::Bind}}) {
        RuneWheel wheel;
        wheel.open(GREEN, 100.0f);
        wheel.point(c.stick);
        EXPECT_EQ(wheel.selected, c.rune) << c.stick.x << "," << c.stick.y;
    }
    // Slot 0 sits straight above the centre, slot 1 up and to the right.
    EXPECT_NEAR(RuneWheel::slot_offset(0).y, -118.0f, 1e-4f);
    EXPECT_GT(RuneWheel::slot_offset(1).x, 100.0f);
}

TEST(RuneWheel, ASmallTiltKeepsThePickAndCloseReturnsIt) {
    RuneWheel wheel;
    wheel.open(GREEN, 100.0f);
    EXPECT_EQ(wheel.title_text(), "PICK A RUNE");
    wheel.point({0.0f, 0.9f});
    wheel.point({-0.44f, 0.0f});
    wheel.point({0.0f, 0.0f});
    EXPECT_EQ(wheel.selected, RuneId::Slash);
    EXPECT_EQ(wheel.title_text(), "CANNON");
    EXPECT_EQ(wheel.close(), RuneId::Slash);
    EXPECT_FALSE(wheel.is_visible());
    EXPECT_FALSE(wheel.selected);
    wheel.open(GREEN, 100.0f);
    EXPECT_EQ(wheel.close(), std::nullopt) << "nothing picked";
}

TEST(RuneWheel, ARuneThatCannotBeCastIsShownWithWhyAndNotReturned) {
    RuneWheel wheel;
    wheel.open(GREEN, 50.0f);
    wheel.point({0.9f, -0.5f});
    ASSERT_EQ(wheel.selected, RuneId::Lightning);
    EXPECT_EQ(wheel.title_text(), "LIGHTNING  -  NOT ENOUGH KI");
    EXPECT_EQ(wheel.close(), std::nullopt);

    RuneSet locked;
    locked.set(rune_index(RuneId::Slash));
    wheel.open(GREEN, 100.0f, locked);
    wheel.point({0.0f, 1.0f});
    EXPECT_EQ(wheel.title_text(), "CANNON  -  BRUSH ONLY");
    EXPECT_EQ(wheel.close(), std::nullopt);

    // Ki that reaches the cost while the wheel is open makes the pick castable.
    wheel.open(GREEN, 50.0f);
    wheel.point({0.9f, -0.5f});
    wheel.set_ki(69.9995f);
    EXPECT_EQ(wheel.close(), RuneId::Lightning);
}

TEST(RuneWheel, TheMousePicksOnceItHasMovedFarEnough) {
    RuneWheel wheel;
    wheel.open(GREEN, 100.0f);
    wheel.point_mouse({0.0f, -22.0f});
    EXPECT_FALSE(wheel.selected);
    wheel.open(GREEN, 100.0f);
    wheel.point_mouse({0.0f, -23.0f});
    EXPECT_EQ(wheel.selected, RuneId::Circle);
    // A long motion to the right is held to length 1; 50 pixels down then point down and right.
    wheel.open(GREEN, 100.0f);
    wheel.point_mouse({400.0f, 0.0f});
    EXPECT_EQ(wheel.selected, RuneId::Wave);
    wheel.point_mouse({0.0f, 50.0f});
    EXPECT_EQ(wheel.selected, RuneId::Wave);
    wheel.point_mouse({-30.0f, 0.0f});  // (0.11, 0.71) points at the bottom slot
    EXPECT_EQ(wheel.selected, RuneId::Slash);
    EXPECT_GT(wheel.draw_list().size(), 6u * 3u) << "each slot draws its disc, outline and icon";
}

}  // namespace
}  // namespace vantrel
