// Placement of anchored controls and the containers' layouts.
#include <gtest/gtest.h>

#include "platform/render/render_world.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/containers.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

void expect_rect(const Control& c, Rect2 want, const std::string& what) {
    EXPECT_FLOAT_EQ(c.position().x, want.position.x) << what;
    EXPECT_FLOAT_EQ(c.position().y, want.position.y) << what;
    EXPECT_FLOAT_EQ(c.size().x, want.size.x) << what;
    EXPECT_FLOAT_EQ(c.size().y, want.size.y) << what;
}

using UiLayout = UiTest;

struct PresetCase {
    const char* name;
    LayoutPreset preset;
    float margin;
    Rect2 at_1280x720;
    Rect2 at_800x600;
};

// A 200 x 100 control placed by each preset, then the window resized.
const PresetCase PRESET_CASES[] = {
    {"top left", LayoutPreset::TopLeft, 10, {10, 10, 200, 100}, {10, 10, 200, 100}},
    {"top right", LayoutPreset::TopRight, 10, {1070, 10, 200, 100}, {590, 10, 200, 100}},
    {"bottom left", LayoutPreset::BottomLeft, 0, {0, 620, 200, 100}, {0, 500, 200, 100}},
    {"bottom right", LayoutPreset::BottomRight, 20, {1060, 600, 200, 100}, {580, 480, 200, 100}},
    {"centre", LayoutPreset::Center, 0, {540, 310, 200, 100}, {300, 250, 200, 100}},
    {"centre top", LayoutPreset::CenterTop, 5, {540, 5, 200, 100}, {300, 5, 200, 100}},
    {"centre bottom", LayoutPreset::CenterBottom, 0, {540, 620, 200, 100}, {300, 500, 200, 100}},
    {"full rect", LayoutPreset::FullRect, 0, {0, 0, 1280, 720}, {0, 0, 800, 600}},
    {"full rect with margin", LayoutPreset::FullRect, 16, {16, 16, 1248, 688}, {16, 16, 768, 568}},
    {"top wide", LayoutPreset::TopWide, 0, {0, 0, 1280, 100}, {0, 0, 800, 100}},
    {"bottom wide", LayoutPreset::BottomWide, 0, {0, 620, 1280, 100}, {0, 500, 800, 100}},
    {"left wide", LayoutPreset::LeftWide, 0, {0, 0, 200, 720}, {0, 0, 200, 600}},
    {"horizontal centre wide", LayoutPreset::HCenterWide, 0, {0, 310, 1280, 100}, {0, 250, 800, 100}},
};

TEST_F(UiLayout, PresetsFollowTheWindowSize) {
    for (const PresetCase& c : PRESET_CASES) {
        gui.set_viewport_size({1280, 720});
        auto* ctl = add<Control>(root, c.name);
        ctl->set_size({200, 100});
        ctl->set_anchors_and_offsets_preset(c.preset, c.margin);
        expect_rect(*ctl, c.at_1280x720, std::string(c.name) + " at 1280x720");
        gui.set_viewport_size({800, 600});
        expect_rect(*ctl, c.at_800x600, std::string(c.name) + " at 800x600");
        ctl->queue_free();
        tree.flush_deletions();
    }
}

TEST_F(UiLayout, ChildAnchorsFollowTheParentAndPositionKeepsSize) {
    auto* panel = add<Control>(root, "panel");
    panel->set_anchors_preset(LayoutPreset::Center);
    panel->set_offsets(-240, -150, 240, 150);  // 480 x 300 about the centre
    auto* button = add<Control>(panel, "button");
    button->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    button->set_offsets(-120, 72, 120, 124);
    expect_rect(*panel, {400, 210, 480, 300}, "panel");
    expect_rect(*button, {120, 222, 240, 52}, "button");
    EXPECT_EQ(button->global_position(), glm::vec2(520, 432));

    button->set_position({10, 20});
    expect_rect(*button, {10, 20, 240, 52}, "moved button");
    panel->set_offsets(-300, -200, 300, 200);  // grows by 60 x 50 on each side
    expect_rect(*button, {70, 70, 240, 52}, "button after the panel grew");
}

TEST_F(UiLayout, MinimumSizeGrowsInTheGrowDirection) {
    auto* c = add<Control>(root, "c");
    c->set_anchors_preset(LayoutPreset::Center);
    c->set_offsets(-10, -10, 10, 10);
    c->set_custom_minimum_size({60, 40});
    expect_rect(*c, {630, 350, 60, 40}, "grows to the end");
    c->set_grow_direction(GrowDirection::Both, GrowDirection::Begin);
    expect_rect(*c, {610, 330, 60, 40}, "grows both ways and upward");
}

TEST_F(UiLayout, NonFinitePlacementIsIgnored) {
    auto* c = add<Control>(root, "c");
    c->set_rect({10, 20, 30, 40});
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    c->set_position({nan, 0});
    c->set_size({inf, 5});
    c->set_offset(UiSide::Left, nan);
    c->set_anchors(0, 0, inf, 1);
    c->set_custom_minimum_size({nan, nan});
    expect_rect(*c, {10, 20, 30, 40}, "unchanged");
}

TEST_F(UiLayout, TransformsComposeAboutThePivot) {
    auto* parent = add<Control>(root, "parent");
    parent->set_position({100, 50});
    parent->set_size({200, 100});
    parent->set_pivot_offset({100, 50});
    parent->set_scale({2, 2});
    auto* child = add<Control>(parent, "child");
    child->set_position({10, 10});
    // The parent doubles about its centre (200, 100): its origin lands at (0, 0).
    EXPECT_EQ(parent->global_transform().xform({0, 0}), glm::vec2(0, 0));
    EXPECT_EQ(child->global_position(), glm::vec2(20, 20));
    EXPECT_EQ(child->to_local({30, 40}), glm::vec2(5, 10));
}

TEST_F(UiLayout, VerticalBoxStacksWithSeparationExpandAndAlignment) {
    auto* box = add<VBoxContainer>(root);
    box->set_separation(10);
    box->set_rect({0, 0, 300, 400});
    auto* a = add<Control>(box, "a");
    a->set_custom_minimum_size({50, 40});
    auto* b = add<Control>(box, "b");
    b->set_custom_minimum_size({80, 60});
    b->set_h_size_flags(size_flags::SHRINK_CENTER);
    auto* hidden = add<Control>(box, "hidden");
    hidden->set_custom_minimum_size({10, 500});
    hidden->hide();
    box->update_layout();
    EXPECT_EQ(box->minimum_size(), glm::vec2(80, 110));
    expect_rect(*a, {0, 0, 300, 40}, "a fills across");
    expect_rect(*b, {110, 50, 80, 60}, "b centred across");

    box->set_alignment(BoxAlignment::End);
    expect_rect(*a, {0, 290, 300, 40}, "a at the end");

    // Expanding children share the spare room by ratio; the box alignment no longer matters.
    a->set_v_size_flags(size_flags::EXPAND_FILL);
    b->set_v_size_flags(size_flags::EXPAND_FILL);
    b->set_stretch_ratio(3.0f);
    box->update_layout();
    // 390 px for the two: a gets max(40, 97.5) and b 292.5.
    expect_rect(*a, {0, 0, 300, 97.5f}, "a expanded");
    expect_rect(*b, {110, 107.5f, 80, 292.5f}, "b expanded three times as much");
}

TEST_F(UiLayout, ExpandingChildKeepsItsMinimumWhenItsShareIsSmaller) {
    auto* box = add<HBoxContainer>(root);
    box->set_separation(0);
    box->set_rect({0, 0, 300, 20});
    auto* big = add<Control>(box, "big");
    big->set_custom_minimum_size({200, 10});
    big->set_h_size_flags(size_flags::EXPAND_FILL);
    auto* small = add<Control>(box, "small");
    small->set_h_size_flags(size_flags::EXPAND_FILL);
    box->update_layout();
    expect_rect(*big, {0, 0, 200, 20}, "big keeps its minimum");
    expect_rect(*small, {200, 0, 100, 20}, "small takes the rest");
}

TEST_F(UiLayout, GridPlacesRowsOfColumns) {
    auto* grid = add<GridContainer>(root, "grid", 3);
    grid->set_separation(10, 5);
    grid->set_rect({0, 0, 400, 200});
    const glm::vec2 mins[] = {{50, 20}, {80, 30}, {40, 10}, {60, 40}, {20, 20}};
    std::vector<Control*> cells;
    for (const glm::vec2& m : mins) {
        auto* c = add<Control>(grid, "cell");
        c->set_custom_minimum_size(m);
        cells.push_back(c);
    }
    grid->update_layout();
    // Columns 60, 80, 40 wide; rows 30 and 40 high.
    EXPECT_EQ(grid->minimum_size(), glm::vec2(60 + 80 + 40 + 20, 30 + 40 + 5));
    expect_rect(*cells[0], {0, 0, 60, 30}, "first cell");
    expect_rect(*cells[2], {160, 0, 40, 30}, "end of the first row");
    expect_rect(*cells[3], {0, 35, 60, 40}, "second row");
    expect_rect(*cells[4], {70, 35, 80, 40}, "second row, second column");
    cells[1]->set_h_size_flags(size_flags::EXPAND_FILL);
    grid->update_layout();
    expect_rect(*cells[1], {70, 0, 280, 30}, "the expanding column takes the spare 200 px");
    expect_rect(*cells[2], {360, 0, 40, 30}, "and pushes the last column to the edge");
}

TEST_F(UiLayout, MarginAndCentreContainers) {
    auto* margin = add<MarginContainer>(root);
    margin->set_margins(10, 20, 30, 40);
    margin->set_rect({0, 0, 400, 300});
    auto* inner = add<Control>(margin, "inner");
    margin->update_layout();
    expect_rect(*inner, {10, 20, 360, 240}, "inset");
    inner->set_custom_minimum_size({500, 10});
    EXPECT_EQ(margin->minimum_size(), glm::vec2(540, 70));

    auto* centre = add<CenterContainer>(root);
    centre->set_rect({0, 0, 400, 300});
    auto* item = add<Control>(centre, "item");
    item->set_custom_minimum_size({100, 50});
    centre->update_layout();
    expect_rect(*item, {150, 125, 100, 50}, "centred at its minimum size");
}

TEST_F(UiLayout, LabelWrapHeightFollowsItsWidth) {
    auto* label = add<Label>(root, "label", "the quick brown fox jumps over the lazy dog again and again");
    label->set_font_size(15);
    label->set_autowrap(true);
    label->set_rect({0, 0, 120, 10});
    const Font& font = *label->get_theme_font();
    const float lh = font.line_height(15);
    const auto lines = label->lines();
    ASSERT_GT(lines.size(), 2u);
    for (const auto& l : lines)
        EXPECT_LE(font.string_width(l, 15), 120.0f) << l;
    EXPECT_FLOAT_EQ(label->content_height(), float(lines.size()) * lh);
    EXPECT_FLOAT_EQ(label->combined_minimum_size().y, float(lines.size()) * lh);
    EXPECT_GE(label->size().y, float(lines.size()) * lh) << "the label grew to hold its lines";

    label->set_rect({0, 0, 2000, 10});
    EXPECT_EQ(label->line_count(), 1);
    EXPECT_FLOAT_EQ(label->combined_minimum_size().y, lh);
}

TEST_F(UiLayout, ScrollContainerClampsAndBringsFocusIntoView) {
    auto* scroll = add<ScrollContainer>(root);
    scroll->set_rect({0, 0, 200, 100});
    auto* list = add<VBoxContainer>(scroll);
    list->set_separation(0);
    std::vector<Control*> rows;
    for (int i = 0; i < 10; ++i) {
        auto* row = add<Control>(list, "row" + std::to_string(i));
        row->set_custom_minimum_size({0, 30});
        row->set_focus_mode(FocusMode::All);
        rows.push_back(row);
    }
    gui.update_layout();
    EXPECT_FLOAT_EQ(scroll->max_scroll(), 200.0f);
    EXPECT_TRUE(scroll->is_bar_visible());
    EXPECT_FLOAT_EQ(list->size().x, 200.0f - 8.0f - 2.0f) << "the bar has its own strip";

    scroll->set_scroll_vertical(1000);
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 200.0f);
    scroll->set_scroll_vertical(0);
    rows[5]->grab_focus();  // rows 150..180: the view must scroll by 80
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 80.0f);
    EXPECT_FLOAT_EQ(list->position().y, -80.0f);
    rows[1]->grab_focus();  // 30..60, above the view now
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 30.0f);
}

TEST_F(UiLayout, WrappedTextInAScrollAreaScrollsItsWholeHeight) {
    std::string text;
    for (int i = 0; i < 120; ++i)
        text += "Permission is hereby granted, free of charge, to any person obtaining a copy. ";
    auto* scroll = add<ScrollContainer>(root);
    scroll->set_rect({0, 0, 400, 300});
    auto* body = add<Label>(scroll, "body", text);
    body->set_autowrap(true);
    body->set_font_size(13);
    gui.update_layout();
    gui.update_layout();  // the wrap height follows the width the first pass gave
    const float lh = body->get_theme_font()->line_height(13);
    const float want = float(body->line_count()) * lh;
    EXPECT_GT(body->line_count(), 100);
    EXPECT_FLOAT_EQ(body->size().y, want);
    EXPECT_FLOAT_EQ(scroll->max_scroll(), want - 300.0f);
    for (const auto& line : body->lines())
        EXPECT_LE(body->get_theme_font()->string_width(line, 13), body->size().x);
}

TEST(UiViewport, FollowsTheMainViewportUntilSetByHand) {
    SceneTree tree;
    Gui& gui = Gui::of(tree);
    auto* root = tree.set_root(std::make_unique<Node>("root"));
    auto* full = root->make_child<Control>("full");
    full->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    tree.service<RenderWorld>().main_viewport().set_size({800, 600});
    tree.advance_frame(1.0 / 60.0);
    EXPECT_EQ(full->size(), glm::vec2(800, 600));
    gui.set_viewport_size({1024, 768});
    tree.service<RenderWorld>().main_viewport().set_size({640, 480});
    tree.advance_frame(1.0 / 60.0);
    EXPECT_EQ(full->size(), glm::vec2(1024, 768));
}

}  // namespace
}  // namespace uitest
