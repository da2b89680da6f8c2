// What the interface records into the canvas: layers, modulates, clips, retained drawing, styles,
// texture placement, button states, tweens, and a sample menu rasterised to a PNG to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/assets/image.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/control_tween.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/slider.h"
#include "ui_fixture.h"
#include "ui_raster.h"

namespace uitest {
namespace {

using UiDraw = UiTest;

// Looks a layer up by name once gui.update() has recorded it. A missing name marks the test as
// failed but still yields a usable, empty layer, so the checks that follow report ordinary
// failures instead of dereferencing null.
const CanvasLayerData& layer_of(SceneTree& tree, const std::string& name) {
    const CanvasLayerData* d = tree.service<Canvas>().find_layer(name);
    EXPECT_NE(d, nullptr) << name;
    // Static because the function returns a reference: a local fallback would be destroyed on
    // return and leave the caller with a dangling one.
    static const CanvasLayerData empty;
    return d ? *d : empty;
}

// Collects the commands that one control recorded, in recording order. The pointers lead into the
// layer's own list, so take them after gui.update() and fetch them again after the next one, as
// the tests here do; a new recording may replace what they point to.
std::vector<const CanvasCommand*> commands_of(const CanvasLayerData& layer, uint32_t owner) {
    std::vector<const CanvasCommand*> out;
    for (const CanvasCommand& c : layer.list.commands())
        if (c.owner == owner) out.push_back(&c);
    return out;
}

// Tells the two tints apart by giving them different channels: the parent's modulate halves red
// and alpha, its self modulate halves green. Whichever channel turns up in the child's command
// shows which of the two was passed down.
TEST_F(UiDraw, ModulateMultipliesDownAndSelfModulateStaysPut) {
    auto* parent = add<ColorRect>(root, "parent", glm::vec4(1, 0, 0, 1));
    parent->set_rect({10, 20, 100, 100});
    parent->set_modulate({0.5f, 1, 1, 0.5f});
    parent->set_self_modulate({1, 0.5f, 1, 1});
    auto* child = add<ColorRect>(parent, "child", glm::vec4(0, 1, 0, 1));
    child->set_rect({5, 5, 10, 10});
    gui.update();
    const auto& layer = layer_of(tree, "ui");
    auto pc = commands_of(layer, parent->id());
    auto cc = commands_of(layer, child->id());
    ASSERT_EQ(pc.size(), 1u);
    ASSERT_EQ(cc.size(), 1u);
    // The parent's own command gets both tints multiplied: (0.5*1, 1*0.5, 1*1, 0.5*1) = (0.5, 0.5,
    // 1, 0.5).
    EXPECT_EQ(pc[0]->modulate, glm::vec4(0.5f, 0.5f, 1, 0.5f));
    EXPECT_EQ(cc[0]->modulate, glm::vec4(0.5f, 1, 1, 0.5f)) << "self modulate does not reach children";
    // Positions are relative to the parent, while the recorded transform is in canvas space: (10 +
    // 5, 20 + 5) = (15, 25).
    EXPECT_EQ(cc[0]->transform.origin, glm::vec2(15, 25));
    // Both pointers lead into the same command list, so comparing addresses compares recording
    // order, which is also drawing order.
    EXPECT_LT(pc[0], cc[0]) << "parents draw before children";
}

// Unshown (a headless run) the interface neither draws nor records; shown again it draws what
// changed meanwhile, once.
TEST_F(UiDraw, AnUnshownInterfaceDrawsNothingUntilShownAgain) {
    auto* c = add<Control>(root, "custom");
    c->set_rect({0, 0, 40, 40});
    // Counts runs of the callback, which is what separates recording again from keeping the former
    // commands.
    int draws = 0;
    c->set_draw_callback([&](CanvasCommandList& list, Control& self) {
        ++draws;
        list.draw_circle(self.size() * 0.5f, 10.0f, {1, 1, 1, 1});
    });
    gui.set_shown(false);
    for (int i = 0; i < 3; ++i) gui.update();
    EXPECT_EQ(draws, 0);
    // A redraw asked for while unshown must not draw at once, yet it must not be lost either; it
    // is folded into the single draw after set_shown(true).
    c->queue_redraw();
    gui.update();
    EXPECT_EQ(draws, 0);
    gui.set_shown(true);
    // Two updates on purpose: the first does the pending draw, and the second has to find nothing
    // left to do, so the count stays at 1.
    gui.update();
    gui.update();
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(commands_of(layer_of(tree, "ui"), c->id()).size(), 1u);
}

// The child is 200x200 inside a 50x50 box, so it would spill out on the right and at the bottom
// without the clip. Its command keeps its full size and refers to a clip rectangle; the cutting is
// left to whoever draws the list.
TEST_F(UiDraw, ClipContentsClipsChildrenAndHiddenControlsDrawNothing) {
    auto* box = add<Control>(root, "box");
    box->set_rect({100, 100, 50, 50});
    box->set_clip_contents(true);
    auto* inside = add<ColorRect>(box, "inside");
    inside->set_rect({0, 0, 200, 200});
    auto* gone = add<ColorRect>(root, "gone");
    gone->set_rect({0, 0, 10, 10});
    gone->hide();
    gui.update();
    const auto& layer = layer_of(tree, "ui");
    auto ic = commands_of(layer, inside->id());
    ASSERT_EQ(ic.size(), 1u);
    // The clip is an index into the layer's clip rectangles, with -1 for no clip. It has to be
    // checked before the cast below, since -1 turned into a size_t would index far outside the
    // list.
    ASSERT_GE(ic[0]->clip, 0);
    // The clip rectangle is in canvas coordinates: the box's own position and size, not the
    // child's.
    EXPECT_EQ(layer.list.clip_rects()[size_t(ic[0]->clip)], Rect2(100, 100, 50, 50));
    EXPECT_TRUE(commands_of(layer, gone->id()).empty());
}

// Follows the callback count through updates with no change, with a move and tint, with an
// explicit request and with a resize. The last two are the ones that must run the callback again.
TEST_F(UiDraw, DrawingIsKeptUntilARedrawIsAsked) {
    auto* c = add<Control>(root, "custom");
    c->set_rect({0, 0, 40, 40});
    int draws = 0;
    c->set_draw_callback([&](CanvasCommandList& list, Control& self) {
        ++draws;
        list.draw_circle(self.size() * 0.5f, 10.0f, {1, 1, 1, 1});
    });
    gui.update();
    gui.update();
    EXPECT_EQ(draws, 1);
    c->set_position({100, 100});  // a move needs no redraw
    // Position and modulate are kept beside the drawing, in the command's transform and modulate,
    // so they can change without running the callback.
    c->set_modulate({1, 1, 1, 0.5f});
    gui.update();
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(commands_of(layer_of(tree, "ui"), c->id()).size(), 1u);
    c->queue_redraw();
    gui.update();
    EXPECT_EQ(draws, 2);
    // The callback centres its circle from self.size(), so a kept drawing would be wrong after a
    // resize: the centre has to go from (20, 20) to (40, 40).
    c->set_size({80, 80});
    gui.update();
    EXPECT_EQ(draws, 3) << "a new size redraws";
}

// The layers are added with indices 1, 20 and 5, so the expected order hud, pad, menu can come
// from sorting by index but not from the order in the tree.
TEST_F(UiDraw, LayersKeepTheirIndexAndVisibility) {
    auto* hud = add<CanvasLayer>(root, "hud", 1);
    add<ColorRect>(hud, "a")->set_rect({0, 0, 10, 10});
    auto* menu = add<CanvasLayer>(root, "menu", 20);
    add<ColorRect>(menu, "b")->set_rect({0, 0, 10, 10});
    auto* pad = add<CanvasLayer>(root, "pad", 5);
    add<ColorRect>(pad, "c")->set_rect({0, 0, 10, 10});
    menu->hide();
    gui.update();
    auto order = tree.service<Canvas>().draw_order();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0]->name, hud->canvas_name());
    EXPECT_EQ(order[1]->name, pad->canvas_name());
    EXPECT_EQ(order[2]->name, menu->canvas_name());
    // A hidden layer keeps its place in the draw order and is marked invisible with an empty list,
    // so code walking draw_order() has to expect such entries.
    EXPECT_FALSE(order[2]->visible);
    EXPECT_TRUE(order[2]->list.empty());
    // Copied before the layer is freed, because menu must not be used once flush_deletions() has
    // run.
    const std::string menu_name = menu->canvas_name();
    menu->queue_free();
    tree.flush_deletions();
    EXPECT_EQ(tree.service<Canvas>().find_layer(menu_name), nullptr) << "a freed layer leaves the canvas";
}

// Checks the margin arithmetic on the style alone first, then that a panel passes border and radii
// into its draw command unchanged.
TEST_F(UiDraw, FlatStyleBoxAndContentMargins) {
    auto style = std::make_shared<StyleBoxFlat>(glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    style->set_border_width_all(2);
    style->border_color = {1, 1, 1, 0.18f};
    style->set_corner_radius_all(4);
    EXPECT_FLOAT_EQ(style->content_margin(UiSide::Left), 2.0f) << "the border is the default margin";
    style->set_content_margins(14, 6, 34, 6);
    // The margins are given as left, top, right, bottom: width 240 - 14 - 34 = 192 and height 54 -
    // 6 - 6 = 42, starting at (14, 6).
    EXPECT_EQ(style->content_rect({0, 0, 240, 54}), Rect2(14, 6, 192, 42));
    auto* panel = add<Panel>(root);
    panel->add_theme_stylebox_override("panel", style);
    panel->set_rect({0, 0, 240, 54});
    gui.update();
    auto cmds = commands_of(layer_of(tree, "ui"), panel->id());
    ASSERT_EQ(cmds.size(), 1u);
    const auto* r = cmds[0]->as<DrawStyleRect>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rect, Rect2(0, 0, 240, 54));
    EXPECT_EQ(r->border_widths, (std::array<float, 4>{2, 2, 2, 2}));
    EXPECT_EQ(r->corner_radii, (std::array<float, 4>{4, 4, 4, 4}));
    auto empty = std::make_shared<StyleBoxEmpty>();
    // Replacing the override is enough to get the panel recorded again; no queue_redraw() is
    // needed, and the empty style leaves no command behind.
    panel->add_theme_stylebox_override("panel", empty);
    gui.update();
    EXPECT_TRUE(commands_of(layer_of(tree, "ui"), panel->id()).empty());
}

TEST_F(UiDraw, TextureStyleBoxIsANinePatchTintedByItsModulate) {
    auto pill = std::make_shared<StyleBoxTexture>(
        std::make_shared<Texture>(make_image(64, 32, 4, {255, 255, 255, 255})));
    pill->texture_margin = {12, 8, 30, 8};
    pill->modulate = {0.18f, 0.545f, 0.341f, 1};
    pill->set_content_margins(14, 6, 34, 6);
    // Sums of the content margins: 14 + 34 = 48 and 6 + 6 = 12. The texture margins would have
    // given 12 + 30 = 42 and 8 + 8 = 16, so the two sources cannot be mistaken for each other.
    EXPECT_EQ(pill->minimum_size(), glm::vec2(48, 12))
        << "explicit content margins win over the nine-patch's";
    auto* b = add<Button>(root, "b", "GO");
    b->add_theme_stylebox_override("normal", pill);
    b->set_rect({0, 0, 240, 54});
    b->set_meta("no_ink", true);
    // Metadata is stored per control: a key that was set is found, and asking for an unknown key
    // gives a null value instead of failing.
    EXPECT_TRUE(b->has_meta("no_ink"));
    EXPECT_TRUE(b->get_meta("missing").is_null());
    gui.update();
    // The button also records its text, so the background is picked out as its first texture
    // command rather than by a fixed position in the list.
    const DrawTextureRect* patch = nullptr;
    for (const CanvasCommand* c : commands_of(layer_of(tree, "ui"), b->id()))
        if (!patch) patch = c->as<DrawTextureRect>();
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->stretch, TextureStretch::NinePatch);
    EXPECT_EQ(patch->margins, (std::array<float, 4>{12, 8, 30, 8}));
    // The style's tint travels in the texture payload, apart from the command's own modulate,
    // which carries the control's tint.
    EXPECT_EQ(patch->modulate, pill->modulate);
    EXPECT_EQ(patch->rect, Rect2(0, 0, 240, 54));
    // The style is shared with the button and is changed here in place, without going through a
    // setter of the button, so the redraw is requested by hand.
    pill->texture.reset();
    b->queue_redraw();
    gui.update();
    for (const CanvasCommand* c : commands_of(layer_of(tree, "ui"), b->id()))
        EXPECT_EQ(c->as<DrawTextureRect>(), nullptr) << "no texture, nothing drawn";
}

// Checks the lookup order for theme items: an override on the control itself, then a theme set on
// it or on an ancestor, then the built-in look. The button is a child of the themed control and
// the label a grandchild, so the search has to climb more than one step.
TEST_F(UiDraw, AThemeOnAnAncestorRestylesWhatIsBelowIt) {
    auto* menu = add<Control>(root, "menu");
    menu->set_rect({0, 0, 400, 400});
    auto* b = add<Button>(menu, "b", "OK");
    b->set_rect({0, 0, 100, 40});
    auto* label = add<Label>(b, "caption", "hi");
    // Records the built-in look first. Setting the theme afterwards must then replace drawings
    // that already exist, not just affect controls drawn for the first time.
    gui.update();
    auto theme = std::make_shared<Theme>();
    const glm::vec4 green(0.18f, 0.545f, 0.341f, 1);
    theme->set_stylebox("Button", "normal", std::make_shared<StyleBoxFlat>(green));
    theme->set_color("Label", "font_color", {1, 0, 0, 1});
    // Sizes the theme does not list by control type fall back to this one, which is where the
    // label's 30 comes from.
    theme->default_font_size = 30;
    menu->set_theme(theme);
    gui.update();
    const DrawStyleRect* fill = nullptr;
    for (const CanvasCommand* c : commands_of(layer_of(tree, "ui"), b->id()))
        if (!fill) fill = c->as<DrawStyleRect>();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->color, green);
    EXPECT_EQ(label->get_theme_font_size(), 30);
    auto glyphs = commands_of(layer_of(tree, "ui"), label->id());
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs[0]->as<DrawGlyphs>()->color, glm::vec4(1, 0, 0, 1));
    // The built-in look fills in what the theme does not have.
    EXPECT_NE(b->get_theme_stylebox("hover"), nullptr);
    auto empty = std::make_shared<StyleBoxEmpty>();
    b->add_theme_stylebox_override("normal", empty);
    EXPECT_EQ(b->get_theme_stylebox("normal"), empty) << "an override beats the theme";
    label->add_theme_font_size_override("font_size", 40);
    EXPECT_EQ(label->get_theme_font_size(), 40);
    EXPECT_TRUE(label->remove_theme_font_size_override("font_size"));
    EXPECT_FALSE(label->has_theme_font_size_override("font_size"));
    EXPECT_EQ(label->get_theme_font_size(), 30) << "back to the theme's size";
    // The first removal already took the override away, so the second reports false and changes
    // nothing.
    EXPECT_FALSE(label->remove_theme_font_size_override("font_size"));
}

TEST_F(UiDraw, LineEditShowsPlaceholderTextAndCaret) {
    auto* field = add<LineEdit>(root);
    field->set_rect({0, 0, 200, 36});
    field->set_placeholder("Room code");
    // Updates the interface before reading, so the result reflects the setters called just before.
    // caret_drawn() below does not update and reads whatever the latest texts() call recorded;
    // keep the calls in that order.
    auto texts = [&] {
        gui.update();
        std::vector<std::string> out;
        for (const CanvasCommand* c : commands_of(layer_of(tree, "ui"), field->id()))
            if (const auto* g = c->as<DrawGlyphs>()) out.push_back(g->text);
        return out;
    };
    // Recognises the caret by its shape: a texture rectangle with no texture that is 2 px wide.
    // Changing the caret's width or how it is drawn means changing this test too.
    auto caret_drawn = [&] {
        for (const CanvasCommand* c : commands_of(layer_of(tree, "ui"), field->id()))
            if (const auto* r = c->as<DrawTextureRect>(); r && !r->texture && r->rect.size.x == 2.0f)
                return true;
        return false;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"Room code"}));
    EXPECT_FALSE(caret_drawn());
    // The caret depends on focus, which is why the check before this line expects none.
    field->grab_focus();
    field->set_text("AB12");
    field->set_caret_column(4);
    EXPECT_EQ(texts(), (std::vector<std::string>{"AB12"}));
    EXPECT_TRUE(caret_drawn());
    field->set_editable(false);
    // Called for its update alone; without it caret_drawn() would still see the commands from
    // before set_editable(false).
    texts();
    EXPECT_FALSE(caret_drawn()) << "no caret where nothing can be typed";
}

TEST_F(UiDraw, TexturePlacementByStretchMode) {
    auto tex = std::make_shared<Texture>(make_image(100, 50, 4, {255, 255, 255, 255}));
    struct Case {
        TextureStretchMode mode;
        Rect2 rect;
        Rect2 uv;
        TextureStretch stretch;
    };
    // A 100x50 texture in a 200x200 control. KeepCentered leaves (200 - 100) / 2 = 50 and (200 -
    // 50) / 2 = 75 around it. KeepAspect scales by the smaller of 200/100 and 200/50, so by 2, to
    // 200x100; centring that puts it at y = 50. KeepAspectCovered scales by the larger, 4, to
    // 400x200, so half the width shows: u starts at 0.25 and spans 0.5.
    const Case cases[] = {
        {TextureStretchMode::Scale, {0, 0, 200, 200}, {0, 0, 1, 1}, TextureStretch::Stretch},
        {TextureStretchMode::Tile, {0, 0, 200, 200}, {0, 0, 1, 1}, TextureStretch::Tile},
        {TextureStretchMode::Keep, {0, 0, 100, 50}, {0, 0, 1, 1}, TextureStretch::Stretch},
        {TextureStretchMode::KeepCentered, {50, 75, 100, 50}, {0, 0, 1, 1}, TextureStretch::Stretch},
        {TextureStretchMode::KeepAspect, {0, 0, 200, 100}, {0, 0, 1, 1}, TextureStretch::Stretch},
        {TextureStretchMode::KeepAspectCentered, {0, 50, 200, 100}, {0, 0, 1, 1}, TextureStretch::Stretch},
        {TextureStretchMode::KeepAspectCovered,
         {0, 0, 200, 200},
         {0.25f, 0, 0.5f, 1},
         TextureStretch::Stretch},
    };
    auto* tr = add<TextureRect>(root);
    tr->set_texture(tex);
    tr->set_ignore_texture_size(true);
    tr->set_rect({0, 0, 200, 200});
    for (const Case& c : cases) {
        tr->set_stretch_mode(c.mode);
        gui.update();
        auto cmds = commands_of(layer_of(tree, "ui"), tr->id());
        // One command for each mode, tiling included: repeating the texture is expressed by the
        // stretch value, not by recording many rectangles.
        ASSERT_EQ(cmds.size(), 1u);
        const auto* d = cmds[0]->as<DrawTextureRect>();
        ASSERT_NE(d, nullptr);
        // The mode's number is printed because the loop shares these lines between the cases, and
        // a bare failure would not say which one broke.
        EXPECT_EQ(d->rect, c.rect) << int(c.mode);
        EXPECT_EQ(d->uv, c.uv) << int(c.mode);
        EXPECT_EQ(d->stretch, c.stretch) << int(c.mode);
    }
    // Tinted through its self modulate: the texture's command carries the tint, its children not.
    const glm::vec4 tint(0.18f, 0.545f, 0.341f, 1);
    tr->set_self_modulate(tint);
    auto* over = add<ColorRect>(tr, "over");
    over->set_rect({0, 0, 10, 10});
    gui.update();
    EXPECT_EQ(commands_of(layer_of(tree, "ui"), tr->id())[0]->modulate, tint);
    EXPECT_EQ(commands_of(layer_of(tree, "ui"), over->id())[0]->modulate, glm::vec4(1));
    // With the texture's size no longer ignored, the minimum size becomes that of the texture,
    // 100x50.
    tr->set_ignore_texture_size(false);
    EXPECT_EQ(tr->combined_minimum_size(), glm::vec2(100, 50));
}

// Drives one button through its states with real mouse events and gives each state its own fill
// colour, so the recorded background tells which style was picked.
TEST_F(UiDraw, ButtonStatesPickTheirStyleAndTextColour) {
    auto* b = add<Button>(root, "b", "PLAY");
    b->set_rect({0, 0, 240, 54});
    const glm::vec4 colours[] = {
        {0.1f, 0.1f, 0.1f, 1}, {0.2f, 0.6f, 0.3f, 1}, {0.1f, 0.4f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 1}};
    // Runs in parallel with colours above: entry i names the style that gets colour i, so both
    // lists have to keep the same order.
    const char* names[] = {"normal", "hover", "pressed", "disabled"};
    for (int i = 0; i < 4; ++i)
        b->add_theme_stylebox_override(names[i], std::make_shared<StyleBoxFlat>(colours[i]));
    b->add_theme_color_override("font_color", {0.97f, 0.97f, 0.95f, 1});
    b->add_theme_color_override("font_hover_color", {1, 1, 1, 1});
    // Updates, then returns the colour of the first style rectangle, or (-1, -1, -1, -1) when
    // there is none; no real colour has that value. text_colour() below does not update, so call
    // it after fill().
    auto fill = [&] {
        gui.update();
        for (const CanvasCommand* c : commands_of(layer_of(tree, "ui"), b->id()))
            if (const auto* r = c->as<DrawStyleRect>()) return r->color;
        return glm::vec4(-1);
    };
    auto text_colour = [&] {
        for (const CanvasCommand* c : commands_of(layer_of(tree, "ui"), b->id()))
            if (const auto* g = c->as<DrawGlyphs>()) return g->color;
        return glm::vec4(-1);
    };
    EXPECT_EQ(fill(), colours[0]);
    EXPECT_EQ(text_colour(), glm::vec4(0.97f, 0.97f, 0.95f, 1));
    mouse_move({10, 10});
    EXPECT_EQ(fill(), colours[1]);
    EXPECT_EQ(text_colour(), glm::vec4(1, 1, 1, 1));
    mouse_button({10, 10}, true);
    EXPECT_EQ(fill(), colours[2]);
    // Released before the button is disabled, so that the disabled look is not tested on top of a
    // press still in progress.
    mouse_button({10, 10}, false);
    b->set_disabled(true);
    EXPECT_EQ(fill(), colours[3]);
    b->set_disabled(false);
    b->set_flat(true);
    EXPECT_EQ(fill(), glm::vec4(-1)) << "a flat button has no background";

    // A toggle held on and hovered: pressed, unless some theme has a hover-pressed look.
    b->set_flat(false);
    b->set_toggle_mode(true);
    b->set_pressed_no_signal(true);
    // The pointer is still at (10, 10) from the earlier events. Without hover the checks below
    // would test the plain pressed state and say nothing about hover-pressed.
    ASSERT_TRUE(b->is_hovered());
    EXPECT_EQ(fill(), colours[2]);
    const glm::vec4 lit(0.3f, 0.8f, 0.4f, 1);
    auto theme = std::make_shared<Theme>();
    theme->set_stylebox("Button", "hover_pressed", std::make_shared<StyleBoxFlat>(lit));
    b->set_theme(theme);
    // The theme's more specific style wins here even though the button still has its own override
    // for plain "pressed".
    EXPECT_EQ(fill(), lit) << "a theme's hover-pressed style is used, not only an override";
}

// Where a label's and a text field's first glyph lands for each alignment, and the label's clip.
TEST_F(UiDraw, TextLandsWhereItsAlignmentSays) {
    if (!Font::default_font()->has_face()) GTEST_SKIP() << "no font file to draw with";
    // Updates, then returns the canvas position of the first glyph of the control's fill text
    // together with the command's clip index. Outline runs are skipped because they are recorded
    // separately from the fill. If no text is found the test is marked failed and a harmless value
    // returned, so the later checks still run.
    auto first_glyph = [&](const Control& c) -> std::pair<glm::vec2, int> {
        gui.update();
        for (const CanvasCommand* cmd : commands_of(layer_of(tree, "ui"), c.id()))
            if (const auto* g = cmd->as<DrawGlyphs>(); g && !g->outline && !g->glyphs.empty())
                return {cmd->transform.xform(g->glyphs[0].rect.position), cmd->clip};
        ADD_FAILURE() << "no text drawn by " << c.name();
        return {glm::vec2(0), -1};
    };
    auto* label = add<Label>(root, "label", "Play");
    label->set_font_size(20);
    label->set_rect({40, 30, 300, 100});
    const FontPtr font = label->get_theme_font();
    // Measured with the same font and size the label draws with; the expected shifts hold only
    // while the two agree.
    const float w = font->string_width("Play", 20), lh = font->line_height(20);
    // What is left of the 300x100 label around one line of text. Alignment moves the text by a
    // fraction of this: none for left or top, half for centre, the whole for right or bottom.
    const glm::vec2 free_room(300 - w, 100 - lh);
    struct LabelCase {
        HAlign h;
        VAlign v;
        glm::vec2 shift;  // fraction of the free room
    };
    const LabelCase label_cases[] = {
        {HAlign::Left, VAlign::Top, {0, 0}},
        {HAlign::Center, VAlign::Center, {0.5f, 0.5f}},
        {HAlign::Right, VAlign::Bottom, {1, 1}},
        {HAlign::Center, VAlign::Top, {0.5f, 0}},
    };
    // Taken with the label's default alignment. The first case sets left and top explicitly and
    // expects no shift from here, which also pins down that default.
    const glm::vec2 origin = first_glyph(*label).first;
    for (const LabelCase& c : label_cases) {
        label->set_horizontal_alignment(c.h);
        label->set_vertical_alignment(c.v);
        const glm::vec2 at = first_glyph(*label).first;
        // Compares differences rather than absolute positions, so the glyph's own bearing and its
        // offset from the top of the line cancel out.
        EXPECT_NEAR(at.x - origin.x, free_room.x * c.shift.x, 1.0f) << int(c.h) << "," << int(c.v);
        EXPECT_NEAR(at.y - origin.y, free_room.y * c.shift.y, 1.0f) << int(c.h) << "," << int(c.v);
    }
    EXPECT_EQ(first_glyph(*label).second, -1);
    label->set_clip_text(true);
    const int clip = first_glyph(*label).second;
    ASSERT_GE(clip, 0) << "clipped text records a clip";
    EXPECT_EQ(layer_of(tree, "ui").list.clip_rects()[size_t(clip)], Rect2(40, 30, 300, 100));

    // A text field: the text, and with no text its placeholder, each aligned by its own width.
    auto* field = add<LineEdit>(root, "field");
    field->set_font_size(20);
    field->set_rect({40, 200, 300, 40});
    StyleBoxPtr style = field->get_theme_stylebox("normal");
    // The style's minimum width is its left and right content margins together, so this is the
    // width the text can move in.
    const float room = 300 - style->minimum_size().x;
    for (const std::string text : {"AB12", ""}) {
        field->set_text(text);
        field->set_placeholder("Room code");
        // The width of the string that is expected on screen, which is the placeholder's when the
        // field has no text.
        const float tw = font->string_width(text.empty() ? "Room code" : text, 20);
        field->set_alignment(HAlign::Left);
        // Measured again for each string, because the first glyph differs and brings its own
        // bearing with it.
        const float left = first_glyph(*field).first.x;
        field->set_alignment(HAlign::Center);
        EXPECT_NEAR(first_glyph(*field).first.x - left, (room - tw) * 0.5f, 1.0f) << "'" << text << "'";
        field->set_alignment(HAlign::Right);
        EXPECT_NEAR(first_glyph(*field).first.x - left, room - tw, 1.0f) << "'" << text << "'";
    }
}

TEST_F(UiDraw, TweensMoveControlsAndStopTouchingFreedOnes) {
    auto* c = add<Control>(root, "c");
    c->set_rect({0, 0, 10, 10});
    auto tween = tree.create_tween();
    // Makes the four tweens below run side by side. In sequence, just the position would have
    // moved by the halfway check.
    tween->set_parallel();
    tween_position(*tween, c, {100, 50}, 1.0);
    tween_modulate(*tween, c, {1, 1, 1, 0}, 1.0);
    tween_scale(*tween, c, {2, 2}, 1.0);
    tween_rotation(*tween, c, 1.0f, 1.0);
    // 30 frames of 1/60 s make 0.5 s, half of the 1 s duration: x = 50, alpha = 0.5 on its way
    // from 1 to 0, and scale 1.5 on its way from 1 to 2.
    for (int i = 0; i < 30; ++i)
        tree.advance_frame(1.0 / 60.0);
    EXPECT_NEAR(c->position().x, 50.0f, 1.0f);
    EXPECT_NEAR(c->modulate().a, 0.5f, 0.02f);
    EXPECT_NEAR(c->scale().x, 1.5f, 0.02f);
    // 70 frames in all, about 1.17 s, run past the end on purpose: the values must stop exactly at
    // their targets and not overshoot.
    for (int i = 0; i < 40; ++i)
        tree.advance_frame(1.0 / 60.0);
    EXPECT_EQ(c->position(), glm::vec2(100, 50));
    EXPECT_FLOAT_EQ(c->rotation(), 1.0f);

    auto* d = add<Control>(root, "d");
    auto t2 = tree.create_tween();
    tween_size(*t2, d, {300, 300}, 1.0);
    // One step first, so the tween is already under way when its control is freed.
    tree.advance_frame(0.1);
    d->queue_free();
    // 80 frames are about 1.33 s, more than the 0.9 s the tween had left, so it would have reached
    // its end if the control were still there.
    for (int i = 0; i < 80; ++i)
        tree.advance_frame(1.0 / 60.0);  // must not touch the freed control
    EXPECT_FALSE(t2->is_valid());
}

// The sample menu (see ui_fixture.h) rasterised in software and written to the build folder as
// ui_sample_menu.png to look at.
TEST_F(UiDraw, SampleMenuRendersToPixels) {
    // The same size as the image rendered below, so a control's canvas position can be used
    // directly as a pixel position.
    gui.set_viewport_size({640, 480});
    SampleMenu menu = build_sample_menu();
    auto& buttons = menu.buttons;
    Label* title = menu.title;
    const glm::vec4 accent = SampleMenu::ACCENT;

    const Image img = render_canvas(tree.service<Canvas>(), 640, 480, {0, 0, 0, 1});
    const std::string out = std::string(VANTREL_BINARY_DIR) + "/ui_sample_menu.png";
    ASSERT_TRUE(save_png(out, img));

    // Compares red, green and blue and ignores alpha. Each channel must differ by less than the
    // tolerance, so one channel that is off is enough to fail.
    auto near = [](glm::vec4 a, glm::vec4 b, float tol = 0.03f) {
        return glm::all(glm::lessThan(glm::abs(glm::vec3(a) - glm::vec3(b)), glm::vec3(tol)));
    };
    auto at = [&](glm::vec2 p) { return pixel(img, int(p.x), int(p.y)); };
    EXPECT_TRUE(near(at({10, 10}), SampleMenu::SHADE)) << "shade";
    EXPECT_TRUE(near(at({100 + 20, 30 + 200}), {0.985f, 0.985f, 0.98f, 1})) << "paper";
    const glm::vec4 paper_rgb(0.985f, 0.985f, 0.98f, 1);
    // Sampled 6 px in from the button's corner to stay off the label. The tolerance is tightened
    // to 0.01 because 4% of paper showing through moves a channel by at most about 0.04, which the
    // default 0.03 could partly hide.
    EXPECT_TRUE(near(at(buttons[0]->global_rect().position + glm::vec2(6, 6)),
                     glm::mix(paper_rgb, SampleMenu::PILL, 0.96f), 0.01f))
        << "resting button, 96% over the paper";
    EXPECT_TRUE(near(at(buttons[1]->global_rect().position + glm::vec2(6, 6)), accent)) << "hovered button";
    EXPECT_TRUE(near(at(buttons[2]->global_rect().position + glm::vec2(6, 6)), SampleMenu::PRESSED))
        << "pressed button";
    // Text was drawn: the resting button's centre row has light pixels from its label.
    int light = 0;
    const Rect2 r0 = buttons[0]->global_rect();
    // Adds one for each pixel on the row whose red is above 0.7; the comparison's result counts as
    // 0 or 1.
    for (int x = int(r0.position.x); x < int(r0.end().x); ++x)
        light += pixel(img, x, int(r0.center().y)).r > 0.7f;
    EXPECT_GT(light, 5);
    // The title's outline: dark pixels right around its white fill.
    int white = 0, dark_px = 0;
    const Rect2 t = title->global_rect();
    for (int y = int(t.position.y); y < int(t.end().y); ++y)
        for (int x = int(t.position.x); x < int(t.end().x); ++x) {
            glm::vec4 p = pixel(img, x, y);
            // The paper's 0.985, 0.985, 0.98 also passes the 0.95 limits, so it is excluded by
            // colour. The tolerance there has to stay below 0.015, the distance from pure white to
            // the paper in red, or the title's fill would be excluded as well.
            white +=
                p.r > 0.95f && p.g > 0.95f && p.b > 0.95f && !near(p, {0.985f, 0.985f, 0.98f, 1}, 0.005f);
            dark_px += p.r < 0.1f;
        }
    EXPECT_GT(dark_px, 100);
    EXPECT_GT(white, 30);
}


// A digest of everything the canvas would draw: layers in order with their state, and each
// command's owner, kind, place, clip and colour.
std::string canvas_digest(SceneTree& tree) {
    std::string out;
    // Long enough for the lines below in normal use; snprintf cuts off anything longer instead of
    // writing past the end.
    char buf[256];
    for (const CanvasLayerData* l : tree.service<Canvas>().draw_order()) {
        std::snprintf(buf, sizeof buf, "[layer %d %d %zu]", l->index, int(l->visible), l->list.size());
        out += buf;
        for (const CanvasCommand& c : l->list.commands()) {
            // Numbers are rounded to two or three decimals, so tiny floating-point differences do
            // not count as changes, nor do real moves of less than about 0.005 px. The payload's
            // index stands for the kind of command, and the clip is written as its index. Owner
            // ids are included, so the tests compare digests taken from the same tree.
            std::snprintf(buf, sizeof buf, "(%u %zu %.2f,%.2f %.3f,%.3f,%.3f,%.3f %d %.2f,%.2f,%.2f,%.2f)", c.owner,
                          c.payload.index(), c.transform.origin.x, c.transform.origin.y, c.transform.x.x,
                          c.transform.x.y, c.transform.y.x, c.transform.y.y, c.clip, c.modulate.r, c.modulate.g,
                          c.modulate.b, c.modulate.a);
            out += buf;
            // Adds the details of the payload kinds the scene below uses. Other kinds contribute
            // just the common part above, so a new kind needs its own branch here before a change
            // inside it can show.
            if (const auto* r = c.as<DrawStyleRect>()) {
                std::snprintf(buf, sizeof buf, "{%.2f,%.2f %.2f,%.2f %.2f,%.2f,%.2f}", r->rect.position.x,
                              r->rect.position.y, r->rect.size.x, r->rect.size.y, r->color.r, r->color.g, r->color.b);
                out += buf;
            } else if (const auto* t = c.as<DrawTextureRect>()) {
                std::snprintf(buf, sizeof buf, "{%.2f,%.2f %.2f,%.2f %.2f,%.2f,%.2f}", t->rect.position.x,
                              t->rect.position.y, t->rect.size.x, t->rect.size.y, t->modulate.r, t->modulate.g,
                              t->modulate.b);
                out += buf;
            } else if (const auto* g = c.as<DrawGlyphs>()) {
                out += "{" + g->text + "}";
            }
        }
    }
    return out;
}

TEST(UiChanges, RowsOfAScrollListOutOfViewAreNotRecordedUntilScrolledIn) {
    SceneTree tree;
    Gui& gui = Gui::of(tree);
    Node* root = tree.set_root(std::make_unique<Node>("root"));
    gui.set_viewport_size({1280, 720});
    // Built without the fixture: the test needs nothing but a tree, its Gui and a list far taller
    // than the 100 px view.
    auto* scroll = root->make_child<ScrollContainer>("scroll");
    scroll->set_rect({0, 0, 300, 100});
    auto* rows = scroll->make_child<VBoxContainer>("rows");
    rows->set_h_size_flags(size_flags::EXPAND_FILL);
    std::vector<ColorRect*> row;
    for (int i = 0; i < 40; ++i) {
        row.push_back(rows->make_child<ColorRect>("row", glm::vec4(1, 0, 0, 1)));
        // At 20 px or more per row, row 20 starts at 400 px or lower, well outside the view, while
        // row 3 starts near 60 px and is inside it.
        row.back()->set_custom_minimum_size({0, 20});  // 40 rows of 20 px (and the separation)
    }
    // Looks in the "ui" layer's list without checking that the layer exists, so gui.update() has
    // to come before the first call.
    auto recorded = [&](ColorRect* r) {
        for (const CanvasCommand& c : tree.service<Canvas>().find_layer("ui")->list.commands())
            if (c.owner == r->id()) return true;
        return false;
    };
    gui.update();
    // Visible: the first 100 px; rows starting past the view and its margin are left out.
    EXPECT_TRUE(recorded(row[0]));
    EXPECT_TRUE(recorded(row[3]));
    EXPECT_FALSE(recorded(row[20]));
    EXPECT_FALSE(recorded(row[39]));
    // At the maximum scroll the list's end meets the bottom of the view, so the last rows become
    // visible and row 0 lies far above it.
    scroll->set_scroll_vertical(scroll->max_scroll());
    gui.update();
    EXPECT_FALSE(recorded(row[0]));
    EXPECT_TRUE(recorded(row[39]));
    EXPECT_TRUE(recorded(row[36]));
}

// The Gui lays out and records again only after a change; whatever the change, the next update draws
// what the former full layout and recording of every control draws.
TEST(UiChanges, EachChangeShowsAtTheNextUpdateAsAFullUpdateWouldDrawIt) {
    // One scene with something for each case to act on: nested and separate controls, two extra
    // layers, a centred panel, a container and a scroll list. Each case builds its own, so changes
    // do not pile up.
    struct Scene {
        Scene() : gui(Gui::of(tree)) {
            root = tree.set_root(std::make_unique<Node>("root"));
            gui.set_viewport_size({1280, 720});
            box = root->make_child<ColorRect>("box", glm::vec4(1, 0, 0, 1));
            box->set_rect({10, 10, 100, 60});
            inner = box->make_child<ColorRect>("inner", glm::vec4(0, 1, 0, 1));
            inner->set_rect({5, 5, 20, 20});
            other = root->make_child<ColorRect>("other", glm::vec4(0, 0, 1, 1));
            other->set_rect({300, 10, 40, 40});
            layer = root->make_child<CanvasLayer>("menu", 5);
            low = root->make_child<CanvasLayer>("low", 3);
            low->make_child<ColorRect>("low_rect", glm::vec4(1, 1, 0, 1))->set_rect({0, 0, 30, 30});
            auto* panel = layer->make_child<Panel>("panel");
            panel->set_anchors_preset(LayoutPreset::Center);
            // Offsets from the centre anchors give a 400x300 panel. At 1280x720 it spans (440,
            // 210) to (840, 510), and its place depends on the viewport, which is what the
            // viewport case relies on.
            panel->set_offsets(-200, -150, 200, 150);
            column = panel->make_child<VBoxContainer>("column");
            column->set_rect({10, 10, 380, 200});
            label = column->make_child<Label>("label", "Volume");
            slider = column->make_child<HSlider>("slider");
            slider->set_range(0, 1);
            slider->set_value(0.5);
            scroll = panel->make_child<ScrollContainer>("scroll");
            scroll->set_rect({10, 220, 380, 60});
            auto* rows = scroll->make_child<VBoxContainer>("rows");
            rows->set_h_size_flags(size_flags::EXPAND_FILL);
            // More rows than the 60 px view can hold, so that scrolling by 30 has somewhere to go.
            for (int i = 0; i < 8; ++i) rows->make_child<Label>("row", "Row " + std::to_string(i));
        }
        // Must stay declared before gui: members are initialised in declaration order, and the
        // constructor gets gui from this tree.
        SceneTree tree;
        Gui& gui;
        Node* root;
        ColorRect *box, *inner, *other;
        CanvasLayer *layer, *low;
        VBoxContainer* column;
        Label* label;
        HSlider* slider;
        ScrollContainer* scroll;
    };
    // A change to make and the name to print when it fails. To cover a new kind of change, add an
    // entry; it has to alter the digest, or the first check in the loop fails.
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
    } cases[] = {
        {"modulate", [](Scene& s) { s.box->set_modulate({1, 1, 1, 0.5f}); }},
        {"self modulate", [](Scene& s) { s.inner->set_self_modulate({0.5f, 1, 1, 1}); }},
        {"scale about the pivot",
         [](Scene& s) {
             s.box->set_pivot_offset({50, 30});
             // The pivot is the box's centre, (60, 40) on the canvas, so at scale 2 the box spans
             // (-40, -20) to (160, 100). A wrong pivot would show in the recorded origin.
             s.box->set_scale({2, 2});
         }},
        {"rotation", [](Scene& s) { s.inner->set_rotation(0.5f); }},
        {"clip contents", [](Scene& s) { s.box->set_clip_contents(true); }},
        {"hidden", [](Scene& s) { s.inner->hide(); }},
        {"position", [](Scene& s) { s.other->set_position({320, 40}); }},
        {"size", [](Scene& s) { s.other->set_size({80, 10}); }},
        {"anchors", [](Scene& s) { s.other->set_anchors_and_offsets_preset(LayoutPreset::BottomRight); }},
        {"colour (a redraw)", [](Scene& s) { s.box->set_color({0, 0, 0, 1}); }},
        {"text in a container", [](Scene& s) { s.label->set_text("Music volume, louder"); }},
        {"minimum size in a container", [](Scene& s) { s.label->set_custom_minimum_size({0, 80}); }},
        {"scrolled", [](Scene& s) { s.scroll->set_scroll_vertical(30); }},
        {"roots reordered", [](Scene& s) { s.root->move_child(s.other, 0); }},
        {"control added", [](Scene& s) { s.inner->make_child<ColorRect>("new")->set_rect({1, 1, 3, 3}); }},
        {"control freed",
         [](Scene& s) {
             s.inner->queue_free();
             // Deletes the queued control right away, so the next update already has to do without
             // it.
             s.tree.flush_deletions();
         }},
        {"layer index", [](Scene& s) { s.low->set_layer(9); }},
        {"layer offset", [](Scene& s) { s.layer->set_offset({15, 25}); }},
        {"layer scale", [](Scene& s) { s.layer->set_scale({0.5f, 0.5f}); }},
        {"layer hidden", [](Scene& s) { s.layer->hide(); }},
        {"layer added",
         [](Scene& s) {
             s.root->make_child<CanvasLayer>("top", 7)->make_child<ColorRect>("r")->set_rect({5, 5, 5, 5});
         }},
        {"viewport size", [](Scene& s) { s.gui.set_viewport_size({1920, 1080}); }},
    };
    for (const auto& c : cases) {
        Scene s;
        s.gui.update();
        // A second update lets the scene settle, so that what differs after the change comes from
        // the change and not from leftover first-time layout.
        s.gui.update();
        const std::string before = canvas_digest(s.tree);
        c.change(s);
        s.gui.update();
        const std::string kept = canvas_digest(s.tree);
        // Guards the comparison below: a change with no visible effect would make the kept and the
        // full drawing equal without proving anything.
        EXPECT_NE(kept, before) << c.what << ": the change shows";
        // Forces layout and recording of the whole scene as the reference. The kept drawing was
        // taken before this, so it shows what the partial update managed by itself.
        s.gui._set_full_update(true);
        s.gui.update();
        EXPECT_EQ(kept, canvas_digest(s.tree)) << c.what;
        // Back to partial updates, so that the last check covers the normal path, where nothing
        // has changed since.
        s.gui._set_full_update(false);
        // A frame with no change after it keeps the same drawing.
        s.gui.update();
        EXPECT_EQ(kept, canvas_digest(s.tree)) << c.what << " (steady)";
    }
}
}  // namespace
}  // namespace uitest
