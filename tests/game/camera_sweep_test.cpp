// The camera in tight spots, swept over the whole arena: the fighter walks backwards, sideways and in
// dashes into every wall and corner a fighter can reach on the ground, under several camera turns and
// tilts, and with the rival standing right behind it. In every frame the lens stays clear of the arena
// (no wall cut by the near plane) and out of both fighters' bodies as drawn, and the fighter's head is
// in view: inside the picture and in plain sight. A body fades only while the lens passes close by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "fighter_test_world.h"
#include "game/shell/camera_rig.h"
#include "game/world/collision_layers.h"
#include "platform/render/camera3d.h"
#include "platform/render/visual_instance.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_ai.h"

namespace {

using namespace fighter_test;
using glm::vec3;

constexpr float DEG = 3.14159265f / 180.0f;

// A fighter's head: the middle of a head at the top of the 1.72 m capsule.
constexpr float HEAD_HEIGHT = Fighter::CAPSULE_HEIGHT - 0.2f;  // m
// A body as the models draw it: the capsule and a little more (hair, shoulders, the held arm).
constexpr float DRAWN_BODY_MARGIN = 0.1f;  // m
// A body may fade while the lens passes it, never longer.
constexpr int LONGEST_FADE_FRAMES = 12;  // 0.2 s

// One vertical face of an arena block standing on the floor.
struct Face {
    std::string body;
    vec3 centre;  // at floor level
    vec3 normal;  // outward, flat
    float half_width;
};

enum class Move { Backwards, Sideways, DashInto, DashAlong };
const char* move_name(Move m) {
    switch (m) {
        case Move::Backwards: return "backwards";
        case Move::Sideways: return "sideways";
        case Move::DashInto: return "dash into";
        case Move::DashAlong: return "dash along";
    }
    return "?";
}

struct CameraAngle {
    float turn_deg;  // the camera's flat forward turned off the move's own
    float pitch;
};
// Turned to either side and straight, each high (the rig's highest tilt), level-ish (its resting
// tilt) and low (its lowest).
const CameraAngle ANGLES[] = {{0, -0.22f},   {-40, -0.72f}, {40, 0.42f}, {40, -0.22f}, {0, -0.72f},
                              {-40, 0.42f},  {-40, -0.22f}, {0, 0.42f},  {40, -0.72f}};

float most_faded(const platform::Node& n) {
    float f = 0.0f;
    if (auto* v = dynamic_cast<const platform::VisualInstance3D*>(&n)) f = v->dither_fade;
    for (const auto& c : n.children())
        f = std::max(f, most_faded(*c));
    return f;
}

vec3 turned(const vec3& v, float deg) {
    const float c = std::cos(deg * DEG), s = std::sin(deg * DEG);
    return {v.x * c + v.z * s, 0.0f, -v.x * s + v.z * c};
}

float yaw_for_forward(const vec3& f) {
    return std::atan2(-f.x, -f.z);
}

class CameraInTightSpots : public ::testing::Test {
protected:
    void SetUp() override {
        player = w.fighter("Player", ArenaBuilder::PLAYER_SPAWN);
        rig = w.world->make_child<VantrelCameraRig>();
        rig->capture_mouse_on_ready = false;
        rig->set_target(player);
        player->camera_rig = rig;
        physics = w.tree.find_service<platform::PhysicsWorld>();
        collect_faces(*w.world);
    }

    // Every axis-aligned block of the world layer that stands on the floor and is tall enough to walk
    // into gives its four sides.
    void collect_faces(platform::Node& n) {
        if (auto* body = dynamic_cast<platform::StaticBody3D*>(&n);
            body && (body->collision_layer() & WORLD_LAYER)) {
            for (const auto& slot : body->shapes()) {
                if (slot.shape->type() != platform::ShapeType::Box) continue;
                const platform::Transform3D xf = body->global_transform() * slot.local;
                if (glm::length(xf.basis[1] - vec3(0, 1, 0)) > 1e-3f || std::abs(xf.basis[0].y) > 1e-3f) continue;
                const vec3 half = slot.shape->size() * 0.5f * vec3(glm::length(xf.basis[0]), 1.0f,
                                                                     glm::length(xf.basis[2]));
                const vec3 x = glm::normalize(xf.basis[0]), z = glm::normalize(xf.basis[2]);
                const float bottom = xf.origin.y - half.y, top = xf.origin.y + half.y;
                if (bottom > 0.2f || top < 0.6f) continue;
                const vec3 c(xf.origin.x, 0.0f, xf.origin.z);
                faces.push_back({body->name(), c + x * half.x, x, half.z});
                faces.push_back({body->name(), c - x * half.x, -x, half.z});
                faces.push_back({body->name(), c + z * half.z, z, half.x});
                faces.push_back({body->name(), c - z * half.z, -z, half.x});
            }
        }
        for (const auto& c : n.children())
            collect_faces(*c);
    }

    // A fighter fits standing at `p` on the ground floor.
    bool room_at(const vec3& p) const {
        for (float y : {0.45f, 0.95f, 1.45f}) {
            platform::SphereOverlapQuery q;
            q.center = p + vec3(0, y, 0);
            q.radius = Fighter::CAPSULE_RADIUS + 0.05f;
            q.collision_mask = WORLD_LAYER;
            if (!physics->intersect_sphere(q).empty()) return false;
        }
        const auto floor = physics->intersect_ray(p + vec3(0, 0.3f, 0), p - vec3(0, 0.5f, 0), WORLD_LAYER);
        return floor && std::abs(floor->position.y) < 0.05f;
    }

    struct Verdict {
        int frames = 0;
        int lens_in_geometry = 0;
        int lens_in_body = 0;
        int head_out_of_picture = 0;
        int head_hidden = 0;
        int body_gone = 0;
        int fade_run = 0, longest_fade = 0;
        bool failed() const {
            return lens_in_geometry + lens_in_body + head_out_of_picture + head_hidden + body_gone > 0 ||
                   longest_fade > LONGEST_FADE_FRAMES;
        }
        void add(const Verdict& v) {
            frames += v.frames;
            lens_in_geometry += v.lens_in_geometry;
            lens_in_body += v.lens_in_body;
            head_out_of_picture += v.head_out_of_picture;
            head_hidden += v.head_hidden;
            body_gone += v.body_gone;
            longest_fade = std::max(longest_fade, v.longest_fade);
        }
    };

    // Whether the lens ball overlaps a fighter's capsule grown to the body as drawn.
    static bool lens_in(const Fighter& f, const vec3& eye, float lens, float fraction) {
        const vec3 feet = f.interpolated_global_transform(fraction).origin;
        const vec3 a = feet + vec3(0, Fighter::CAPSULE_RADIUS, 0);
        const vec3 b = feet + vec3(0, Fighter::CAPSULE_HEIGHT - Fighter::CAPSULE_RADIUS, 0);
        const float t = std::clamp(glm::dot(eye - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
        return glm::distance(eye, a + (b - a) * t) < Fighter::CAPSULE_RADIUS + DRAWN_BODY_MARGIN + lens;
    }

    void check_frame(Verdict& v) {
        platform::Camera3D* cam = rig->camera();
        const platform::Transform3D xf = cam->global_transform();
        const vec3 eye = xf.origin;
        const glm::vec2 view = cam->viewport_size();
        const float aspect = view.x / std::max(view.y, 1.0f);
        const float tan_v = std::tan(cam->fov * 0.5f * DEG), tan_h = tan_v * aspect;
        // The lens needs a ball round it that holds the near plane's corners.
        const float lens = glm::length(vec3(cam->near * tan_h, cam->near * tan_v, cam->near));
        platform::SphereOverlapQuery q;
        q.center = eye;
        q.radius = lens;
        q.collision_mask = WORLD_LAYER;
        ++v.frames;
        if (!physics->intersect_sphere(q).empty()) ++v.lens_in_geometry;
        const float fraction = w.tree.physics_interpolation_fraction();
        if (lens_in(*player, eye, lens, fraction) || (rival && lens_in(*rival, eye, lens, fraction))) ++v.lens_in_body;

        const vec3 head =
            player->interpolated_global_transform(w.tree.physics_interpolation_fraction()).origin +
            vec3(0, HEAD_HEIGHT, 0);
        const vec3 local = glm::transpose(glm::mat3(glm::normalize(xf.basis[0]), glm::normalize(xf.basis[1]),
                                                    glm::normalize(xf.basis[2]))) *
                           (head - eye);
        const float depth = -local.z;
        if (depth <= cam->near || std::abs(local.x) > depth * tan_h || std::abs(local.y) > depth * tan_v)
            ++v.head_out_of_picture;
        platform::RayQuery ray;
        ray.from = eye;
        ray.to = head;
        ray.collision_mask = WORLD_LAYER;
        ray.exclude.push_back(player);
        if (physics->intersect_ray(ray)) ++v.head_hidden;
        // A body the lens passes fades for a moment; it never disappears.
        if (!player->presentation().body_root || !player->presentation().body_root->is_visible_in_tree() || most_faded(*player->presentation().body_root) >= 1.0f)
            ++v.body_gone;
        float faded = most_faded(*player->presentation().body_root);
        if (rival && rival->presentation().body_root) faded = std::max(faded, most_faded(*rival->presentation().body_root));
        v.fade_run = faded > 0.0f ? v.fade_run + 1 : 0;
        v.longest_fade = std::max(v.longest_fade, v.fade_run);
    }

    // The rival stands `behind` metres behind the player's start, in the camera's way (where it fits).
    void place_rival(const vec3& start, float yaw, float behind) {
        if (!rival) {
            rival = w.fighter("Enemy", start, true);
            rig->avoid_bodies.push_back(rival->ref_as<platform::Node3D>());
        }
        const vec3 back(std::sin(yaw), 0.0f, std::cos(yaw));
        vec3 at = start + back * behind;
        if (behind <= 0.0f || !room_at(at)) at = vec3(0, 0, -40);  // out of the way, off the floor's edge
        rival->velocity = vec3(0.0f);
        rival->set_position(at);
        rival->reset_physics_interpolation();
    }

    // Places the fighter at `start` with the camera settled behind it at `yaw`/`pitch`, holds `key`
    // (dashing after a few frames when asked) and checks every frame.
    Verdict run(const vec3& start, float yaw, float pitch, const char* action, bool dash, int frames,
                float rival_behind = 0.0f) {
        for (const char* a : {"move_forward", "move_back", "move_right"})
            w.release(a);
        place_rival(start, yaw, rival_behind);
        player->velocity = vec3(0.0f);
        player->dash_cd = 0.0f;
        player->set_position(start);
        player->reset_physics_interpolation();
        rig->yaw = yaw;
        rig->pitch = pitch;
        rig->set_position(start + vec3(0, rig->height, 0));
        w.step(2);
        Verdict v;
        w.press(action);
        for (int i = 0; i < frames; ++i) {
            if (dash && i == 3) w.tap("dash");
            else w.step();
            check_frame(v);
        }
        w.release(action);
        return v;
    }

    FighterWorldFixture w{true};
    Fighter* player = nullptr;
    Fighter* rival = nullptr;
    VantrelCameraRig* rig = nullptr;
    platform::PhysicsWorld* physics = nullptr;
    std::vector<Face> faces;
};

class CameraSweep : public CameraInTightSpots, public ::testing::WithParamInterface<Move> {};

// As first reported: from the player's spawn, looking toward the rival, W held for 3 s and then S for
// 5 s walks the fighter back past its spawn into the walls behind it and holds it there.
TEST_F(CameraInTightSpots, ForwardThenBackIntoTheSpawnCorner) {
    const vec3 spawn = ArenaBuilder::PLAYER_SPAWN;
    const vec3 to_rival = glm::normalize(ArenaBuilder::ENEMY_SPAWN - spawn);
    Verdict v = run(spawn, yaw_for_forward(vec3(to_rival.x, 0, to_rival.z)), -0.22f, "move_forward", false, 180);
    const float yaw = rig->yaw;
    w.press("move_back");
    for (int i = 0; i < 300; ++i) {
        w.step();
        check_frame(v);
    }
    w.release("move_back");
    EXPECT_NEAR(rig->yaw, yaw, 1e-6f);
    // Back past the spawn it slides along the alley wall and ends pressed into the south wall.
    EXPECT_GT(player->global_position().z, 17.84f - Fighter::CAPSULE_RADIUS - 0.05f);
    EXPECT_EQ(v.lens_in_geometry, 0);
    EXPECT_EQ(v.lens_in_body, 0);
    EXPECT_EQ(v.head_out_of_picture, 0);
    EXPECT_EQ(v.head_hidden, 0);
    EXPECT_EQ(v.body_gone, 0);
    EXPECT_LE(v.longest_fade, LONGEST_FADE_FRAMES);
    // Pressed into the corner, the camera has swung over a shoulder and risen.
    EXPECT_GT(std::abs(rig->framing_swing()) + rig->framing_rise(), 0.2f);
}

// The rival in the camera's way: standing at several distances behind the player in the open, and
// walking across behind it. The lens never enters it, and the player's head stays in view.
TEST_F(CameraInTightSpots, TheLensKeepsOutOfTheRival) {
    const vec3 open(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(room_at(open));
    Verdict total;
    for (float behind : {0.8f, 1.4f, 2.2f, 3.0f, 4.2f}) {
        for (const CameraAngle& a : {ANGLES[0], ANGLES[1], ANGLES[2]}) {
            SCOPED_TRACE(behind);
            const Verdict v = run(open, 0.0f, a.pitch, "move_right", false, 1, behind);
            total.add(v);
            Verdict still;
            for (int i = 0; i < 40; ++i) {
                w.step();
                check_frame(still);
            }
            total.add(still);
        }
    }
    // Walking across the boom, one metre and then two behind the player.
    for (float behind : {1.0f, 2.0f}) {
        run(open, 0.0f, -0.22f, "move_right", false, 1, 0.0f);
        w.release("move_right");
        rival->set_position(open + vec3(-3.0f, 0.0f, behind));
        rival->reset_physics_interpolation();
        rival->ai().idle = true;
        Verdict v;
        for (int i = 0; i < 120; ++i) {
            rival->velocity = vec3(3.0f, rival->velocity.y, 0.0f);
            rival->set_position(rival->position() + vec3(3.0f / 60.0f, 0, 0));
            w.step();
            check_frame(v);
        }
        total.add(v);
    }
    EXPECT_EQ(total.lens_in_body, 0);
    EXPECT_EQ(total.lens_in_geometry, 0);
    EXPECT_EQ(total.head_out_of_picture, 0);
    EXPECT_EQ(total.head_hidden, 0);
    EXPECT_EQ(total.body_gone, 0);
}

TEST_P(CameraSweep, TheLensStaysOutOfWallsAndTheFighterInView) {
    const Move move = GetParam();
    ASSERT_GT(faces.size(), 100u) << "the arena's blocks were found";
    int cases = 0, failed = 0;
    Verdict total;
    std::string first_failures;
    for (size_t i = 0; i < faces.size(); ++i) {
        const Face& f = faces[i];
        const vec3 t(-f.normal.z, 0.0f, f.normal.x);
        // The middle of the side, or near one of its ends (a corner, inside or out), in turn.
        const float along[] = {0.0f, f.half_width - 0.45f, -(f.half_width - 0.45f)};
        const vec3 at = f.centre + t * along[(i + static_cast<size_t>(move)) % 3];
        const CameraAngle& a = ANGLES[(i * 4 + static_cast<size_t>(move)) % 9];
        vec3 forward, start;
        const char* action = "move_right";
        bool dash = false;
        int frames = 50;
        switch (move) {
            case Move::Backwards:  // looking away from the wall, walking back into it
                forward = f.normal;
                start = at + f.normal * 1.4f;
                action = "move_back";
                break;
            case Move::Sideways:  // the wall on the right, walking into it
                forward = t;
                start = at + f.normal * 1.4f;
                break;
            case Move::DashInto:
                forward = t;
                start = at + f.normal * 3.2f;
                dash = true;
                break;
            case Move::DashAlong:  // back to the wall, dashing sideways along it
                forward = f.normal;
                start = at + f.normal * (Fighter::CAPSULE_RADIUS + 0.22f);
                dash = true;
                frames = 40;
                break;
        }
        if (!room_at(start)) continue;
        ++cases;
        // Every third case has the rival standing a step behind the player, in the camera's way.
        const float rival_behind = i % 3 == 1 ? 1.3f : 0.0f;
        const Verdict v =
            run(start, yaw_for_forward(turned(forward, a.turn_deg)), a.pitch, action, dash, frames, rival_behind);
        total.add(v);
        if (v.failed()) {
            ++failed;
            if (failed <= 6) {
                char line[320];
                std::snprintf(line, sizeof line,
                              "  %s side (%.2f, %.2f) facing (%.0f, %.0f), turn %.0f, pitch %.2f%s: lens in a wall "
                              "%d, in a body %d, head out of the picture %d, head hidden %d, body gone %d, "
                              "longest fade %d of %d frames\n",
                              f.body.c_str(), at.x, at.z, f.normal.x, f.normal.z, a.turn_deg, a.pitch,
                              rival_behind > 0.0f ? ", rival behind" : "", v.lens_in_geometry, v.lens_in_body,
                              v.head_out_of_picture, v.head_hidden, v.body_gone, v.longest_fade, v.frames);
                first_failures += line;
            }
        }
    }
    std::printf("camera sweep, %s: %d cases, %d failed; frames %d: lens in a wall %d, in a body %d, head out of "
                "the picture %d, head hidden %d, body gone %d, longest fade %d\n",
                move_name(move), cases, failed, total.frames, total.lens_in_geometry, total.lens_in_body,
                total.head_out_of_picture, total.head_hidden, total.body_gone, total.longest_fade);
    EXPECT_GT(cases, 60) << "most sides have room in front of them";
    EXPECT_EQ(failed, 0) << first_failures;
}

INSTANTIATE_TEST_SUITE_P(Moves, CameraSweep,
                         ::testing::Values(Move::Backwards, Move::Sideways, Move::DashInto, Move::DashAlong),
                         [](const auto& param_info) {
                             switch (param_info.param) {
                                 case Move::Backwards: return std::string("Backwards");
                                 case Move::Sideways: return std::string("Sideways");
                                 case Move::DashInto: return std::string("DashInto");
                                 case Move::DashAlong: return std::string("DashAlong");
                             }
                             return std::string("Unknown");
                         });

}  // namespace
