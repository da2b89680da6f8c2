// Interface costs on the recording canvas (no GPU): a settings-like panel laid out and recorded each
// frame when nothing changed, when one value text changes, and when the window is resized; word wrap
// of a long body text; pointer hit tests; and controller focus moves on a grid of buttons.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "platform/assets/image.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/gui.h"
#include "platform/ui/slider.h"

using namespace platform;

namespace {

struct SettingsPanel {
    std::vector<Label*> values;
    std::vector<HSlider*> sliders;
    Control* panel = nullptr;
};

// A full-screen shade holding a centred 720 x 680 panel with a title and `rows` rows, each a label,
// a slider or a toggle, and a value text; BACK and RESET buttons below.
SettingsPanel build_settings(Node* root, int rows) {
    SettingsPanel s;
    auto* layer = root->make_child<CanvasLayer>("menu", 20);
    auto* shade = layer->make_child<ColorRect>("shade", glm::vec4(0.97f, 0.97f, 0.96f, 0.88f));
    shade->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* panel = shade->make_child<Panel>("panel");
    panel->set_anchors_preset(LayoutPreset::Center);
    panel->set_offsets(-360, -340, 360, 340);
    s.panel = panel;
    auto* title = panel->make_child<Label>("title", "SETTINGS");
    title->set_font_size(30);
    title->set_outline(4, {0, 0, 0, 1});
    title->set_horizontal_alignment(HAlign::Center);
    title->set_rect({24, 30, 672, 54});
    auto* scroll = panel->make_child<ScrollContainer>("scroll");
    scroll->set_rect({40, 96, 640, 480});
    auto* column = scroll->make_child<VBoxContainer>("rows");
    column->set_h_size_flags(size_flags::EXPAND_FILL);
    column->set_separation(6);
    for (int i = 0; i < rows; ++i) {
        auto* row = column->make_child<HBoxContainer>("row");
        auto* label = row->make_child<Label>("label", "Setting number " + std::to_string(i));
        label->set_custom_minimum_size({220, 0});
        label->set_font_size(15);
        if (i % 2 == 0) {
            auto* slider = row->make_child<HSlider>("slider");
            slider->set_h_size_flags(size_flags::EXPAND_FILL);
            slider->set_range(0, 1);
            slider->set_step(0.01);
            slider->set_value(0.5);
            s.sliders.push_back(slider);
        } else {
            auto* toggle = row->make_child<CheckButton>("toggle", "ON");
            toggle->set_h_size_flags(size_flags::EXPAND_FILL);
        }
        auto* value = row->make_child<Label>("value", "50%");
        value->set_custom_minimum_size({64, 0});
        value->set_horizontal_alignment(HAlign::Right);
        s.values.push_back(value);
    }
    auto* buttons = panel->make_child<HBoxContainer>("buttons");
    buttons->set_rect({120, 600, 480, 54});
    buttons->set_alignment(BoxAlignment::Center);
    buttons->make_child<Button>("back", "BACK")->set_custom_minimum_size({200, 54});
    buttons->make_child<Button>("reset", "RESET")->set_custom_minimum_size({200, 54});
    return s;
}

struct Fixture {
    Fixture() : gui(Gui::of(tree)) {
        set_resource_root(VANTREL_SOURCE_DIR);
        root = tree.set_root(std::make_unique<Node>("root"));
        gui.set_viewport_size({1280, 720});
    }
    SceneTree tree;
    Gui& gui;
    Node* root = nullptr;
};

size_t recorded_commands(SceneTree& tree) {
    size_t n = 0;
    for (const CanvasLayerData* l : tree.service<Canvas>().draw_order())
        n += l->list.commands().size();
    return n;
}

// A frame in which nothing changed. old_walk:1 is the former way: the tree searched for layers, every
// control laid out again (from the cached minimum sizes) and every kept drawing composed again.
void BM_UiSteadyFrame(benchmark::State& state) {
    Fixture f;
    build_settings(f.root, int(state.range(0)));
    f.gui._set_full_update(state.range(1) != 0);
    f.gui.update();
    for (auto _ : state)
        f.gui.update();
    state.counters["commands"] = double(recorded_commands(f.tree));
}
BENCHMARK(BM_UiSteadyFrame)
    ->ArgNames({"rows", "old_walk"})
    ->ArgsProduct({{15, 150}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A slider moved: its value text changes, so that row is measured and drawn again.
void BM_UiFrameWithValueChange(benchmark::State& state) {
    Fixture f;
    SettingsPanel s = build_settings(f.root, int(state.range(0)));
    f.gui.update();
    int v = 0;
    char text[16];
    for (auto _ : state) {
        v = (v + 1) % 101;
        std::snprintf(text, sizeof text, "%d%%", v);
        s.sliders[0]->set_value(v / 100.0);
        s.values[0]->set_text(text);
        f.gui.update();
    }
}
BENCHMARK(BM_UiFrameWithValueChange)->Arg(15)->Arg(150)->Unit(benchmark::kMicrosecond);

// The window resized every frame: every control is placed and drawn again.
void BM_UiFrameWithResize(benchmark::State& state) {
    Fixture f;
    build_settings(f.root, int(state.range(0)));
    f.gui.update();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        f.gui.set_viewport_size(wide ? glm::vec2(1920, 1080) : glm::vec2(1280, 720));
        f.gui.update();
    }
}
BENCHMARK(BM_UiFrameWithResize)->Arg(15)->Arg(150)->Unit(benchmark::kMicrosecond);

// A how-to page's body: about 1,200 characters wrapped at a width that changes each time.
void BM_UiWrapBodyText(benchmark::State& state) {
    Fixture f;
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "Hold the rune key and trace the glyph on the pad; accuracy is power. ";
    FontPtr font = Font::default_font();
    float width = 400.0f;
    for (auto _ : state) {
        width = width >= 600.0f ? 400.0f : width + 7.0f;
        benchmark::DoNotOptimize(font->wrapped_height(text, 15, width));
    }
    state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_UiWrapBodyText)->Unit(benchmark::kMicrosecond);

// Which control is under the pointer, over the settings panel with 15 rows.
void BM_UiHitTest(benchmark::State& state) {
    Fixture f;
    build_settings(f.root, 15);
    f.gui.update();
    int i = 0;
    for (auto _ : state) {
        i = (i + 37) % 1000;
        const glm::vec2 p(280.0f + float(i % 40) * 18.0f, 40.0f + float(i / 40) * 26.0f);
        benchmark::DoNotOptimize(f.gui.control_at(p));
    }
}
BENCHMARK(BM_UiHitTest)->Unit(benchmark::kMicrosecond);

// One controller focus move on an n x n grid of buttons.
void BM_UiFocusMove(benchmark::State& state) {
    Fixture f;
    const int n = int(state.range(0));
    std::vector<Button*> grid;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            auto* b = f.root->make_child<Button>("b", "X");
            b->set_rect({float(c) * 60.0f, float(r) * 30.0f, 50, 24});
            grid.push_back(b);
        }
    f.gui.update();
    int i = 0;
    for (auto _ : state) {
        i = (i + 1) % int(grid.size());
        benchmark::DoNotOptimize(f.gui.find_focus_neighbor(grid[size_t(i)], FocusDirection(i % 4)));
    }
}
BENCHMARK(BM_UiFocusMove)->Arg(4)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace
