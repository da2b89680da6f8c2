#pragma once
// The calligraphy brush, turned in code: a profile drawn from the character's brush style (knob,
// handle with bamboo nodes and thread wraps, ridged ferrule, bellied bristle head), turned into a
// lathe mesh, drawn with the brush shaders in the fighter's ink colour with the ki soaked into its
// bristles, and shedding ink drips from its tip while at rest.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace platform {
class Mesh;
class Node3D;
class ShaderMaterial;
}  // namespace platform

namespace vantrel {

class Fighter;
struct BrushStyle;

class FighterBrush {
public:
    static constexpr float PBRUSH_KNOB_X = -0.34f;
    static constexpr float PBRUSH_FERRULE_X = 0.74f;
    static constexpr float PBRUSH_HEAD_X = 0.9f;
    static constexpr float PBRUSH_TIP_X = 1.44f;
    static constexpr int PBRUSH_SEGMENTS = 28;

    explicit FighterBrush(Fighter& fighter) : f_(fighter) {}

    // The outline, 132 points (x along the shaft, radius), for a brush style.
    static std::vector<glm::vec2> profile_for(const BrushStyle& style);
    std::vector<glm::vec2> _procedural_brush_profile() const;
    // A triangle mesh turned about the x axis: one ring of segments + 1 vertices per profile point.
    static std::shared_ptr<platform::Mesh> _build_lathe_mesh(const std::vector<glm::vec2>& profile, int segments);
    // Adds the brush body and its outline to the swing pivot (the hand's brush root).
    void _build_procedural_brush(platform::Node3D& pivot);
    // Every frame: the ink soaked into the bristles, and the drips from the tip while the brush rests.
    void _update_brush_look(float delta);
    void _drop_drip(const glm::vec3& at);

    // The materials whose "ink_amount" and "ink_color" follow the fighter; emptied on a body swap.
    std::vector<std::shared_ptr<platform::ShaderMaterial>> bristle_materials;
    float drip_timer = 0.0f;

private:
    Fighter& f_;
};

}  // namespace vantrel
