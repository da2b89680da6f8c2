#pragma once
// The OpenGL 3.3 backend's pieces, shared by its source files and nobody else: the handle tables and
// GPU copies of resources (gl_resources.cpp), the shader programs and their parameters
// (gl_programs.cpp), the render targets (gl_targets.cpp), the passes that draw a frame
// (gl_passes.cpp), and the backend's life from init to shutdown (gl_renderer.cpp).
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/renderer.h"

namespace platform::gl {

constexpr int MAX_LIGHTS = 8;
constexpr int HANDLE_INDEX_BITS = 20;
constexpr uint32_t HANDLE_INDEX_MASK = (1u << HANDLE_INDEX_BITS) - 1;
constexpr int USER_TEXTURE_UNIT = 4;

// ---------------------------------------------------------------- handle tables
// Resources carry a 32-bit handle: the renderer's generation and a slot index. A handle from an
// earlier renderer (or a slot reused since) never matches, so stale handles are harmless.
template <class T>
class SlotTable {
public:
    uint32_t generation = 1;
    struct Slot {
        const void* owner = nullptr;
        T data{};
        bool used = false;
    };
    std::vector<Slot> slots;
    std::vector<uint32_t> free_list;

    T* find(uint32_t handle, const void* owner) {
        if (!handle || (handle >> HANDLE_INDEX_BITS) != (generation & 0xfff)) return nullptr;
        uint32_t i = (handle & HANDLE_INDEX_MASK) - 1;
        if (i >= slots.size() || !slots[i].used || slots[i].owner != owner) return nullptr;
        return &slots[i].data;
    }
    std::pair<uint32_t, T*> add(const void* owner) {
        uint32_t i;
        if (!free_list.empty()) {
            i = free_list.back();
            free_list.pop_back();
        } else {
            i = static_cast<uint32_t>(slots.size());
            slots.emplace_back();
        }
        slots[i] = Slot{owner, T{}, true};
        return {((generation & 0xfff) << HANDLE_INDEX_BITS) | (i + 1), &slots[i].data};
    }
    // The slot's data for release (owner unknown: it is being destroyed).
    T* take(uint32_t handle) {
        if (!handle || (handle >> HANDLE_INDEX_BITS) != (generation & 0xfff)) return nullptr;
        uint32_t i = (handle & HANDLE_INDEX_MASK) - 1;
        if (i >= slots.size() || !slots[i].used) return nullptr;
        slots[i].used = false;
        slots[i].owner = nullptr;
        free_list.push_back(i);
        return &slots[i].data;
    }
};

struct GpuSurface {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    bool indexed = false;
    GLenum primitive = GL_TRIANGLES;
    uint64_t version = 0;
    bool has_colors = false, has_bones = false;
};
struct GpuMesh {
    std::vector<GpuSurface> surfaces;
};
struct GpuTexture {
    GLuint name = 0;
    uint64_t version = 0;
    glm::ivec2 size{0};
    int sampler = -1;  // the filter, wrap and mipmap choice it was uploaded with
};
struct GpuInstances {
    GLuint vbo = 0;
    uint64_t size_version = 0;
    int capacity = 0;
    uint64_t uploaded_frame = 0;
};

// ---------------------------------------------------------------- programs

enum Feature : uint32_t {
    F_TEXTURE = 1 << 0,
    F_VERTEX_COLOR = 1 << 1,
    F_UNSHADED = 1 << 2,
    F_TOON = 1 << 3,
    F_TOON_RAMP = 1 << 4,
    F_INSTANCED = 1 << 5,
    F_SKINNED = 1 << 6,
    F_BILLBOARD = 1 << 7,
    F_BILLBOARD_Y = 1 << 8,
    F_GROW = 1 << 9,
    F_ALPHA_SCISSOR = 1 << 10,
    F_TRIPLANAR = 1 << 11,
    F_EMISSION_TEXTURE = 1 << 12,
    F_DEPTH_ONLY = 1 << 13,
    F_FOG_FADE = 1 << 14,      // additive or subtractive: fog takes the light away instead of adding its own
    F_FOG_TO_WHITE = 1 << 15,  // multiplying: fog brings the factor to one (no change)
    F_GLOW = 1 << 16,          // emission in the surface's own colour, tone-mapped keeping its hue
    F_DITHER = 1 << 17,        // may leave pixels out in the dither-fade pattern
};

// The uniforms every scene program may have, looked up once when it is linked.
enum Uni {
    U_MODEL,
    U_VIEW,
    U_PROJECTION,
    U_CAMERA_POSITION,
    U_GROW,
    U_UV_SCALE,
    U_UV_OFFSET,
    U_BILLBOARD_KEEP_SCALE,
    U_ALBEDO,
    U_ALBEDO_TEXTURE,
    U_EMISSION,
    U_EMISSION_TEXTURE,
    U_ROUGHNESS,
    U_SPECULAR,
    U_ALPHA_SCISSOR,
    U_TRIPLANAR_SHARPNESS,
    U_AMBIENT,
    U_SUN_ENABLED,
    U_SUN_DIRECTION,
    U_SUN_COLOR,
    U_SHADOW_ENABLED,
    U_SHADOW_MAP,
    U_SHADOW_MATRIX,
    U_SHADOW_BIAS,
    U_SHADOW_TEXEL,
    U_SHADOW_FAST,
    U_LIGHT_COUNT,
    U_LIGHT_POSITION,
    U_LIGHT_COLOR,
    U_LIGHT_SPOT,
    U_LIGHT_SPOT_ATTENUATION,
    U_TOON_BANDS,
    U_TOON_RAMP,
    U_RIM,
    U_RIM_POWER,
    U_RIM_COLOR,
    U_RECEIVE_SHADOWS,
    U_FOG_ENABLED,
    U_TONEMAP,
    U_EXPOSURE,
    U_WHITE,
    U_FOG_COLOR,
    U_FOG_DENSITY,
    U_TIME,
    U_DITHER_FADE,
    U_COUNT
};

// A uniform of a shader material's program: where it is and the type GLSL gave it.
struct UserUniform {
    GLint location = -1;
    GLenum type = 0;
};

struct Program {
    GLuint id = 0;
    std::array<GLint, U_COUNT> loc{};
    std::unordered_map<std::string, UserUniform> user_uniforms;
    uint64_t view_stamp = 0;
    GLint screen_loc = -1, screen_pixel_size_loc = -1;  // screen programs: the picture and its texel size
    bool failed = false;
    // Looked up once per name (arrays by their bare name); location -1 when the program has no such uniform.
    const UserUniform& uniform(const std::string& name) {
        auto it = user_uniforms.find(name);
        if (it != user_uniforms.end()) return it->second;
        UserUniform u;
        u.location = glGetUniformLocation(id, name.c_str());
        if (u.location >= 0) {
            GLint count = 0;
            glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
            for (GLint i = 0; i < count && !u.type; ++i) {
                char active[256];
                GLsizei len = 0;
                GLint size = 0;
                GLenum type = 0;
                glGetActiveUniform(id, static_cast<GLuint>(i), sizeof active, &len, &size, &type, active);
                const std::string_view a(active, static_cast<size_t>(len));
                if (a == name ||
                    (a.size() > name.size() && a.substr(0, name.size()) == name && a[name.size()] == '['))
                    u.type = type;
            }
        }
        return user_uniforms.emplace(name, u).first->second;
    }
};

// Compiles and links the two stages; 0 with the reason in `error` (prefixed by `what`) on failure.
GLuint link_program(const std::string& vs, const std::string& fs, const std::string& what,
                    std::string& error);
// The two stages of one of the renderer's own files split at "@vertex" / "@fragment".
void split_stages(const std::string& src, std::string& vs, std::string& fs);

// ---------------------------------------------------------------- render targets

struct Target {
    glm::ivec2 size{0};
    int samples = 0;
    GLuint fbo = 0, color = 0, depth = 0;  // resolved picture (texture) and depth
    GLuint msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
    GLuint post_fbo = 0, post_color = 0;  // ping-pong for screen shaders
    void destroy() {
        GLuint fbos[] = {fbo, msaa_fbo, post_fbo};
        glDeleteFramebuffers(3, fbos);
        GLuint texs[] = {color, post_color};
        glDeleteTextures(2, texs);
        GLuint rbs[] = {depth, msaa_color, msaa_depth};
        glDeleteRenderbuffers(3, rbs);
        *this = Target{};
    }
};

// A depth texture of size x size with hardware comparison (a shadow map) and a framebuffer drawing into
// it; storage given anew when they exist.
void make_depth_map(GLuint& map, GLuint& fbo, glm::ivec2 size);

// An RGBA8 colour texture of `size`, linear and clamped; storage given anew to `existing` when there is one.
GLuint make_color_texture(glm::ivec2 size, GLuint existing = 0);

// ---------------------------------------------------------------- pass timing

// GPU time by pass: one GL_TIME_ELAPSED query runs at a time; entering another pass ends it and starts
// the next (a pass entered several times in a frame adds up). A frame's queries are read back
// SLOTS frames later, when the driver has long finished them.
//
// A software rasteriser (llvmpipe) draws a whole batch of passes at once on all its threads when it
// flushes, and its timer queries then tell the passes of one batch apart poorly: there the timer
// finishes the work at every change of pass and reads the wall clock instead, in one frame of every
// PROBE_EVERY (such a frame loses some of its parallelism, so its passes add up to a little more
// than an untimed frame).
class PassTimer {
public:
    void set_finish_probe(bool on) { finish_probe_ = on; }
    bool finish_probe() const { return finish_probe_; }
    void set_enabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    void begin_frame(uint64_t serial);
    void enter(FramePass p);
    void end_frame();
    FramePassTimes take();
    void destroy();

private:
    static constexpr int SLOTS = 4;
    static constexpr uint64_t PROBE_EVERY = 8;
    struct Slot {
        std::vector<std::pair<GLuint, int>> queries;  // query and its pass, in order
    };
    void collect(Slot& s);
    void probe_switch(int next);
    bool finish_probe_ = false;
    int64_t probe_start_ns_ = 0;
    std::array<Slot, SLOTS> slots_{};
    Slot* slot_ = nullptr;
    std::vector<GLuint> free_;
    int active_ = -1;
    bool enabled_ = false;
    bool frame_open_ = false;
    std::array<double, FRAME_PASS_COUNT> sum_ns_{};
    uint64_t frames_ = 0;
};

// ---------------------------------------------------------------- the backend

class GlRenderer : public Renderer {
public:
    GlRenderer() = default;
    ~GlRenderer() override;
    bool init(std::string* error);
    const char* backend_name() const override { return "gl"; }
    std::optional<Image> capture_frame() override;
    void set_pass_timing(bool on) override { timer_.set_enabled(on); }
    bool pass_timing() const override { return timer_.enabled(); }
    FramePassTimes take_pass_times() override { return timer_.take(); }
    void finish() override { glFinish(); }
    void set_release_uploaded_pixels(bool on) override { release_uploaded_pixels_ = on; }
    std::string device_name() const override { return device_name_; }

    // Called through the resources' release hooks while this renderer is the live one.
    void release_mesh(uint32_t h);
    void release_texture(uint32_t h);
    void release_instances(uint32_t h);
    void release_shader(uint32_t h);

protected:
    void begin_frame(RenderWorld& world, glm::ivec2 target_size) override;
    void draw_viewport(RenderWorld& world, Viewport& vp, const ViewSetup* view,
                       const DrawList& list) override;
    void draw_canvas(const CanvasMesh& mesh, glm::ivec2 size) override;
    void end_frame() override;

private:
    // resources and uploads (gl_resources.cpp)
    GpuMesh* mesh_data(const Mesh& m);
    GLuint texture_name(const Texture* t);
    GLuint upload_texture(const Texture& t, GpuTexture& g);
    GpuInstances* instance_data(const MultiMesh& mm, RenderStats& stats);

    // shader programs and their parameters (gl_programs.cpp)
    Program* scene_program(uint32_t features, const Shader* user);
    Program* screen_program(const Shader& s);
    void track_shader(const Shader& s);
    uint32_t features_of(const DrawItem& item, bool depth_only) const;
    void set_view_uniforms(Program& p);
    void apply_material_state(const Material& m, bool transparent_pass);
    void bind_user_params(Program& p, const ShaderMaterial& m, int& unit);

    // render targets (gl_targets.cpp)
    bool ensure_target(Target& t, glm::ivec2 size, int samples);
    void drop_stale_targets(const RenderWorld& world);
    void ensure_shadow_map(int size);
    // Frees both depth maps (a sun without shadows needs neither); made again when shadows return.
    void drop_shadow_maps();

    // the passes (gl_passes.cpp)
    void draw_sky(const RenderWorld& world, const ViewSetup& view, bool behind_depth);
    void render_shadow_map(const RenderWorld& world, const DrawList& list, RenderStats& stats);
    void save_mover_patches();
    void restore_mover_patches();
    void add_mover_rect(const DrawItem& item);
    void set_view_lights(RenderWorld& world, const ViewSetup& view);
    void draw_item(const DrawItem& item, bool depth_only, RenderStats& stats);
    void fullscreen(GLuint program);
    void copy_texture(GLuint src, GLuint dst_fbo, glm::ivec2 dst_size, bool flip = false);

    SlotTable<GpuMesh> meshes_;
    SlotTable<GpuTexture> textures_;
    SlotTable<GpuInstances> instances_;
    SlotTable<uint64_t> shaders_;  // a shader's id, to drop its programs when it dies
    std::unordered_map<uint64_t, Program> programs_;
    std::unordered_map<uint64_t, Program> screen_programs_;
    std::unordered_map<const Viewport*, Target> targets_;

    std::string common_src_, scene_vs_, scene_fs_, depth_fs_, fullscreen_vs_, sky_fs_, copy_fs_, screen_fs_;
    GLuint sky_program_ = 0, copy_program_ = 0, canvas_program_ = 0;
    GLint copy_source_loc_ = -1, copy_flip_loc_ = -1, canvas_size_loc_ = -1, canvas_tex_loc_ = -1;
    GLuint empty_vao_ = 0, white_texture_ = 0, bones_ubo_ = 0;
    GLuint canvas_vao_ = 0, canvas_vbo_ = 0, canvas_ibo_ = 0;
    size_t canvas_vbo_bytes_ = 0, canvas_ibo_bytes_ = 0;
    GLuint shadow_fbo_ = 0, shadow_map_ = 0, out_fbo_ = 0;
    int shadow_size_ = 0;
    // With a kept static shadow the live map holds only what never moves, except under the moving
    // casters: the texel rectangles (x0, y0, x1, y1) they cover are saved, before they are drawn, into
    // a small patch map (at mover_patches_, packed in rows) and put back at the start of the next
    // frame. So the static depth is held once, not as a second map of the full size.
    GLuint patch_fbo_ = 0, patch_map_ = 0;
    glm::ivec2 patch_size_{0};
    bool static_shadow_valid_ = false;
    std::vector<glm::ivec4> mover_rects_;
    std::vector<glm::ivec2> mover_patches_;
    int max_texture_size_ = 1024;  // the least GL 3.3 promises; the driver's own figure after init
    Target frame_;
    glm::ivec2 window_size_{0};
    bool frame_valid_ = false;
    bool gl_error_reported_ = false;

    // per-view state for uniforms
    uint64_t view_stamp_ = 0;
    const ViewSetup* view_ = nullptr;
    const Environment* env_ = nullptr;
    Environment default_env_;
    bool sun_on_ = false, shadow_on_ = false;
    glm::vec3 sun_dir_{0, -1, 0}, sun_color_{0};
    float shadow_bias_ = 0.03f;
    bool shadow_fast_ = true;
    bool release_uploaded_pixels_ = false;
    bool dither_everywhere_ = false;  // FrameOptions::dither_only_where_faded off
    // The frame drawn straight into the window (FrameOptions::direct_present) instead of our target.
    bool present_direct_ = false, presented_direct_ = false;
    bool resolve_to_frame_checked_ = false, resolve_to_frame_works_ = true;
    GLuint frame_fbo() const { return present_direct_ ? 0 : frame_.fbo; }
    glm::mat4 shadow_matrix_{1.0f};
    int light_count_ = 0;
    std::vector<const Light3D*> view_lights_;
    std::array<glm::vec4, MAX_LIGHTS> light_pos_{}, light_color_{}, light_spot_{};
    std::array<float, MAX_LIGHTS> light_spot_att_{};
    uint64_t frame_serial_ = 0;
    std::string first_error_;
    std::unordered_set<uint64_t> warned_params_;
    PassTimer timer_;
    std::string device_name_;
};

}  // namespace platform::gl
