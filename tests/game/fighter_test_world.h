#pragma once
// A headless world for fighter tests: a root that records what fighters ask of their world, a floor
// (or the whole arena), the game's input actions, a millisecond clock that moves with the fixed steps,
// and helpers to step, press and release.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_world.h"
#include "game/shell/camera_rig.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_ai.h"
#include "game/shell/key_bindings.h"
#include "game/world/arena_builder.h"
#include "game/world/collision_layers.h"
#include "platform/assets/image.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/physics/collision_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/shape.h"

namespace fighter_test {

using namespace vantrel;

constexpr float STEP = 1.0f / 60.0f;  // s

// Main's stand-in: counts the world operations fighters call and the events their steps record,
// which it reads as Main does, once each step (and each frame) is over; a fighter's sounds play then.
class RecordingWorld : public platform::Node3D, public FighterWorld {
public:
    RecordingWorld() : platform::Node3D("Main") {}
    struct Call {
        std::string what;
        glm::vec3 position{0.0f};
        float value = 0.0f;
        std::string text;
        glm::vec3 direction{0.0f};  // a swing spray's direction, a wall splat's normal
    };
    std::vector<Call> calls;
    // Every event read, in order, by kind name (see MATCH_EVENT_KIND_NAMES).
    std::vector<std::string_view> event_kinds;

    void enter_tree() override {
        tree()->physics_step_finished.connect(this, [this] { read_events(); });
        tree()->process_frame_finished.connect(this, [this] { read_events(); });
    }

    int count(const std::string& what) {
        read_events();
        int n = 0;
        for (const Call& c : calls)
            n += c.what == what ? 1 : 0;
        return n;
    }
    const Call* last(const std::string& what) {
        read_events();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->what == what) return &*it;
        return nullptr;
    }

    void paint_floor_ink(const glm::vec3& p, const glm::vec4&, float r) override {
        calls.push_back({"paint", p, r, {}});
    }
    void paint_floor_stroke(const glm::vec3& p, const glm::vec3&, const glm::vec4&, float l, float) override {
        calls.push_back({"stroke", p, l, {}});
    }
    bool has_ink_painting() const override { return true; }
    void paint_ink(const glm::vec3& p, const glm::vec3& n, const glm::vec4&, float r) override {
        calls.push_back({"ink", p, r, {}, n});
    }
    void paint_turf_trail(const glm::vec3& p, const glm::vec4&, float r) override {
        calls.push_back({"trail", p, r, {}});
    }
    void paint_floor_cluster(const glm::vec3& p, const glm::vec4&, float r, int density) override {
        calls.push_back({"cluster", p, r, std::to_string(density)});
    }
    void hit_wells(Fighter&, const glm::vec3& p, float radius, float damage) override {
        calls.push_back({"wells", p, damage, std::to_string(radius)});
    }
    int match_generation() const override { return generation; }
    // The mode queries the AI makes: offered only when a test sets them.
    std::optional<glm::vec3> player_well, enemy_well;
    std::optional<glm::vec3> get_own_well_position(Fighter& f) override { return f.is_enemy ? enemy_well : player_well; }
    bool offers_turf = false;
    glm::vec3 turf_point{0.0f};
    bool offers_turf_targets() const override { return offers_turf; }
    glm::vec3 turf_target_for(Fighter&) override { return turf_point; }

    // Ink bands the steps asked for, drawn only when a test asks for them.
    struct Shape {
        InkBandId id = 0;
        std::vector<glm::vec3> points, hints;
        glm::vec4 color{1.0f};
        float width = 0.0f, hold = 0.0f, dissolve = 0.0f, inner = 0.0f;
        const platform::Node3D* follow = nullptr;
        int drops = 0;
        bool dissolved = false;
    };
    bool offers_shapes = false;
    int generation = 0;
    std::vector<Shape> shapes;

    // Reads what the steps recorded since the last read.
    void read_events() {
        MatchEvents& queue = events();
        queue.consume([this, &queue](const MatchEvent& ev) {
            event_kinds.push_back(match_event_kind_name(ev));
            std::visit([this, &queue](const auto& e) { record(queue, e); }, ev);
        });
    }

private:
    void add(const char* what, const glm::vec3& p, float value = 0.0f, std::string text = {},
             const glm::vec3& direction = glm::vec3(0.0f)) {
        calls.push_back({what, p, value, std::move(text), direction});
    }
    void record(const MatchEvents&, const KiJumpBurstEvent& e) { add("jump_burst", e.position); }
    void record(const MatchEvents&, const KiLandingBurstEvent& e) { add("landing_burst", e.position, e.impact_speed); }
    void record(const MatchEvents&, const KiHoverWispEvent& e) { add("wisp", e.position); }
    void record(const MatchEvents&, const DashSpeedLinesEvent& e) { add("speed_lines", e.position); }
    void record(const MatchEvents&, const KiThresholdEvent& e) { add("threshold", e.origin, 0.0f, e.text); }
    void record(const MatchEvents&, const ChargePulseEvent& e) { add("pulse", e.position); }
    void record(const MatchEvents&, const SwingArcEvent& e) {
        add("arc", e.origin, static_cast<float>(e.combo_tier), e.heavy ? "heavy" : "", e.forward);
    }
    void record(const MatchEvents&, const FinisherWindupEvent& e) { add("windup", e.origin); }
    void record(const MatchEvents&, const MangaImpactBurstEvent& e) { add("manga_burst", e.origin); }
    void record(const MatchEvents&, const ShieldBlockEvent& e) { add("shield_block", e.position); }
    void record(const MatchEvents&, const WallImpactEvent& e) { add("wall_impact", e.position); }
    void record(const MatchEvents&, const ProjectileImpactEvent& e) { add("projectile_impact", e.position); }
    void record(const MatchEvents&, const HeavyWindupEvent& e) { add("heavy_windup", e.origin); }
    void record(const MatchEvents&, const HeavyDescentEvent& e) { add("heavy_descent", e.origin); }
    void record(const MatchEvents&, const HeavyAoeSplashEvent& e) { add("heavy_splash", e.origin, e.radius); }
    void record(const MatchEvents&, const HitEffectsEvent& e) {
        add("hit_effects", e.position, static_cast<float>(e.strength));
    }
    void record(const MatchEvents&, const KoMomentEvent& e) { add("ko_moment", e.position); }
    void record(const MatchEvents&, const CameraPunchEvent& e) {
        add("camera_punch", glm::vec3(0.0f), e.amount);
        if (VantrelCameraRig* rig = e.rig.get()) rig->add_impact_punch(e.amount);
    }
    void record(const MatchEvents&, const FighterSoundEvent& e) { FighterPresentation::play_event(e); }
    void record(const MatchEvents& queue, const InkBandEvent& e) {
        if (!offers_shapes) return;
        const auto points = queue.points(e);
        const auto hints = queue.hints(e);
        Shape s;
        s.id = e.id;
        s.points.assign(points.begin(), points.end());
        s.hints.assign(hints.begin(), hints.end());
        s.color = e.color;
        s.width = e.width;
        s.hold = e.hold;
        s.dissolve = e.dissolve;
        s.inner = e.inner;
        s.follow = e.follow.get();
        s.drops = e.drops;
        shapes.push_back(std::move(s));
    }
    void record(const MatchEvents&, const InkBandDissolveEvent& e) {
        for (Shape& s : shapes)
            if (s.id == e.id) s.dissolved = true;
    }
};

// A sound a fighter played, as it announced it.
struct Sound {
    std::string path;
    float volume_db = 0.0f;
    float pitch = 0.0f;
    float distance = 0.0f;
};

class FighterWorldFixture {
public:
    // Fighters wear the emergency body unless `models` asks for the model files.
    explicit FighterWorldFixture(bool arena = false, bool models = false) {
        old_models_ = FighterPresentation::model_bodies;
        FighterPresentation::model_bodies = models;
        old_root_ = platform::resource_root();
        platform::set_resource_root(VANTREL_SOURCE_DIR);  // the game's own sounds load
        tree.set_clock(&clock);
        world = tree.set_root(std::make_unique<RecordingWorld>());
        input = &platform::Input::of(tree);
        bindings = std::make_unique<KeyBindings>(*input);
        bindings->setup_input();
        if (arena) {
            builder = std::make_unique<ArenaBuilder>(rng);
            builder->set_texture_loader([](const std::string&) { return platform::TexturePtr{}; });
            builder->_build_world(*world);
        } else {
            box("Floor", {0, -0.5f, 0}, {80, 1, 80});
        }
    }

    platform::StaticBody3D* box(const std::string& name, const glm::vec3& centre, const glm::vec3& size) {
        auto body = std::make_unique<platform::StaticBody3D>(name);
        body->set_collision_layer(WORLD_LAYER);
        body->set_collision_mask(0);
        body->set_position(centre);
        body->make_child<platform::CollisionShape3D>(platform::Shape3D::box(size), "Shape");
        return world->add_child(std::move(body));
    }

    ~FighterWorldFixture() {
        platform::set_resource_root(old_root_);
        FighterPresentation::model_bodies = old_models_;
    }

    // A fighter standing at `at` (after settling), set up the way Main sets it up before it enters. A
    // rival's AI stays idle unless `thinking`: most checks watch one action, not a fight.
    Fighter* fighter(const std::string& name, const glm::vec3& at, bool enemy = false,
                     const std::string& character = "nova", bool thinking = false) {
        auto f = std::make_unique<Fighter>(name);
        f->is_enemy = enemy;
        f->ai().idle = enemy && !thinking;
        f->character_id = character;
        f->set_position(at);
        f->set_collision_layer(enemy ? ENEMY_LAYER : PLAYER_LAYER);
        f->set_collision_mask(FIGHTER_MASK);
        Fighter* raw = world->add_child(std::move(f));
        raw->network_visual_event.connect(world, [this](const platform::Value& ev) {
            if (platform::value::get_string(ev, "kind") != "sfx") return;
            sounds.push_back({platform::value::get_string(ev, "path"),
                              static_cast<float>(platform::value::get_double(ev, "vol")),
                              static_cast<float>(platform::value::get_double(ev, "pitch")),
                              static_cast<float>(platform::value::get_double(ev, "dist"))});
        });
        return raw;
    }

    // One fixed step and then one frame, as the game loop runs them at 60 frames a second; the
    // millisecond clock moves with them. Queries made between steps read the frame's input sample.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.advance_usec(16667);
            tree.physics_step();
            tree.process_frame(STEP);
        }
    }
    // One fixed step (and its frame) with the clock set to `msec` first (for the double-tap windows).
    void step_at_msec(int64_t msec) {
        clock.set_msec(msec);
        tree.physics_step();
        tree.process_frame(STEP);
    }
    void settle(int n = 30) { step(n); }
    // Reads the events recorded outside a step (as the end of the frame would): their sounds play.
    void present() { world->read_events(); }
    void press(const std::string& action) { input->action_press(action); }
    void release(const std::string& action) { input->action_release(action); }
    // A press seen by exactly the next step, then released.
    void tap(const std::string& action) {
        press(action);
        step();
        release(action);
    }
    int sound_count(const std::string& path) const {
        int n = 0;
        for (const Sound& s : sounds)
            n += s.path == path ? 1 : 0;
        return n;
    }

    platform::ManualClock clock{100000};
    platform::Random rng{77};
    std::unique_ptr<ArenaBuilder> builder;
    bool old_models_ = true;
    platform::SceneTree tree;
    RecordingWorld* world = nullptr;
    platform::Input* input = nullptr;
    std::unique_ptr<KeyBindings> bindings;
    std::vector<Sound> sounds;

private:
    std::string old_root_;
};

}  // namespace fighter_test
