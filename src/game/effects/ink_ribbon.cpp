/*
 * Turns a trail of sampled points, or a fixed path, into a camera-facing triangle strip and
 * carries it through hold, breakup and dissolve until it frees itself. The samples are the source:
 * dirty_ makes the next rebuild refit them into path points, inward directions and length shares,
 * as an arc if the fit succeeds and as a spline if not. The mesh is then widened sideways from
 * that path as the camera sees it, and a camera or dissolve change repeats only this second step.
 * Hold and dissolve are timed from stop_time_, so they begin only after stop has run.
 */
#include "game/effects/ink_ribbon.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/image.h"
#include "platform/core/maths.h"
#include "platform/core/random.h"
#include "platform/core/scene_tree.h"
#include "platform/render/material.h"
#include "platform/render/render_world.h"

namespace vantrel {

using platform::PI;

namespace {

constexpr float FOLLOW_EPSILON_SQ = 0.0000001f;  // m^2: smaller moves of the followed object are ignored

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents there.
glm::vec3 catmull_rom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// The stroke textures that load, once for every ribbon.
const std::vector<platform::TexturePtr>& stroke_textures() {
    // The list is filled on the first call and kept, so a texture that fails to load then is not
    // tried again.
    static const std::vector<platform::TexturePtr> textures = [] {
        std::vector<platform::TexturePtr> out;
        for (const auto& p : InkRibbon::STROKE_TEXTURES())
            if (auto t = platform::load_texture(p)) out.push_back(std::move(t));
        return out;
    }();
    return textures;
}

}  // namespace

const std::vector<std::string>& InkRibbon::STROKE_TEXTURES() {
    static const std::vector<std::string> paths = {"assets/ink/ink_stroke_0.png", "assets/ink/ink_stroke_1.png",
                                                   "assets/ink/ink_stroke_2.png"};
    return paths;
}

std::shared_ptr<platform::Texture> InkRibbon::noise_texture() {
    static const std::shared_ptr<platform::Texture> noise = [] {
        platform::Image img;
        img.width = img.height = 256;
        img.channels = 1;
        img.pixels.resize(256u * 256u);
        // The fixed seed gives the same noise pattern on each run.
        platform::Random rng(7);
        for (auto& px : img.pixels) px = static_cast<uint8_t>(rng.next_u32() & 0xffu);
        auto t = std::make_shared<platform::Texture>(std::move(img));
        t->wrap = platform::TextureWrap::Repeat;
        return t;
    }();
    return noise;
}

InkRibbon::InkRibbon(std::string name) : platform::MeshInstance3D(std::move(name)) {
    mesh = std::make_shared<platform::Mesh>();
    cast_shadow = false;
    // One more than the limit, because _push_sample appends before it drops the oldest sample; the
    // vector holds 73 for a moment without reallocating.
    samples_.reserve(MAX_SAMPLES + 1);
}

InkRibbon::~InkRibbon() = default;

void InkRibbon::enter_tree() {
    set_transform(platform::Transform3D{});
    set_physics_interpolated(false);
    material_ = std::make_shared<platform::ShaderMaterial>(platform::load_shader(SHADER));
    material_->set_shader_parameter("noise_tex", noise_texture());
    const auto& strokes = stroke_textures();
    // Look and seed come from the tree's cosmetic generator; without a tree the first stroke and
    // seed 0 are used.
    platform::Random* rng = tree() ? &tree()->cosmetic_rng() : nullptr;
    if (!strokes.empty()) {
        const int pick = rng ? rng->randi_range(0, static_cast<int>(strokes.size()) - 1) : 0;
        material_->set_shader_parameter("stroke_tex", strokes[static_cast<size_t>(pick)]);
    }
    material_->set_shader_parameter("ink_color", ink_color);
    material_->set_shader_parameter("seed", rng ? static_cast<float>(rng->randf_range(0.0, 100.0)) : 0.0f);
    material_->set_shader_parameter("dissolve", 0.0f);
    material_override = material_;
    // A path set before the ribbon was in the tree has not been built yet, since set_path leaves
    // that step to this call.
    if (!samples_.empty()) rebuild();
}

void InkRibbon::add_sample(const glm::vec3& outer, const glm::vec3& inner) {
    _push_sample(Sample{outer, inner, glm::vec3(0.0f), false});
}

void InkRibbon::add_sample(const glm::vec3& outer, const glm::vec3& inner, const glm::vec3& center) {
    _push_sample(Sample{outer, inner, center, true});
}

// A tip closer than MIN_SAMPLE_DISTANCE to the last one replaces it, so the band still ends at the
// brush but path_length_ does not grow. A farther tip is appended, and the oldest samples go once
// there are more than MAX_SAMPLES. Nothing is accepted after stop.
void InkRibbon::_push_sample(const Sample& s) {
    if (!emitting_) return;
    if (!samples_.empty()) {
        const float gap = glm::distance(s.outer, samples_.back().outer);
        if (gap < MIN_SAMPLE_DISTANCE) {
            samples_.back() = s;
            dirty_ = true;
            rebuild();
            return;
        }
        path_length_ += gap;
    }
    samples_.push_back(s);
    while (static_cast<int>(samples_.size()) > MAX_SAMPLES) samples_.erase(samples_.begin());
    dirty_ = true;
    rebuild();
    // The length is tested after the sample is stored, so the one that crosses the limit is kept:
    // 2.9 m plus a gap of 0.2 m ends at 3.1 m. Dropped old samples still count towards it.
    if (path_length_ >= max_length) stop();
}

// The stop time is stamped once; further calls return early and do not restart the hold.
void InkRibbon::stop() {
    if (!emitting_) return;
    emitting_ = false;
    stop_time_ = clock_;
}

void InkRibbon::set_path(const std::vector<glm::vec3>& points, const std::vector<glm::vec3>& inward_hints) {
    use_arc_fit = false;
    samples_.clear();
    // A longer path is spread evenly over MAX_SAMPLES points, so the band keeps its shape and never
    // exceeds (MAX_SAMPLES - 1) * SUBDIVISIONS + 1 points.
    const size_t n = points.size();
    const size_t keep = std::min(n, static_cast<size_t>(MAX_SAMPLES));
    for (size_t k = 0; k < keep; ++k) {
        // Rounded even spacing that keeps both ends. With 100 points and 72 kept, k = 1 gives (99
        // + 35) / 71 = 1, k = 2 gives 233 / 71 = 3 and k = 71 gives 99. Up to 72 points it yields
        // i = k, and the test for one point avoids dividing by zero.
        const size_t i = keep <= 1 ? 0 : (k * (n - 1) + (keep - 1) / 2) / (keep - 1);
        // Points without a hint of their own take straight up as inward.
        const glm::vec3 hint = i < inward_hints.size() ? inward_hints[i] : glm::vec3(0.0f, 1.0f, 0.0f);
        const float len = glm::length(hint);
        const glm::vec3 unit = len > 1e-6f ? hint / len : glm::vec3(0.0f);
        // The 0.3 m reach matters beyond its direction: the breakup places drops a share of the
        // way from outer to inner, here 1.5 to 10.5 cm in.
        samples_.push_back(Sample{points[i], points[i] + unit * 0.3f, glm::vec3(0.0f), false});
    }
    // Recording the start position now lets the first _apply_follow already move the path, where
    // it would otherwise only take note of the position.
    if (platform::Node3D* f = follow.get()) {
        last_follow_ = f->global_position();
        has_follow_position_ = true;
    }
    dirty_ = true;
    stop();
    if (is_inside_tree()) rebuild();
}

void InkRibbon::dissolve_now() {
    stop();
    // Ends the hold at the time already spent in it. Stopped 0.1 s ago, a hold of 0.26 becomes 0.1
    // and the next process starts the dissolve; the min keeps a hold that has already ended from
    // being moved later.
    hold_time = std::min(hold_time, clock_ - stop_time_);
}

// While emitting, only the clock and the follow offset run here, as add_sample rebuilds the band
// itself. After stop, each frame is either hold or dissolve.
void InkRibbon::process(double delta) {
    clock_ += static_cast<float>(delta);
    _apply_follow();
    if (emitting_) return;
    // A single point cannot form a band, so a finished ribbon this short is removed without a
    // hold.
    if (samples_.size() < 2) {
        queue_free();
        return;
    }
    const float t = clock_ - stop_time_;
    if (t < hold_time) {
        rebuild();
        return;
    }
    // The flag keeps the drops to one throw, although this branch is reached on each frame of the
    // dissolve.
    if (!broke_up_) {
        broke_up_ = true;
        _throw_breakup();
    }
    // With a hold of 0.26 and a dissolve of 0.22, t = 0.37 gives 0.5. The floor of 0.01 avoids
    // dividing by zero.
    dissolve_ = std::clamp((t - hold_time) / std::max(dissolve_time, 0.01f), 0.0f, 1.0f);
    if (material_) material_->set_shader_parameter("dissolve", dissolve_);
    if (dissolve_ >= 1.0f) {
        queue_free();
        return;
    }
    rebuild();
}

// Carries the band along by the followed object's translation; its rotation is not applied.
void InkRibbon::_apply_follow() {
    platform::Node3D* f = follow.get();
    if (!f) return;
    const double fraction = tree() ? tree()->physics_interpolation_fraction() : 1.0;
    const glm::vec3 at = f->interpolated_global_transform(fraction).origin;
    if (!has_follow_position_) {
        last_follow_ = at;
        has_follow_position_ = true;
        return;
    }
    const glm::vec3 offset = at - last_follow_;
    // last_follow_ stays unchanged here, so slow drift adds up over frames until it passes the
    // threshold of about 0.3 mm and is then applied in full.
    if (glm::dot(offset, offset) < FOLLOW_EPSILON_SQ) return;
    for (auto& s : samples_) {
        s.outer += offset;
        s.inner += offset;
    }
    // A shift leaves lengths and inward directions as they were, so moving the finished points
    // spares a refit; only the mesh needs rebuilding.
    for (auto& p : path_points_) p += offset;
    last_follow_ = at;
    built_once_ = false;  // forces the next rebuild
    rebuild();
}

void InkRibbon::_throw_breakup() {
    auto* world = dynamic_cast<InkRibbonWorld*>(parent());
    const int n = static_cast<int>(samples_.size());
    if (!world || n < 3 || breakup_drops <= 0) return;
    std::vector<glm::vec3> points, directions;
    points.reserve(static_cast<size_t>(breakup_drops));
    directions.reserve(static_cast<size_t>(breakup_drops));
    platform::Random* rng = tree() ? &tree()->cosmetic_rng() : nullptr;
    for (int i = 0; i < breakup_drops; ++i) {
        // Drops sit in the later part of the stroke: three of them fall at 0.45, 0.65 and 0.85 of
        // the samples, which with 21 samples means indices 9, 13 and 17. The lower clamp of 1
        // guarantees a previous sample for the direction.
        const float t = 0.35f + 0.6f * (static_cast<float>(i) + 0.5f) / static_cast<float>(std::max(breakup_drops, 1));
        const int index = std::clamp(static_cast<int>(std::floor(t * static_cast<float>(n - 1) + 0.5f)), 1, n - 1);
        const Sample& a = samples_[static_cast<size_t>(index - 1)];
        const Sample& b = samples_[static_cast<size_t>(index)];
        const float share = rng ? static_cast<float>(rng->randf_range(0.05, 0.35)) : 0.2f;
        points.push_back(glm::mix(b.outer, b.inner, share));
        const glm::vec3 d = b.outer - a.outer;
        const float len = glm::length(d);
        directions.push_back(len > 1e-6f ? d / len : glm::vec3(0.0f));
    }
    world->spawn_ribbon_breakup(points, directions, ink_color, heavy);
}

// Fits a circle about the mean of the given centres, in the plane the samples turn in, and writes
// the path from it. Returns false for fewer than three samples, no centres, samples in line with
// the centre or a first sample almost on it; _build_path then uses the spline.
bool InkRibbon::_fit_arc() {
    const size_t n = samples_.size();
    if (n < 3) return false;
    glm::vec3 c(0.0f);
    int centres = 0;
    for (const auto& s : samples_)
        if (s.has_center) {
            c += s.center;
            ++centres;
        }
    if (centres == 0) return false;  // no centres were given (a centre at the origin still counts)
    c /= static_cast<float>(centres);
    glm::vec3 normal(0.0f);
    // Summed cross products point along the axis of the turn, and larger steps weigh more.
    for (size_t i = 0; i + 1 < n; ++i) normal += glm::cross(samples_[i].outer - c, samples_[i + 1].outer - c);
    if (glm::length(normal) < 0.0001f) return false;
    normal = glm::normalize(normal);
    auto project = [&](const glm::vec3& v) { return v - normal * glm::dot(v, normal); };
    const glm::vec3 first = project(samples_[0].outer - c);
    if (glm::length(first) < 0.05f) return false;
    const glm::vec3 e1 = glm::normalize(first);
    const glm::vec3 e2 = glm::cross(normal, e1);
    // Each step from the previous angle, wrapped into -pi..pi and accumulated (the previous angle
    // wrapped is the previous sample's own atan2).
    float angle = 0.0f, first_angle = 0.0f, previous = 0.0f;
    std::vector<float>& radii = radii_;
    radii.clear();
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 p = project(samples_[i].outer - c);
        const float a = std::atan2(glm::dot(p, e2), glm::dot(p, e1));
        if (i == 0) {
            angle = first_angle = a;
        } else {
            float step = a - previous;
            // Crossing the seam from 3.0 to -3.0 gives a step of -6.0, which becomes about 0.28
            // after adding a full turn.
            if (step > PI) step -= 2.0f * PI;
            if (step < -PI) step += 2.0f * PI;
            angle += step;
        }
        previous = a;
        radii.push_back(glm::length(p));
    }
    const float last_angle = angle;
    // Has to be read before nth_element below, which reorders the radii.
    const float last_radius = radii.back();
    const float sweep = last_angle - first_angle;
    const float direction = sweep >= 0.0f ? 1.0f : -1.0f;
    // The drawn arc is longer than the sampled one: a sweep of 2.0 gives 3.25, while 1.0 gives 1.8
    // and is raised to 1.9. The end stays at the last sample's angle, so the extra length is added
    // behind the start.
    const float drawn = std::clamp(std::abs(sweep) * SWEEP_EXTEND + SWEEP_BONUS, MIN_SWEEP, MAX_SWEEP);
    const float end = last_angle;
    const float start = end - direction * drawn;
    // The element at index n/2 of the sorted radii.
    std::nth_element(radii.begin(), radii.begin() + static_cast<long>(n / 2), radii.end());
    const float median = radii[n / 2];
    // Leans towards the latest radius: a median of 1.0 and a last radius of 1.5 give 1.3.
    const float radius = std::clamp(glm::mix(median, last_radius, 0.6f), 0.8f, 2.4f);
    const float height = std::clamp(glm::dot(samples_.back().outer - c, normal), -0.25f, 0.25f);
    const int steps = std::max(8, static_cast<int>(std::ceil(drawn / ARC_STEP)));
    path_points_.clear();
    path_inward_.clear();
    // The angle advances by one fixed step: turn (cos, sin) by it instead of calling both each time.
    const float step_angle = (end - start) / static_cast<float>(steps);
    const float cs = std::cos(step_angle), sn = std::sin(step_angle);
    float ca = std::cos(start), sa = std::sin(start);
    for (int k = 0; k <= steps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(steps);
        const glm::vec3 radial = e1 * ca + e2 * sa;
        // Held in a local because the next line still needs the old ca.
        const float next_ca = ca * cs - sa * sn;
        sa = sa * cs + ca * sn;
        ca = next_ca;
        // The radius opens from 94% to full along the stroke, and the height off the plane ramps
        // up from zero to meet the last sample.
        path_points_.push_back(c + radial * radius * glm::mix(0.94f, 1.0f, t) + normal * height * t);
        path_inward_.push_back(-radial);
    }
    arc_sweep_ = drawn;
    arc_radius_ = radius;
    return true;
}

void InkRibbon::_build_path() {
    dirty_ = false;
    arc_sweep_ = arc_radius_ = 0.0f;
    if (!(use_arc_fit && _fit_arc())) {
        path_points_.clear();
        path_inward_.clear();
        const int n = static_cast<int>(samples_.size());
        for (int i = 0; i + 1 < n; ++i) {
            // The end samples stand in for their missing neighbours.
            const Sample& s0 = samples_[static_cast<size_t>(std::max(i - 1, 0))];
            const Sample& s1 = samples_[static_cast<size_t>(i)];
            const Sample& s2 = samples_[static_cast<size_t>(i + 1)];
            const Sample& s3 = samples_[static_cast<size_t>(std::min(i + 2, n - 1))];
            for (int k = 0; k < SUBDIVISIONS; ++k) {
                const float t = static_cast<float>(k) / static_cast<float>(SUBDIVISIONS);
                const glm::vec3 o = catmull_rom(s0.outer, s1.outer, s2.outer, s3.outer, t);
                const glm::vec3 in = catmull_rom(s0.inner, s1.inner, s2.inner, s3.inner, t);
                path_points_.push_back(o);
                path_inward_.push_back(in - o);
            }
        }
        // Each gap emits t from 0 to 0.75, so the last sample has to be added once: three samples
        // give 2 * 4 + 1 = 9 points.
        if (n > 0) {
            path_points_.push_back(samples_.back().outer);
            path_inward_.push_back(samples_.back().inner - samples_.back().outer);
        }
    }
    path_share_.assign(path_points_.size(), 0.0f);
    float total = 0.0f;
    for (size_t i = 1; i < path_points_.size(); ++i) {
        total += glm::distance(path_points_[i], path_points_[i - 1]);
        path_share_[i] = total;
    }
    // Keeps the division valid when all points coincide. Steps of 1 m and 3 m give shares 0, 0.25
    // and 1, which become the texture's u.
    total = std::max(total, 0.001f);
    for (auto& s : path_share_) s /= total;
}

glm::vec3 InkRibbon::_camera_position() const {
    auto* world = tree() ? tree()->find_service<platform::RenderWorld>() : nullptr;
    const platform::Camera3D* cam = world ? world->main_viewport().camera() : nullptr;
    return cam ? cam->drawn_transform().origin : NO_CAMERA_POINT;
}

void InkRibbon::rebuild() {
    if (samples_.size() < 2) {
        if (mesh && mesh->surface_count() > 0) mesh->clear_surfaces();
        return;
    }
    const glm::vec3 camera = _camera_position();
    // Skips the work when samples, dissolve and camera are unchanged; exact equality holds because
    // built_dissolve_ is a plain copy of dissolve_.
    if (!dirty_ && built_once_ && dissolve_ == built_dissolve_ &&
        glm::distance(camera, built_camera_) < CAMERA_REBUILD_DISTANCE)
        return;
    if (dirty_) _build_path();
    built_once_ = true;
    built_camera_ = camera;
    built_dissolve_ = dissolve_;
    ++rebuild_count_;

    const size_t n = path_points_.size();
    const float stroke = width * (1.0f - 0.25f * dissolve_);
    sides_.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const glm::vec3 tangent = path_points_[std::min(k + 1, n - 1)] - path_points_[k == 0 ? 0 : k - 1];
        const glm::vec3 to_point = path_points_[k] - camera;
        const float dist = glm::length(to_point);
        const glm::vec3 view = dist > 1e-6f ? to_point / dist : glm::vec3(0, 0, -1);
        glm::vec3 side = glm::cross(tangent, view);
        // When the path runs straight along the view, or its neighbours coincide, the cross
        // product vanishes and the previous side is carried on.
        if (glm::length(side) < 0.0001f) side = k == 0 ? glm::vec3(0, 1, 0) : sides_[k - 1];
        side = glm::normalize(side);
        if (glm::dot(side, path_inward_[k]) < 0.0f) side = -side;
        // Continuity beats the inward test above: a side that swings against its neighbour is
        // turned back, which keeps the strip from twisting.
        if (k > 0 && glm::dot(side, sides_[k - 1]) < -0.2f) side = -side;
        sides_[k] = side;
    }
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass reads from a copy, so a side already smoothed does not feed into the next one.
        // The weights are 1, 2, 1.
        smooth_ = sides_;
        for (size_t k = 0; k < n; ++k) {
            const glm::vec3 sum = 2.0f * smooth_[k] + smooth_[k == 0 ? 0 : k - 1] + smooth_[std::min(k + 1, n - 1)];
            if (glm::length(sum) >= 0.0001f) sides_[k] = glm::normalize(sum);
        }
    }
    platform::SurfaceArrays& a = mesh->update_surface(0, platform::PrimitiveType::TriangleStrip);
    const float alpha = 1.0f - dissolve_ * dissolve_;
    for (size_t k = 0; k < n; ++k) {
        const glm::vec3 p = path_points_[k];
        // Outer vertex first, then inner, for the strip's order. A margin of 0.22 puts 78% of the
        // stroke outside the path and 22% inside.
        a.positions.push_back(p - sides_[k] * stroke * (1.0f - outer_margin));
        a.positions.push_back(p + sides_[k] * stroke * outer_margin);
        a.uvs.emplace_back(path_share_[k], 0.0f);
        a.uvs.emplace_back(path_share_[k], 1.0f);
        a.colors.emplace_back(1.0f, 1.0f, 1.0f, alpha);
        a.colors.emplace_back(1.0f, 1.0f, 1.0f, alpha);
    }
    mesh->commit_surface(0);
}

}  // namespace vantrel
