#pragma once
// InkRibbon: a painted stroke band in the world, a strip of quads that turns its face to the camera,
// drawn by the ink stroke program. A slash trail is fed one sample per frame (the brush tip, a point
// toward the inside of the stroke and the point the swing turns about) and refits them to a clean
// arc about that centre; a skill shape is given a fixed path with inward hints. Once finished it
// holds, throws a few drops through its world and dissolves, then frees itself.
//
// Its vertices are world positions: the ribbon keeps an identity transform under its parent.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/ref.h"
#include "platform/render/visual_instance.h"

namespace platform {
class ShaderMaterial;
class Texture;
}  // namespace platform

namespace vantrel {

// What a ribbon asks of its parent when it breaks up (nothing when the parent does not offer it).
class InkRibbonWorld {
public:
    virtual ~InkRibbonWorld() = default;
    virtual void spawn_ribbon_breakup(const std::vector<glm::vec3>& points, const std::vector<glm::vec3>& directions,
                                      const glm::vec4& color, bool heavy) = 0;
};

class InkRibbon : public platform::MeshInstance3D {
public:
    static constexpr int SUBDIVISIONS = 4;  // spline points per sample gap
    static constexpr int MAX_SAMPLES = 72;
    static constexpr float MIN_SAMPLE_DISTANCE = 0.025f;      // m
    static constexpr float CAMERA_REBUILD_DISTANCE = 0.01f;   // m
    static constexpr float SWEEP_EXTEND = 1.45f;
    static constexpr float SWEEP_BONUS = 0.35f;  // rad
    static constexpr float MIN_SWEEP = 1.9f;     // rad, about 108.9 degrees
    static constexpr float MAX_SWEEP = 3.95f;    // rad, about 226.3 degrees
    static constexpr float ARC_STEP = 0.05f;     // rad
    static const std::vector<std::string>& STROKE_TEXTURES();
    static constexpr const char* SHADER = "shaders/ink_stroke";
    static constexpr glm::vec3 NO_CAMERA_POINT{0.0f, 10.0f, 10.0f};

    explicit InkRibbon(std::string name = "VantrelRibbon");
    ~InkRibbon() override;

    // ---- set by the maker before the ribbon enters the tree (read when used)
    glm::vec4 ink_color{0.1f, 0.22f, 0.98f, 1.0f};
    float hold_time = 0.26f;      // s
    float dissolve_time = 0.22f;  // s (at least 0.01 is used)
    int breakup_drops = 3;
    bool heavy = false;
    float width = 0.62f;        // m
    float max_length = 3.0f;    // m of sampled path before emitting stops
    float outer_margin = 0.22f; // share of the width on the inner side of the path
    bool use_arc_fit = true;
    platform::Ref<platform::Node3D> follow;

    void enter_tree() override;
    void process(double delta) override;

    // A sample of a slash trail; `center` given (has_center) turns on the arc fit about it.
    void add_sample(const glm::vec3& outer, const glm::vec3& inner, const glm::vec3& center);
    void add_sample(const glm::vec3& outer, const glm::vec3& inner);
    void stop();
    // A fixed path (at most MAX_SAMPLES points are kept, spread evenly over longer ones): the ribbon is
    // finished at once and holds.
    void set_path(const std::vector<glm::vec3>& points, const std::vector<glm::vec3>& inward_hints);
    void dissolve_now();

    // ---- state (tests)
    bool emitting() const { return emitting_; }
    int sample_count() const { return static_cast<int>(samples_.size()); }
    glm::vec3 sample_outer(int i) const { return samples_.at(static_cast<size_t>(i)).outer; }
    float dissolve() const { return dissolve_; }
    float clock() const { return clock_; }
    float path_length() const { return path_length_; }
    const std::vector<glm::vec3>& path_points() const { return path_points_; }
    const std::vector<glm::vec3>& path_inward() const { return path_inward_; }
    // The drawn sweep of the last arc fit (radians), 0 when the path is a spline.
    float arc_sweep() const { return arc_sweep_; }
    float arc_radius() const { return arc_radius_; }
    int rebuild_count() const { return rebuild_count_; }
    // Brings the band up to date now (the frame update does it; tests call it after changes).
    void rebuild();
    const std::shared_ptr<platform::ShaderMaterial>& material() const { return material_; }

    // The shared noise texture: 256 x 256, one 8-bit channel.
    static std::shared_ptr<platform::Texture> noise_texture();

private:
    struct Sample {
        glm::vec3 outer, inner, center;
        bool has_center;
    };
    void _push_sample(const Sample& s);
    void _apply_follow();
    void _throw_breakup();
    void _build_path();
    bool _fit_arc();
    glm::vec3 _camera_position() const;

    std::vector<Sample> samples_;
    bool emitting_ = true;
    float clock_ = 0.0f;
    float stop_time_ = -1.0f;
    float dissolve_ = 0.0f;
    bool broke_up_ = false;
    float path_length_ = 0.0f;
    bool has_follow_position_ = false;
    glm::vec3 last_follow_{0.0f};
    std::vector<glm::vec3> path_points_, path_inward_, sides_, smooth_;
    std::vector<float> path_share_, radii_;
    bool dirty_ = true;
    bool built_once_ = false;
    glm::vec3 built_camera_{0.0f};
    float built_dissolve_ = -1.0f;
    float arc_sweep_ = 0.0f, arc_radius_ = 0.0f;
    int rebuild_count_ = 0;
    std::shared_ptr<platform::ShaderMaterial> material_;
};

}  // namespace vantrel
