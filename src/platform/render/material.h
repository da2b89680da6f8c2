#pragma once
// Materials: how a surface is drawn. StandardMaterial3D covers the fixed looks (lit or unshaded,
// textured, vertex colour, alpha blend or scissor, additive, culling, depth, billboards, triplanar
// mapping, grown hulls); ToonMaterial shades in bands with a rim and can carry an outline pass;
// ShaderMaterial runs a program from shaders/ with named parameters. Every material may have a
// next pass: the same geometry drawn again with that material (outlines).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/value.h"
#include "platform/assets/texture.h"

namespace platform {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

enum class BlendMode { Mix, Add, Subtract, Multiply, PremultipliedAlpha };
enum class CullMode { Back, Front, Disabled };
enum class Transparency { Disabled, Alpha, AlphaScissor };
enum class BillboardMode { Disabled, Enabled, FixedY };
enum class ShadingMode { Unshaded, PerPixel };
enum class DiffuseMode { Lambert, Toon };
enum class SpecularMode { Disabled, Phong, Toon };
enum class DepthDrawMode { OpaqueOnly, Always, Disabled };

class Material {
public:
    enum class Kind { Standard, Toon, Shader };
    explicit Material(Kind kind) : kind_(kind) {}
    virtual ~Material() = default;
    Kind kind() const { return kind_; }

    // Drawn in the transparent pass (sorted back to front) rather than the opaque one.
    virtual bool is_transparent() const = 0;

    // Transparent objects draw in ascending priority first, then back to front by depth.
    int render_priority = 0;
    MaterialPtr next_pass;
    // Game data kept with the material (a colour to flash back to, say); the renderer ignores it.
    Value metadata = Value::object();
    // The name the material has in the model file it came from; empty for materials made in code.
    std::string resource_name;

private:
    Kind kind_;
};

class StandardMaterial3D : public Material {
public:
    StandardMaterial3D() : Material(Kind::Standard) {}
    bool is_transparent() const override;

    glm::vec4 albedo_color{1.0f};
    TexturePtr albedo_texture;
    bool vertex_color_use_as_albedo = false;
    bool emission_enabled = false;
    glm::vec3 emission{0.0f};
    float emission_energy = 1.0f;
    TexturePtr emission_texture;
    // The glow of effects: the surface emits its own colour (albedo with instance and vertex colours)
    // at emission_energy, so one material glows in each instance's colour; `emission` is not used.
    // The light that results is tone-mapped on its brightest channel, so a strong glow brightens the
    // colour and lightens it only part of the way toward white, never clipping it to white.
    bool emission_from_albedo = false;
    float roughness = 1.0f;
    float metallic = 0.0f;
    float specular = 0.5f;

    ShadingMode shading_mode = ShadingMode::PerPixel;
    DiffuseMode diffuse_mode = DiffuseMode::Lambert;
    SpecularMode specular_mode = SpecularMode::Phong;
    Transparency transparency = Transparency::Disabled;
    float alpha_scissor_threshold = 0.5f;
    BlendMode blend_mode = BlendMode::Mix;
    CullMode cull_mode = CullMode::Back;
    bool no_depth_test = false;
    DepthDrawMode depth_draw_mode = DepthDrawMode::OpaqueOnly;
    BillboardMode billboard_mode = BillboardMode::Disabled;
    bool billboard_keep_scale = false;
    bool receive_shadows = true;
    bool fog_enabled = true;

    // Texture coordinates: scale and offset, or triplanar from world position (scale per axis).
    glm::vec3 uv1_scale{1.0f};
    glm::vec3 uv1_offset{0.0f};
    bool uv1_triplanar = false;
    float uv1_triplanar_sharpness = 1.0f;
    bool uv1_world_triplanar = true;

    // Pushes every vertex out along its normal (inverted-hull outlines).
    bool grow = false;
    float grow_amount = 0.0f;

    // Toon look (used when diffuse_mode is Toon): light in bands, optional ramp and rim.
    int toon_bands = 3;
    TexturePtr toon_ramp;  // across u from shadow to light; replaces the bands when set
    float rim = 0.0f;      // 0..1 strength
    float rim_power = 3.0f;
    glm::vec3 rim_color{1.0f};

    // The material of a shaderless unlit colour, the common case in effects.
    static std::shared_ptr<StandardMaterial3D> unshaded_color(const glm::vec4& color);
};

// Standard material set up for banded toon light; set_outline adds the inverted-hull pass.
class ToonMaterial : public StandardMaterial3D {
public:
    ToonMaterial();
    // Replaces the next pass by an outline: unshaded colour, front faces culled, grown by width.
    std::shared_ptr<StandardMaterial3D> set_outline(float width, const glm::vec4& color = {0.008f, 0.008f, 0.012f, 1.0f});
};

// ---- programs from shaders/
enum class ShaderKind { Surface, Screen };

struct ShaderOptions {
    bool unshaded = false;
    CullMode cull = CullMode::Back;
    BlendMode blend = BlendMode::Mix;
    bool transparent = false;  // blended: drawn in the transparent pass
    bool depth_write = true;
    bool depth_test = true;
    bool cast_shadows = true;
    bool fog = true;
};

struct ShaderUniform {
    std::string type;  // GLSL type name: float, vec2, vec3, vec4, int, bool, mat4, sampler2D
    std::string name;
};

using ShaderParam = std::variant<float, int, glm::vec2, glm::vec3, glm::vec4, glm::mat4, TexturePtr>;

// A parsed program file: directives, shared declarations and the two stage bodies.
class Shader {
public:
    // Parses source text (see shaders/README.md for the format). Never throws; a malformed file
    // yields a shader with valid() false and the reason in error().
    static std::shared_ptr<Shader> from_source(const std::string& source, const std::string& path = {});
    ~Shader();

    bool valid() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }
    ShaderKind kind() const { return kind_; }
    const ShaderOptions& options() const { return options_; }
    const std::string& common_code() const { return common_; }
    const std::string& vertex_code() const { return vertex_; }
    const std::string& fragment_code() const { return fragment_; }
    const std::vector<ShaderUniform>& uniforms() const { return uniforms_; }
    const ShaderUniform* find_uniform(const std::string& name) const;
    uint64_t id() const { return id_; }

    // Backend data.
    uint32_t _gpu_handle = 0;
    static inline void (*_gpu_release)(uint32_t handle) = nullptr;

private:
    Shader() = default;
    std::string path_, error_, common_, vertex_, fragment_;
    ShaderKind kind_ = ShaderKind::Surface;
    ShaderOptions options_;
    std::vector<ShaderUniform> uniforms_;
    uint64_t id_ = 0;
};

using ShaderPtr = std::shared_ptr<Shader>;

// Loads "shaders/name" (".glsl" optional) once per path; null (and one warning) when the file is
// missing or malformed. Later calls for the same path return the same program.
ShaderPtr load_shader(const std::string& path);
void clear_shader_cache();

class ShaderMaterial : public Material {
public:
    ShaderMaterial() : Material(Kind::Shader) {}
    explicit ShaderMaterial(ShaderPtr s) : Material(Kind::Shader), shader(std::move(s)) {}
    bool is_transparent() const override { return shader && shader->options().transparent; }

    void set_shader_parameter(const std::string& name, ShaderParam value) { params_[name] = std::move(value); }
    // Null when the parameter was never set.
    const ShaderParam* shader_parameter(const std::string& name) const;
    float shader_parameter_float(const std::string& name, float fallback = 0.0f) const;
    const std::map<std::string, ShaderParam>& shader_parameters() const { return params_; }

    ShaderPtr shader;

private:
    std::map<std::string, ShaderParam> params_;
};

}  // namespace platform
