// The per-frame cost of the audio clocks (many overlapping positional one-shots, as a busy fight
// makes) and of the input path (one event through the action map and the tree's dispatch, and the
// per-step sample of the actions).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/audio/audio_player.h"
#include "platform/audio/audio_server.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"

namespace {

using namespace platform;

std::shared_ptr<const AudioStream> long_tone() {
    std::vector<int16_t> s(48000 * 60, 1000);  // a minute of mono at 48 kHz
    return AudioStream::from_samples(std::move(s), 1, 48000);
}

// One frame's update of the audio server with N positional players sounding on the null device.
void BM_AudioFrame(benchmark::State& state) {
    SceneTree tree;
    Node* root = tree.set_root(std::make_unique<Node>("root"));
    AudioServer& audio = AudioServer::of(tree);
    const int music = audio.add_bus();
    audio.set_bus_name(music, "SFX");
    auto tone = long_tone();
    for (int i = 0; i < state.range(0); ++i) {
        auto* p = root->make_child<AudioPlayer3D>();
        p->set_position({static_cast<float>(i % 40), 0.0f, static_cast<float>(i / 40)});
        p->set_bus("SFX");
        p->set_unit_size(4.0f);
        p->set_max_distance(30.0f);
        p->set_stream(tone);
        p->set_loop(true);
        p->play();
    }
    for (auto _ : state)
        audio.update(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioFrame)->Arg(16)->Arg(64)->Arg(256);

// The game's eleven actions, bound as the defaults bind them.
void bind_defaults(Input& in) {
    const int keys[] = {key::W,     key::S, key::A,         key::D,         0,
                        key::SPACE, key::R, key::LEFT_CTRL, key::LEFT_SHIFT};
    const char* names[] = {"move_forward", "move_back", "move_left", "move_right", "dash",
                           "jump",         "skill",     "charge",    "sneak"};
    for (int i = 0; i < 9; ++i) {
        in.add_action(names[i]);
        if (keys[i] == 0) continue;
        KeyEvent k;
        k.physical_key = keys[i];
        in.action_add_event(names[i], k);
    }
    for (auto [name, button] : {std::pair{"attack", MOUSE_LEFT}, std::pair{"heavy_attack", MOUSE_RIGHT}}) {
        in.add_action(name);
        MouseButtonEvent m;
        m.button = button;
        in.action_add_event(name, m);
    }
}

// A key press and release through the action map and the dispatch of a 200-node tree.
void BM_InputEventThroughTree(benchmark::State& state) {
    SceneTree tree;
    Node* root = tree.set_root(std::make_unique<Node>("root"));
    for (int i = 0; i < 20; ++i) {
        Node* branch = root->make_child<Node>();
        for (int j = 0; j < 9; ++j)
            branch->make_child<Node>();
    }
    Input& in = Input::of(tree);
    bind_defaults(in);
    KeyEvent k;
    k.physical_key = key::SPACE;
    for (auto _ : state) {
        k.pressed = !k.pressed;
        k.handled = false;
        in.parse_input_event(k);
        tree.push_input(k);
    }
}
BENCHMARK(BM_InputEventThroughTree);

// The per-step sample of every action.
void BM_InputStepSample(benchmark::State& state) {
    Input in;
    bind_defaults(in);
    for (auto _ : state) {
        in.begin_step();
        benchmark::DoNotOptimize(in.is_action_just_pressed("heavy_attack"));
    }
}
BENCHMARK(BM_InputStepSample);

}  // namespace
