/*
 * Simulates falling drops in a fixed pool of slots and draws them as instances of one quad mesh.
 * Each process step ages and moves the live drops, refills free slots while emitting, then writes
 * a transform for every slot. Slot i in drops_ is instance i in the multimesh, so set_amount
 * resizes both together. Stepping needs the node to be in a scene tree, which supplies the random
 * source and the camera.
 */
#include "game/world/rain_emitter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/random.h"
#include "platform/core/scene_tree.h"
#include "platform/render/camera3d.h"
#include "platform/render/render_world.h"

namespace vantrel {

RainEmitter::RainEmitter(int amount) : platform::MultiMeshInstance3D("Rain") {
    auto mesh = platform::quad_mesh(DROP_SIZE);
    auto material = platform::StandardMaterial3D::unshaded_color(DROP_COLOR);
    material->cull_mode = platform::CullMode::Disabled;
    material_override = material;
    multimesh = std::make_shared<platform::MultiMesh>();
    multimesh->mesh = mesh;
    multimesh->use_colors = false;
    multimesh->use_custom_data = false;
    // The drops move every frame; a fixed box around the play area keeps them from being culled.
    multimesh->set_custom_aabb(platform::AABB({-80.0f, -40.0f, -80.0f}, {160.0f, 120.0f, 160.0f}));
    cast_shadow = false;
    set_amount(amount);
}

void RainEmitter::set_amount(int amount) {
    amount = std::max(0, amount);
    // The size check lets the constructor's first call through even if the requested amount equals
    // the initial amount_.
    if (amount == amount_ && drops_.size() == static_cast<size_t>(amount)) return;
    amount_ = amount;
    drops_.resize(static_cast<size_t>(amount_));
    multimesh->set_instance_count(amount_);
    // No eye is passed because the constructor also comes through here, before there is a tree to
    // find a camera in; drops get zero yaw until the next step.
    write_instances(nullptr);
}

int RainEmitter::live_drops() const {
    return static_cast<int>(std::count_if(drops_.begin(), drops_.end(), [](const Drop& d) { return d.alive; }));
}

void RainEmitter::spawn(Drop& d) {
    platform::Random& rng = tree()->cosmetic_rng();
    auto range = [&](float h) { return static_cast<float>(rng.randf_range(-h, h)); };
    d.position = emitter_position_ + glm::vec3(range(BOX_HALF_EXTENTS.x), range(BOX_HALF_EXTENTS.y),
                                               range(BOX_HALF_EXTENTS.z));
    // A direction within the spread cone around the fall direction.
    const glm::vec3 axis = glm::normalize(DIRECTION);
    // axis, side and other are mutually perpendicular unit vectors, so the mix below has unit
    // length and the speed draw alone sets the drop's speed. DIRECTION must not be parallel to X,
    // or this cross product is zero and cannot be normalized.
    const glm::vec3 side = glm::normalize(glm::cross(axis, glm::vec3(1, 0, 0)));
    const glm::vec3 other = glm::cross(axis, side);
    const float tilt = static_cast<float>(rng.randf_range(0.0, SPREAD_DEG)) * glm::pi<float>() / 180.0f;
    const float turn = static_cast<float>(rng.randf_range(0.0, glm::two_pi<double>()));
    const glm::vec3 dir =
        std::cos(tilt) * axis + std::sin(tilt) * (std::cos(turn) * side + std::sin(turn) * other);
    d.velocity = dir * static_cast<float>(rng.randf_range(SPEED_MIN, SPEED_MAX));
    d.age = 0.0;
    d.alive = true;
}

void RainEmitter::process(double delta) {
    if (delta <= 0.0 || drops_.empty()) return;
    const float dt = static_cast<float>(delta);
    for (Drop& d : drops_) {
        if (!d.alive) continue;
        d.age += delta;
        // Expiry comes before the births below, so a slot freed in this step can be refilled in
        // the same step.
        if (d.age >= LIFETIME) {
            d.alive = false;
            continue;
        }
        d.velocity += GRAVITY * dt;
        d.position += d.velocity * dt;
    }
    // Births at the rate that keeps `amount` drops alive, into free slots.
    if (emitting) {
        // Fractions of a birth carry over between frames. With 100 drops, a step of LIFETIME / 50
        // adds 2 births; a step of twice LIFETIME would add 200 but is capped at 100, one per
        // slot.
        spawn_debt_ = std::min(spawn_debt_ + delta * amount_ / LIFETIME, static_cast<double>(amount_));
        for (Drop& d : drops_) {
            if (spawn_debt_ < 1.0) break;
            if (d.alive) continue;
            spawn(d);
            spawn_debt_ -= 1.0;
        }
    } else {
        // Clearing the debt means emission resumes without a burst, while drops already falling
        // live out their time.
        spawn_debt_ = 0.0;
    }
    glm::vec3 eye;
    const glm::vec3* eye_ptr = nullptr;
    if (auto* world = tree()->find_service<platform::RenderWorld>())
        if (platform::Camera3D* cam = world->main_viewport().camera()) {
            eye = cam->global_position();
            eye_ptr = &eye;
        }
    write_instances(eye_ptr);
}

void RainEmitter::write_instances(const glm::vec3* eye) {
    // The emitter itself stays at the origin: drops are kept in world coordinates.
    for (size_t i = 0; i < drops_.size(); ++i) {
        const Drop& d = drops_[i];
        platform::Transform3D t;
        if (!d.alive) {
            // A zero basis collapses the quad to a point, hiding a dead drop without changing the
            // instance count.
            t.basis = glm::mat3(0.0f);
        } else {
            float yaw = 0.0f;
            // Turns only about the vertical axis, so drops stay upright when seen from above or
            // below. An eye straight along +X gives atan2(positive, 0), a quarter turn.
            if (eye) yaw = std::atan2(eye->x - d.position.x, eye->z - d.position.z);
            t = {platform::basis_from_euler({0.0f, yaw, 0.0f}), d.position};
        }
        multimesh->set_instance_transform(static_cast<int>(i), t);
    }
}

}  // namespace vantrel
