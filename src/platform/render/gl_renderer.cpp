// The OpenGL 3.3 core backend. Each viewport draws into its own targets at its render size (with
// multisampling when asked), runs its screen shaders, and is copied to where it is shown: the
// sub-viewport's texture or the frame target at window size, over which the canvas draws. The frame
// target is finally copied to the window, and stays readable for screenshots.
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <SDL2/SDL.h>

#include "platform/assets/image.h"
#include "platform/assets/shader_file.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"

namespace platform {

namespace {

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

uint32_t g_generation = 0;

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

// A texture's sampling choices as one number: changing any of them after the first upload (a cached
// texture set to repeat by a later user, say) must reach the GPU too.
int sampler_key(const Texture& t) {
    return (t.filter == TextureFilter::Nearest ? 1 : 0) | (t.wrap == TextureWrap::Repeat ? 2 : 0) |
           (t.mipmaps ? 4 : 0);
}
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
};
const std::pair<Feature, const char*> FEATURE_DEFINES[] = {
    {F_TEXTURE, "ALBEDO_TEXTURE"},
    {F_VERTEX_COLOR, "VERTEX_COLOR"},
    {F_UNSHADED, "UNSHADED"},
    {F_TOON, "TOON"},
    {F_TOON_RAMP, "TOON_RAMP"},
    {F_INSTANCED, "INSTANCED"},
    {F_SKINNED, "SKINNED"},
    {F_BILLBOARD, "BILLBOARD"},
    {F_BILLBOARD_Y, "BILLBOARD_Y"},
    {F_GROW, "GROW"},
    {F_ALPHA_SCISSOR, "ALPHA_SCISSOR"},
    {F_TRIPLANAR, "TRIPLANAR"},
    {F_EMISSION_TEXTURE, "EMISSION_TEXTURE"},
    {F_FOG_FADE, "FOG_FADE"},
    {F_FOG_TO_WHITE, "FOG_TO_WHITE"},
    {F_DEPTH_ONLY, "DEPTH_ONLY"},
};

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
const char* const UNIFORM_NAMES[U_COUNT] = {
    "u_model",
    "u_view",
    "u_projection",
    "u_camera_position",
    "u_grow",
    "u_uv_scale",
    "u_uv_offset",
    "u_billboard_keep_scale",
    "u_albedo",
    "u_albedo_texture",
    "u_emission",
    "u_emission_texture",
    "u_roughness",
    "u_specular",
    "u_alpha_scissor",
    "u_triplanar_sharpness",
    "u_ambient",
    "u_sun_enabled",
    "u_sun_direction",
    "u_sun_color",
    "u_shadow_enabled",
    "u_shadow_map",
    "u_shadow_matrix",
    "u_shadow_bias",
    "u_shadow_texel",
    "u_light_count",
    "u_light_position",
    "u_light_color",
    "u_light_spot",
    "u_light_spot_attenuation",
    "u_toon_bands",
    "u_toon_ramp",
    "u_rim",
    "u_rim_power",
    "u_rim_color",
    "u_receive_shadows",
    "u_fog_enabled",
    "u_tonemap",
    "u_exposure",
    "u_white",
    "u_fog_color",
    "u_fog_density",
    "u_time",
    "u_dither_fade",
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

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    size_t p = 0;
    while ((p = s.find(from, p)) != std::string::npos) {
        s.replace(p, from.size(), to);
        p += to.size();
    }
    return s;
}

GLuint compile_stage(GLenum type, const std::string& src, const std::string& what, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = what + (type == GL_VERTEX_SHADER ? " (vertex): " : " (fragment): ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link_program(const std::string& vs, const std::string& fs, const std::string& what,
                    std::string& error) {
    GLuint v = compile_stage(GL_VERTEX_SHADER, vs, what, error);
    if (!v) return 0;
    GLuint f = compile_stage(GL_FRAGMENT_SHADER, fs, what, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = what + " (link): " + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The two stages of one of the renderer's own files split at "@vertex" / "@fragment".
void split_stages(const std::string& src, std::string& vs, std::string& fs) {
    size_t v = src.find("@vertex"), f = src.find("@fragment");
    if (v == std::string::npos || f == std::string::npos) {
        fs = src;
        return;
    }
    vs = src.substr(v + 7, f - v - 7);
    fs = src.substr(f + 9);
}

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

GLuint make_color_texture(glm::ivec2 size, GLuint existing = 0) {
    GLuint t = existing;
    if (!t) glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// ---------------------------------------------------------------- the backend

class GlRenderer;
GlRenderer* g_live = nullptr;

class GlRenderer : public Renderer {
public:
    GlRenderer() = default;
    ~GlRenderer() override;
    bool init(std::string* error);
    const char* backend_name() const override { return "gl"; }
    std::optional<Image> capture_frame() override;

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
    // resources
    GpuMesh* mesh_data(const Mesh& m);
    GLuint texture_name(const Texture* t);
    GLuint upload_texture(const Texture& t, GpuTexture& g);
    GpuInstances* instance_data(const MultiMesh& mm, RenderStats& stats);
    Program* scene_program(uint32_t features, const Shader* user);
    Program* screen_program(const Shader& s);
    void track_shader(const Shader& s);
    bool ensure_target(Target& t, glm::ivec2 size, int samples);

    // drawing
    void draw_sky(const RenderWorld& world, const ViewSetup& view);
    void render_shadow_map(const RenderWorld& world, const ViewSetup& view, const DrawList& list,
                           RenderStats& stats);
    void set_view_lights(RenderWorld& world, const ViewSetup& view);
    void set_view_uniforms(Program& p);
    void draw_item(const DrawItem& item, bool depth_only, RenderStats& stats);
    uint32_t features_of(const DrawItem& item, bool depth_only) const;
    void apply_material_state(const Material& m, bool transparent_pass);
    void bind_user_params(Program& p, const ShaderMaterial& m, int& unit);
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
    glm::mat4 shadow_matrix_{1.0f};
    int light_count_ = 0;
    std::vector<const Light3D*> view_lights_;
    std::array<glm::vec4, MAX_LIGHTS> light_pos_{}, light_color_{}, light_spot_{};
    std::array<float, MAX_LIGHTS> light_spot_att_{};
    uint64_t frame_serial_ = 0;
    std::string first_error_;
    std::unordered_set<uint64_t> warned_params_;
};

GlRenderer::~GlRenderer() {
    if (g_live == this) {
        g_live = nullptr;
        Mesh::_gpu_release = nullptr;
        Texture::_gpu_release = nullptr;
        MultiMesh::_gpu_release = nullptr;
        Shader::_gpu_release = nullptr;
    }
    // The context may already be gone when the app shuts down; GL objects die with it then.
    if (!SDL_GL_GetCurrentContext()) return;
    for (auto& s : meshes_.slots)
        if (s.used)
            for (auto& g : s.data.surfaces) {
                glDeleteVertexArrays(1, &g.vao);
                glDeleteBuffers(1, &g.vbo);
                glDeleteBuffers(1, &g.ibo);
            }
    for (auto& s : textures_.slots)
        if (s.used) glDeleteTextures(1, &s.data.name);
    for (auto& s : instances_.slots)
        if (s.used) glDeleteBuffers(1, &s.data.vbo);
    for (auto& [k, p] : programs_)
        glDeleteProgram(p.id);
    for (auto& [k, p] : screen_programs_)
        glDeleteProgram(p.id);
    for (auto& [k, t] : targets_)
        t.destroy();
    frame_.destroy();
    GLuint progs[] = {sky_program_, copy_program_, canvas_program_};
    for (GLuint p : progs)
        glDeleteProgram(p);
    glDeleteVertexArrays(1, &empty_vao_);
    glDeleteVertexArrays(1, &canvas_vao_);
    GLuint bufs[] = {canvas_vbo_, canvas_ibo_, bones_ubo_};
    glDeleteBuffers(3, bufs);
    glDeleteTextures(1, &white_texture_);
    glDeleteTextures(1, &shadow_map_);
    glDeleteFramebuffers(1, &shadow_fbo_);
    glDeleteFramebuffers(1, &out_fbo_);
}

bool GlRenderer::init(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (epoxy_gl_version() < 33)
        return fail("OpenGL 3.3 is needed (the context offers " + std::to_string(epoxy_gl_version()) + ")");
    auto load = [&](const char* path, std::string& out) {
        std::string e;
        auto s = load_shader_file(path, &e);
        if (!s) return false;
        out = *s;
        return true;
    };
    std::string canvas_src;
    if (!load("shaders/render/scene.vert.glsl", scene_vs_) ||
        !load("shaders/render/scene.frag.glsl", scene_fs_) ||
        !load("shaders/render/depth.frag.glsl", depth_fs_) ||
        !load("shaders/render/fullscreen.vert.glsl", fullscreen_vs_) ||
        !load("shaders/render/sky.glsl", sky_fs_) || !load("shaders/render/copy.glsl", copy_fs_) ||
        !load("shaders/render/screen.glsl", screen_fs_) || !load("shaders/render/canvas.glsl", canvas_src) ||
        !load("shaders/render/common.glsl", common_src_))
        return fail("the renderer's programs were not found under shaders/render (resource root " +
                    resource_root() + ")");
    const std::string head = "#version 330 core\n";
    std::string e;
    sky_program_ = link_program(head + fullscreen_vs_, head + sky_fs_, "sky", e);
    copy_program_ = link_program(head + fullscreen_vs_, head + copy_fs_, "copy", e);
    std::string cvs, cfs;
    split_stages(canvas_src, cvs, cfs);
    canvas_program_ = link_program(head + cvs, head + cfs, "canvas", e);
    if (!sky_program_ || !copy_program_ || !canvas_program_) return fail(e);

    copy_source_loc_ = glGetUniformLocation(copy_program_, "u_source");
    copy_flip_loc_ = glGetUniformLocation(copy_program_, "u_flip");
    canvas_size_loc_ = glGetUniformLocation(canvas_program_, "u_target_size");
    canvas_tex_loc_ = glGetUniformLocation(canvas_program_, "u_texture");
    // The plain variant must build, or nothing would draw: find out now rather than every frame.
    if (!scene_program(0, nullptr)) return fail(first_error_);

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size_);
    max_texture_size_ = std::max(max_texture_size_, 1024);
    glGenVertexArrays(1, &empty_vao_);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_texture_);
    glBindTexture(GL_TEXTURE_2D, white_texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenBuffers(1, &bones_ubo_);
    glBindBuffer(GL_UNIFORM_BUFFER, bones_ubo_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(glm::mat4) * MeshInstance3D::MAX_BONES, nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, bones_ubo_);

    glGenVertexArrays(1, &canvas_vao_);
    glGenBuffers(1, &canvas_vbo_);
    glGenBuffers(1, &canvas_ibo_);
    glBindVertexArray(canvas_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvas_vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, canvas_ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex),
                          (void*)offsetof(CanvasVertex, position));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex), (void*)offsetof(CanvasVertex, uv));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex),
                          (void*)offsetof(CanvasVertex, color));
    glBindVertexArray(0);

    // Generic values the scene program reads for arrays a surface does not have.
    glVertexAttrib3f(1, 0, 1, 0);
    glVertexAttrib2f(2, 0, 0);
    glVertexAttrib4f(3, 1, 1, 1, 1);
    glVertexAttrib4f(5, 0, 0, 0, 0);

    ++g_generation;
    meshes_.generation = textures_.generation = instances_.generation = shaders_.generation = g_generation;
    g_live = this;
    Mesh::_gpu_release = [](uint32_t h) {
        if (g_live) g_live->release_mesh(h);
    };
    Texture::_gpu_release = [](uint32_t h) {
        if (g_live) g_live->release_texture(h);
    };
    MultiMesh::_gpu_release = [](uint32_t h) {
        if (g_live) g_live->release_instances(h);
    };
    Shader::_gpu_release = [](uint32_t h) {
        if (g_live) g_live->release_shader(h);
    };
    return true;
}

// ---------------------------------------------------------------- resources

void GlRenderer::release_mesh(uint32_t h) {
    if (GpuMesh* m = meshes_.take(h)) {
        for (auto& g : m->surfaces) {
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
        }
        m->surfaces.clear();
    }
}
void GlRenderer::release_texture(uint32_t h) {
    if (GpuTexture* t = textures_.take(h)) {
        glDeleteTextures(1, &t->name);
        t->name = 0;
    }
}
void GlRenderer::release_instances(uint32_t h) {
    if (GpuInstances* i = instances_.take(h)) {
        glDeleteBuffers(1, &i->vbo);
        i->vbo = 0;
    }
}
void GlRenderer::release_shader(uint32_t h) {
    const uint64_t* id = shaders_.take(h);
    if (!id) return;
    for (auto it = programs_.begin(); it != programs_.end();) {
        if ((it->first >> 20) == *id) {
            glDeleteProgram(it->second.id);
            it = programs_.erase(it);
        } else {
            ++it;
        }
    }
    auto sp = screen_programs_.find(*id);
    if (sp != screen_programs_.end()) {
        glDeleteProgram(sp->second.id);
        screen_programs_.erase(sp);
    }
}

GpuMesh* GlRenderer::mesh_data(const Mesh& m) {
    GpuMesh* g = meshes_.find(m._gpu_handle, &m);
    if (!g) {
        auto [h, d] = meshes_.add(&m);
        const_cast<Mesh&>(m)._gpu_handle = h;
        g = d;
    }
    if (g->surfaces.size() < static_cast<size_t>(m.surface_count()))
        g->surfaces.resize(static_cast<size_t>(m.surface_count()));
    for (int i = 0; i < m.surface_count(); ++i) {
        const Surface& s = m.surface(i);
        GpuSurface& gs = g->surfaces[static_cast<size_t>(i)];
        if (gs.vao && gs.version == s.version) continue;
        const SurfaceArrays& a = s.arrays;
        const bool rebuilt = gs.vao != 0;  // uploaded before: a mesh rebuilt at run time, kept dynamic
        if (!gs.vao) {
            glGenVertexArrays(1, &gs.vao);
            glGenBuffers(1, &gs.vbo);
            glGenBuffers(1, &gs.ibo);
        }
        const size_t n = a.positions.size();
        const size_t bytes = n * (sizeof(glm::vec3) * 2 + sizeof(glm::vec2) + sizeof(glm::vec4) +
                                  sizeof(glm::u16vec4) + sizeof(glm::vec4));
        glBindVertexArray(gs.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gs.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr,
                     rebuilt ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        size_t off = 0;
        auto put = [&](GLuint loc, const void* data, size_t size, GLint comps, GLenum type, bool integer) {
            if (!size) {
                glDisableVertexAttribArray(loc);
                return;
            }
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(off), static_cast<GLsizeiptr>(size), data);
            glEnableVertexAttribArray(loc);
            if (integer)
                glVertexAttribIPointer(loc, comps, type, 0, (void*)off);
            else
                glVertexAttribPointer(loc, comps, type, GL_FALSE, 0, (void*)off);
            off += size;
        };
        put(0, a.positions.data(), a.positions.size() * sizeof(glm::vec3), 3, GL_FLOAT, false);
        put(1, a.normals.data(), a.normals.size() * sizeof(glm::vec3), 3, GL_FLOAT, false);
        put(2, a.uvs.data(), a.uvs.size() * sizeof(glm::vec2), 2, GL_FLOAT, false);
        put(3, a.colors.data(), a.colors.size() * sizeof(glm::vec4), 4, GL_FLOAT, false);
        put(4, a.bone_indices.data(), a.bone_indices.size() * sizeof(glm::u16vec4), 4, GL_UNSIGNED_SHORT,
            true);
        put(5, a.bone_weights.data(), a.bone_weights.size() * sizeof(glm::vec4), 4, GL_FLOAT, false);
        for (GLuint l = 6; l <= 10; ++l)
            glDisableVertexAttribArray(l);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gs.ibo);
        gs.indexed = !a.indices.empty();
        if (gs.indexed)
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(a.indices.size() * sizeof(uint32_t)), a.indices.data(),
                         GL_STATIC_DRAW);
        glBindVertexArray(0);
        gs.count = static_cast<GLsizei>(gs.indexed ? a.indices.size() : n);
        gs.has_colors = !a.colors.empty();
        gs.has_bones = !a.bone_indices.empty();
        switch (s.primitive) {
            case PrimitiveType::Triangles:
                gs.primitive = GL_TRIANGLES;
                break;
            case PrimitiveType::TriangleStrip:
                gs.primitive = GL_TRIANGLE_STRIP;
                break;
            case PrimitiveType::Lines:
                gs.primitive = GL_LINES;
                break;
            case PrimitiveType::LineStrip:
                gs.primitive = GL_LINE_STRIP;
                break;
            case PrimitiveType::Points:
                gs.primitive = GL_POINTS;
                break;
        }
        gs.version = s.version;
    }
    return g;
}

GLuint GlRenderer::upload_texture(const Texture& t, GpuTexture& g) {
    const Image& img = t.image();
    if (!g.name) glGenTextures(1, &g.name);
    glBindTexture(GL_TEXTURE_2D, g.name);
    if (t._render_target) {
        // Drawn into by a viewport: storage only, at the viewport's size.
        glm::ivec2 size(std::max(1, img.width), std::max(1, img.height));
        if (size != g.size) make_color_texture(size, g.name);
        g.size = size;
        g.version = t.version();
        return g.name;
    }
    const bool grey = img.channels == 1;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (img.empty() || (img.channels != 1 && img.channels != 4) ||
        img.pixels.size() < static_cast<size_t>(img.width) * img.height * img.channels) {
        const uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    } else if (img.width > max_texture_size_ || img.height > max_texture_size_) {
        // Larger than this driver takes: drawn from a copy scaled down to fit rather than not at all.
        const float k =
            static_cast<float>(max_texture_size_) / static_cast<float>(std::max(img.width, img.height));
        const Image fit =
            resize_bilinear(img, std::clamp(static_cast<int>(img.width * k), 1, max_texture_size_),
                            std::clamp(static_cast<int>(img.height * k), 1, max_texture_size_));
        log_warn(strformat("texture %s (%dx%d) is larger than the driver's %d px; drawn at %dx%d",
                           t.path.empty() ? "(made in code)" : t.path.c_str(), img.width, img.height,
                           max_texture_size_, fit.width, fit.height));
        glTexImage2D(GL_TEXTURE_2D, 0, grey ? GL_R8 : GL_RGBA8, fit.width, fit.height, 0,
                     grey ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, fit.pixels.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, grey ? GL_R8 : GL_RGBA8, img.width, img.height, 0,
                     grey ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    }
    // One channel is coverage, the same rule the canvas uses: white with that alpha.
    const GLint swizzle_grey[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    const GLint swizzle_rgba[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA,
                     grey && !img.empty() ? swizzle_grey : swizzle_rgba);
    const bool nearest = t.filter == TextureFilter::Nearest;
    const bool mips = t.mipmaps && !img.empty();
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mips ? (nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR)
                         : (nearest ? GL_NEAREST : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.sampler = sampler_key(t);
    g.version = t.version();
    g.size = {img.width, img.height};
    return g.name;
}

GLuint GlRenderer::texture_name(const Texture* t) {
    if (!t) return white_texture_;
    GpuTexture* g = textures_.find(t->_gpu_handle, t);
    if (!g) {
        auto [h, d] = textures_.add(t);
        const_cast<Texture*>(t)->_gpu_handle = h;
        g = d;
    }
    if (g->name && g->version == t->version() &&
        (t->_render_target ? g->size == glm::ivec2(t->width(), t->height()) : g->sampler == sampler_key(*t)))
        return g->name;
    return upload_texture(*t, *g);
}

GpuInstances* GlRenderer::instance_data(const MultiMesh& mm, RenderStats& stats) {
    GpuInstances* g = instances_.find(mm._gpu_handle, &mm);
    if (!g) {
        auto [h, d] = instances_.add(&mm);
        const_cast<MultiMesh&>(mm)._gpu_handle = h;
        g = d;
        glGenBuffers(1, &g->vbo);
    }
    if (g->uploaded_frame == frame_serial_) return g;
    g->uploaded_frame = frame_serial_;
    auto& m = const_cast<MultiMesh&>(mm);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    const auto& data = m._data();
    const size_t stride = MultiMesh::FLOATS_PER_INSTANCE * sizeof(float);
    if (g->size_version != m._size_version() || g->capacity < m.instance_count()) {
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(std::max<size_t>(data.size(), 1) * sizeof(float)),
                     data.empty() ? nullptr : data.data(), GL_DYNAMIC_DRAW);
        g->capacity = m.instance_count();
        g->size_version = m._size_version();
        m._take_dirty_range();
        stats.instances_uploaded += m.instance_count();
        return g;
    }
    auto [b, e] = m._take_dirty_range();
    if (e > b) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(b * stride),
                        static_cast<GLsizeiptr>((e - b) * stride),
                        data.data() + static_cast<size_t>(b) * MultiMesh::FLOATS_PER_INSTANCE);
        stats.instances_uploaded += e - b;
    }
    return g;
}

Program* GlRenderer::scene_program(uint32_t features, const Shader* user) {
    const uint64_t key = (static_cast<uint64_t>(user ? user->id() : 0) << 20) | features;
    auto it = programs_.find(key);
    if (it != programs_.end()) return it->second.failed ? nullptr : &it->second;
    Program& p = programs_[key];
    std::string defs = "#version 330 core\n";
    for (auto [f, name] : FEATURE_DEFINES)
        if (features & f) defs += std::string("#define ") + name + "\n";
    std::string vs = scene_vs_, fs = (features & F_DEPTH_ONLY) ? depth_fs_ : scene_fs_;
    if (user) {
        defs += "#define USER_CODE\n";
        const bool has_vertex = user->vertex_code().find("vertex_main") != std::string::npos;
        if (has_vertex) defs += "#define USER_VERTEX\n";
        defs += "#define USER_FRAGMENT\n";
        vs = replace_all(vs, "USER_COMMON_CODE", user->common_code());
        vs = replace_all(vs, "USER_VERTEX_CODE", has_vertex ? user->vertex_code() : "");
        fs = replace_all(fs, "USER_COMMON_CODE", user->common_code());
        fs = replace_all(fs, "USER_FRAGMENT_CODE", user->fragment_code());
    }
    std::string error;
    p.id = link_program(defs + vs, defs + fs, user ? user->path() : "scene", error);
    if (!p.id) {
        p.failed = true;
        if (first_error_.empty()) first_error_ = error;
        log_warn("shader program failed: " + error);
        return nullptr;
    }
    for (int i = 0; i < U_COUNT; ++i)
        p.loc[static_cast<size_t>(i)] = glGetUniformLocation(p.id, UNIFORM_NAMES[i]);
    GLuint bones = glGetUniformBlockIndex(p.id, "Bones");
    if (bones != GL_INVALID_INDEX) glUniformBlockBinding(p.id, bones, 0);
    glUseProgram(p.id);
    glUniform1i(p.loc[U_ALBEDO_TEXTURE], 0);
    glUniform1i(p.loc[U_EMISSION_TEXTURE], 1);
    glUniform1i(p.loc[U_TOON_RAMP], 2);
    glUniform1i(p.loc[U_SHADOW_MAP], 3);
    if (user) track_shader(*user);
    return &p;
}

void GlRenderer::track_shader(const Shader& s) {
    if (shaders_.find(s._gpu_handle, &s)) return;
    auto [h, id] = shaders_.add(&s);
    *id = s.id();
    const_cast<Shader&>(s)._gpu_handle = h;
}

Program* GlRenderer::screen_program(const Shader& s) {
    auto it = screen_programs_.find(s.id());
    if (it != screen_programs_.end()) return it->second.failed ? nullptr : &it->second;
    Program& p = screen_programs_[s.id()];
    std::string fs = replace_all(screen_fs_, "USER_COMMON_CODE", s.common_code());
    fs = replace_all(fs, "USER_FRAGMENT_CODE", s.fragment_code());
    std::string error;
    p.id = link_program("#version 330 core\n" + fullscreen_vs_, "#version 330 core\n" + fs, s.path(), error);
    if (!p.id) {
        p.failed = true;
        log_warn("screen shader failed: " + error);
        return nullptr;
    }
    for (int i = 0; i < U_COUNT; ++i)
        p.loc[static_cast<size_t>(i)] = glGetUniformLocation(p.id, UNIFORM_NAMES[i]);
    p.screen_loc = glGetUniformLocation(p.id, "u_screen");
    p.screen_pixel_size_loc = glGetUniformLocation(p.id, "u_screen_pixel_size");
    track_shader(s);
    return &p;
}

bool GlRenderer::ensure_target(Target& t, glm::ivec2 size, int samples) {
    if (t.fbo && t.size == size && t.samples == samples) return true;
    t.destroy();
    t.size = size;
    t.samples = samples;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    t.color = make_color_texture(size);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (samples > 1) {
        GLint max_samples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
        const int n = std::min(samples, std::max(1, max_samples));
        glGenFramebuffers(1, &t.msaa_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.msaa_fbo);
        glGenRenderbuffers(1, &t.msaa_color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msaa_color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msaa_color);
        glGenRenderbuffers(1, &t.msaa_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msaa_depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH24_STENCIL8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.msaa_depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // No multisampling on this driver: draw without it rather than not at all.
            glDeleteFramebuffers(1, &t.msaa_fbo);
            GLuint rbs[] = {t.msaa_color, t.msaa_depth};
            glDeleteRenderbuffers(2, rbs);
            t.msaa_fbo = t.msaa_color = t.msaa_depth = 0;
        }
    }
    if (!ok) log_warn(strformat("render target %dx%d is incomplete", size.x, size.y));
    return ok;
}

// ---------------------------------------------------------------- frame

void GlRenderer::begin_frame(RenderWorld& world, glm::ivec2 target_size) {
    ++frame_serial_;
    window_size_ = glm::max(target_size, glm::ivec2(1));
    ensure_target(frame_, window_size_, 0);
    // Targets of sub-viewports that are gone.
    for (auto it = targets_.begin(); it != targets_.end();) {
        const Viewport* vp = it->first;
        bool alive = vp == &world.main_viewport() ||
                     std::find(world.sub_viewports().begin(), world.sub_viewports().end(), vp) !=
                         world.sub_viewports().end();
        if (!alive) {
            it->second.destroy();
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    env_ = world.environment() ? world.environment().get() : &default_env_;
    // The sun is the same for every view; point lights are chosen per view (set_view_lights).
    const DirectionalLight3D* sun = world.sun();
    sun_on_ = sun != nullptr;
    if (sun) {
        sun_dir_ = sun->direction();
        sun_color_ = sun->color * sun->energy;
        shadow_bias_ = sun->shadow_bias;
    }
    if (sun && sun->shadow_enabled && shadow_size_ != world.directional_shadow_size()) {
        shadow_size_ = world.directional_shadow_size();
        if (!shadow_map_) glGenTextures(1, &shadow_map_);
        glBindTexture(GL_TEXTURE_2D, shadow_map_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size_, shadow_size_, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadow_fbo_) glGenFramebuffers(1, &shadow_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_map_, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
    glViewport(0, 0, window_size_.x, window_size_.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::set_view_lights(RenderWorld& world, const ViewSetup& view) {
    world.select_point_lights(view, MAX_LIGHTS, view_lights_);
    light_count_ = 0;
    for (const Light3D* l : view_lights_) {
        const Transform3D t = l->global_transform();
        const size_t i = static_cast<size_t>(light_count_++);
        float range = 0, att = 1;
        glm::vec4 spot(0, 0, -1, -2.0f);
        float spot_att = 1;
        if (l->type() == Light3D::Type::Omni) {
            auto* o = static_cast<const OmniLight3D*>(l);
            range = o->range, att = o->attenuation;
        } else {
            auto* s = static_cast<const SpotLight3D*>(l);
            range = s->range, att = s->attenuation;
            spot = glm::vec4(-glm::normalize(t.basis[2]),
                             std::cos(glm::radians(std::clamp(s->spot_angle, 0.1f, 89.9f))));
            spot_att = s->spot_angle_attenuation;
        }
        light_pos_[i] = glm::vec4(t.origin, std::max(range, 0.0f));
        light_color_[i] = glm::vec4(l->color * l->energy, att);
        light_spot_[i] = spot;
        light_spot_att_[i] = spot_att;
    }
}

void GlRenderer::set_view_uniforms(Program& p) {
    if (p.view_stamp == view_stamp_) return;
    p.view_stamp = view_stamp_;
    const ViewSetup& v = *view_;
    const Environment& e = *env_;
    auto& L = p.loc;
    glUniformMatrix4fv(L[U_VIEW], 1, GL_FALSE, glm::value_ptr(v.view));
    glUniformMatrix4fv(L[U_PROJECTION], 1, GL_FALSE, glm::value_ptr(v.projection));
    glUniform3fv(L[U_CAMERA_POSITION], 1, glm::value_ptr(v.eye));
    const glm::vec3 amb = e.ambient_light();
    glUniform3fv(L[U_AMBIENT], 1, glm::value_ptr(amb));
    glUniform1i(L[U_SUN_ENABLED], sun_on_);
    glUniform3fv(L[U_SUN_DIRECTION], 1, glm::value_ptr(sun_dir_));
    glUniform3fv(L[U_SUN_COLOR], 1, glm::value_ptr(sun_color_));
    glUniform1i(L[U_SHADOW_ENABLED], shadow_on_);
    glUniformMatrix4fv(L[U_SHADOW_MATRIX], 1, GL_FALSE, glm::value_ptr(shadow_matrix_));
    glUniform1f(L[U_SHADOW_BIAS], shadow_bias_);
    glUniform1f(L[U_SHADOW_TEXEL], shadow_size_ > 0 ? 1.0f / static_cast<float>(shadow_size_) : 0.0f);
    glUniform1i(L[U_LIGHT_COUNT], light_count_);
    glUniform4fv(L[U_LIGHT_POSITION], MAX_LIGHTS, glm::value_ptr(light_pos_[0]));
    glUniform4fv(L[U_LIGHT_COLOR], MAX_LIGHTS, glm::value_ptr(light_color_[0]));
    glUniform4fv(L[U_LIGHT_SPOT], MAX_LIGHTS, glm::value_ptr(light_spot_[0]));
    glUniform1fv(L[U_LIGHT_SPOT_ATTENUATION], MAX_LIGHTS, light_spot_att_.data());
    glUniform1i(L[U_TONEMAP], static_cast<int>(e.tonemap));
    glUniform1f(L[U_EXPOSURE], e.exposure);
    glUniform1f(L[U_WHITE], e.white);
    glUniform3fv(L[U_FOG_COLOR], 1, glm::value_ptr(e.fog_color));
    glUniform1f(L[U_FOG_DENSITY], e.fog_enabled ? std::max(e.fog_density, 0.0f) : 0.0f);
    glUniform1f(L[U_TIME], static_cast<float>(time_));
}

uint32_t fog_blend_features(BlendMode blend) {
    switch (blend) {
        case BlendMode::Add:
        case BlendMode::Subtract:
            return F_FOG_FADE;
        case BlendMode::Multiply:
            return F_FOG_TO_WHITE;
        default:
            return 0;
    }
}

uint32_t GlRenderer::features_of(const DrawItem& item, bool depth_only) const {
    uint32_t f = depth_only ? static_cast<uint32_t>(F_DEPTH_ONLY) : 0u;
    const Surface& s = item.mesh->surface(item.surface);
    if (item.multimesh) f |= F_INSTANCED;
    if (item.bones && !s.arrays.bone_indices.empty()) f |= F_SKINNED;
    const Material& m = *item.material;
    if (m.kind() == Material::Kind::Shader) {
        const auto& sm = static_cast<const ShaderMaterial&>(m);
        if (sm.shader && sm.shader->options().unshaded) f |= F_UNSHADED;
        if (sm.shader && !depth_only) f |= fog_blend_features(sm.shader->options().blend);
        return f;
    }
    const auto& st = static_cast<const StandardMaterial3D&>(m);
    if (st.billboard_mode == BillboardMode::Enabled) f |= F_BILLBOARD;
    if (st.billboard_mode == BillboardMode::FixedY) f |= F_BILLBOARD_Y;
    if (st.grow && st.grow_amount != 0.0f) f |= F_GROW;
    if (st.transparency == Transparency::AlphaScissor) f |= F_ALPHA_SCISSOR;
    if (depth_only) return f;
    f |= fog_blend_features(st.blend_mode);
    if (st.albedo_texture) f |= F_TEXTURE;
    if (st.albedo_texture && st.uv1_triplanar) f |= F_TRIPLANAR;
    if (st.vertex_color_use_as_albedo) f |= F_VERTEX_COLOR;
    if (st.shading_mode == ShadingMode::Unshaded) f |= F_UNSHADED;
    if (st.diffuse_mode == DiffuseMode::Toon) f |= F_TOON;
    if (st.diffuse_mode == DiffuseMode::Toon && st.toon_ramp) f |= F_TOON_RAMP;
    if (st.emission_enabled && st.emission_texture) f |= F_EMISSION_TEXTURE;
    return f;
}

void GlRenderer::apply_material_state(const Material& m, bool transparent_pass) {
    CullMode cull = CullMode::Back;
    BlendMode blend = BlendMode::Mix;
    bool depth_test = true;
    bool depth_write = !transparent_pass;
    if (m.kind() == Material::Kind::Shader) {
        const auto& sm = static_cast<const ShaderMaterial&>(m);
        if (sm.shader) {
            const ShaderOptions& o = sm.shader->options();
            cull = o.cull;
            blend = o.blend;
            depth_test = o.depth_test;
            depth_write = o.depth_write && (!transparent_pass || !o.transparent);
        }
    } else {
        const auto& st = static_cast<const StandardMaterial3D&>(m);
        cull = st.cull_mode;
        blend = st.blend_mode;
        depth_test = !st.no_depth_test;
        if (st.depth_draw_mode == DepthDrawMode::Disabled) depth_write = false;
        if (st.depth_draw_mode == DepthDrawMode::Always) depth_write = true;
    }
    if (cull == CullMode::Disabled) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    if (depth_test) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(depth_write ? GL_TRUE : GL_FALSE);
    if (!transparent_pass) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendEquation(blend == BlendMode::Subtract ? GL_FUNC_REVERSE_SUBTRACT : GL_FUNC_ADD);
    switch (blend) {
        case BlendMode::Mix:
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Add:
        case BlendMode::Subtract:
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Multiply:
            glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            break;
        case BlendMode::PremultipliedAlpha:
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
}

// Sets a shader parameter on a uniform of the type GLSL declared, converting between neighbouring
// types the way game code writes them (an integer for a float, a colour with or without alpha); false
// for a value that does not fit at all (nothing is set then, so no GL error).
bool set_user_uniform(const UserUniform& u, const ShaderParam& value) {
    const GLint l = u.location;
    auto as_float = [&](float& out) {
        if (auto f = std::get_if<float>(&value)) return out = *f, true;
        if (auto i = std::get_if<int>(&value)) return out = static_cast<float>(*i), true;
        return false;
    };
    auto as_vec4 = [&](glm::vec4& out, float missing_w) {
        if (auto v4 = std::get_if<glm::vec4>(&value)) return out = *v4, true;
        if (auto v3 = std::get_if<glm::vec3>(&value)) return out = glm::vec4(*v3, missing_w), true;
        if (auto v2 = std::get_if<glm::vec2>(&value)) return out = glm::vec4(*v2, 0.0f, missing_w), true;
        return false;
    };
    float f = 0.0f;
    glm::vec4 v(0.0f);
    switch (u.type) {
        case GL_FLOAT:
            if (!as_float(f)) return false;
            glUniform1f(l, f);
            return true;
        case GL_INT:
        case GL_BOOL:
            if (auto i = std::get_if<int>(&value)) {
                glUniform1i(l, *i);
                return true;
            }
            if (!as_float(f)) return false;
            glUniform1i(l, static_cast<GLint>(f));
            return true;
        case GL_FLOAT_VEC2:
            if (!as_vec4(v, 0.0f)) return false;
            glUniform2f(l, v.x, v.y);
            return true;
        case GL_FLOAT_VEC3:
            if (!as_vec4(v, 0.0f)) return false;
            glUniform3f(l, v.x, v.y, v.z);
            return true;
        case GL_FLOAT_VEC4:
            if (!as_vec4(v, 1.0f)) return false;
            glUniform4fv(l, 1, glm::value_ptr(v));
            return true;
        case GL_FLOAT_MAT4:
            if (auto m = std::get_if<glm::mat4>(&value)) {
                glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(*m));
                return true;
            }
            return false;
        default:
            return false;  // samplers are bound by the renderer, which owns the texture units
    }
}

void GlRenderer::bind_user_params(Program& p, const ShaderMaterial& m, int& unit) {
    for (const auto& [name, value] : m.shader_parameters()) {
        const UserUniform& u = p.uniform(name);
        if (u.location < 0) continue;
        if (u.type == GL_SAMPLER_2D) {
            if (const TexturePtr* tex = std::get_if<TexturePtr>(&value)) {
                if (unit >= 16) continue;
                glActiveTexture(GL_TEXTURE0 + unit);  // before texture_name: an upload binds on this unit
                glBindTexture(GL_TEXTURE_2D, texture_name(tex->get()));
                glUniform1i(u.location, unit++);
                continue;
            }
        } else if (set_user_uniform(u, value)) {
            continue;
        }
        // Said once per program and parameter: a wrong type is a bug in the caller, not a GL fault.
        const uint64_t key = (static_cast<uint64_t>(p.id) << 32) ^ std::hash<std::string>{}(name);
        if (warned_params_.insert(key).second)
            log_warn(strformat("shader %s: parameter '%s' does not fit its uniform; left unset",
                               m.shader ? m.shader->path().c_str() : "?", name.c_str()));
    }
    // Parameters this material never set must not keep another material's value (a program is shared
    // by every material of its shader): numbers read zero, samplers white.
    if (!m.shader) return;
    static const float zeros[16] = {};
    for (const auto& u : m.shader->uniforms()) {
        if (m.shader_parameter(u.name)) continue;
        GLint l = p.uniform(u.name).location;
        if (l < 0) continue;
        if (u.type == "sampler2D") {
            if (unit >= 16) continue;
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, white_texture_);
            glUniform1i(l, unit++);
        } else if (u.type == "float")
            glUniform1f(l, 0.0f);
        else if (u.type == "int" || u.type == "bool")
            glUniform1i(l, 0);
        else if (u.type == "vec2")
            glUniform2fv(l, 1, zeros);
        else if (u.type == "vec3")
            glUniform3fv(l, 1, zeros);
        else if (u.type == "vec4")
            glUniform4fv(l, 1, zeros);
        else if (u.type == "mat4")
            glUniformMatrix4fv(l, 1, GL_FALSE, zeros);
    }
}

void GlRenderer::draw_item(const DrawItem& item, bool depth_only, RenderStats& stats) {
    const Material& m = *item.material;
    const Shader* user = nullptr;
    if (m.kind() == Material::Kind::Shader) {
        user = static_cast<const ShaderMaterial&>(m).shader.get();
        if (!user || !user->valid() || user->kind() != ShaderKind::Surface) {
            if (!depth_only) return;  // a missing program draws nothing
            user = nullptr;
        }
        if (depth_only) user = nullptr;
    }
    Program* p = scene_program(features_of(item, depth_only), user);
    if (!p) return;
    GpuMesh* gm = mesh_data(*item.mesh);
    const GpuSurface& gs = gm->surfaces[static_cast<size_t>(item.surface)];
    if (!gs.count) return;
    glUseProgram(p->id);
    set_view_uniforms(*p);
    auto& L = p->loc;
    glUniformMatrix4fv(L[U_MODEL], 1, GL_FALSE, glm::value_ptr(item.model));
    if (m.kind() != Material::Kind::Shader) {
        const auto& st = static_cast<const StandardMaterial3D&>(m);
        glUniform1f(L[U_GROW], st.grow ? st.grow_amount : 0.0f);
        glUniform3fv(L[U_UV_SCALE], 1, glm::value_ptr(st.uv1_scale));
        glUniform3fv(L[U_UV_OFFSET], 1, glm::value_ptr(st.uv1_offset));
        glUniform1i(L[U_BILLBOARD_KEEP_SCALE], st.billboard_keep_scale);
        glUniform1f(L[U_ALPHA_SCISSOR], st.alpha_scissor_threshold);
        glUniform4fv(L[U_ALBEDO], 1, glm::value_ptr(st.albedo_color));
        if (depth_only && st.transparency == Transparency::AlphaScissor) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture_name(st.albedo_texture.get()));
        }
        if (!depth_only) {
            const glm::vec3 em = st.emission_enabled ? st.emission * st.emission_energy : glm::vec3(0.0f);
            glUniform3fv(L[U_EMISSION], 1, glm::value_ptr(em));
            glUniform1f(L[U_ROUGHNESS], st.roughness);
            glUniform1f(L[U_SPECULAR], st.specular_mode == SpecularMode::Disabled ? 0.0f : st.specular);
            glUniform1f(L[U_TRIPLANAR_SHARPNESS], st.uv1_triplanar_sharpness);
            glUniform1i(L[U_TOON_BANDS], st.toon_bands);
            glUniform1f(L[U_RIM], st.rim);
            glUniform1f(L[U_RIM_POWER], st.rim_power);
            glUniform3fv(L[U_RIM_COLOR], 1, glm::value_ptr(st.rim_color));
            glUniform1i(L[U_RECEIVE_SHADOWS], st.receive_shadows);
            glUniform1i(L[U_FOG_ENABLED], st.fog_enabled);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture_name(st.albedo_texture.get()));
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, texture_name(st.emission_texture.get()));
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, texture_name(st.toon_ramp.get()));
        }
    } else {
        const auto& sm = static_cast<const ShaderMaterial&>(m);
        glUniform1f(L[U_GROW], 0.0f);
        const glm::vec3 one(1.0f), zero(0.0f);
        glUniform3fv(L[U_UV_SCALE], 1, glm::value_ptr(one));
        glUniform3fv(L[U_UV_OFFSET], 1, glm::value_ptr(zero));
        if (!depth_only) {
            glUniform4f(L[U_ALBEDO], 1, 1, 1, 1);
            glUniform3f(L[U_EMISSION], 0, 0, 0);
            glUniform1f(L[U_ROUGHNESS], 1.0f);
            glUniform1f(L[U_SPECULAR], 0.0f);
            glUniform1i(L[U_RECEIVE_SHADOWS], 1);
            glUniform1i(L[U_FOG_ENABLED], sm.shader && sm.shader->options().fog);
            glUniform1f(L[U_RIM], 0.0f);
            int unit = USER_TEXTURE_UNIT;
            if (user) bind_user_params(*p, sm, unit);
        }
    }
    if (!depth_only)
        glUniform1f(L[U_DITHER_FADE],
                    item.owner ? std::clamp(item.owner->dither_fade, 0.0f, 1.0f) : 0.0f);
    if (!depth_only && shadow_on_) {
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, shadow_map_);
    }
    if (item.bones && (features_of(item, depth_only) & F_SKINNED)) {
        const size_t n = std::min<size_t>(item.bones->size(), MeshInstance3D::MAX_BONES);
        glBindBuffer(GL_UNIFORM_BUFFER, bones_ubo_);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(glm::mat4)),
                        item.bones->data());
    }
    if (!depth_only) apply_material_state(m, m.is_transparent());
    glBindVertexArray(gs.vao);
    GLsizei copies = 1;
    if (item.multimesh) {
        GpuInstances* gi = instance_data(*item.multimesh, stats);
        copies = item.multimesh->drawn_instance_count();
        glBindBuffer(GL_ARRAY_BUFFER, gi->vbo);
        const GLsizei stride = MultiMesh::FLOATS_PER_INSTANCE * sizeof(float);
        for (GLuint i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(6 + i);
            glVertexAttribPointer(6 + i, 4, GL_FLOAT, GL_FALSE, stride,
                                  (void*)(uintptr_t)(i * 4 * sizeof(float)));
            glVertexAttribDivisor(6 + i, 1);
        }
        if (!item.multimesh->use_colors) {
            glDisableVertexAttribArray(9);
            glVertexAttrib4f(9, 1, 1, 1, 1);
        }
        if (!item.multimesh->use_custom_data) {
            glDisableVertexAttribArray(10);
            glVertexAttrib4f(10, 0, 0, 0, 0);
        }
    } else {
        for (GLuint i = 6; i <= 10; ++i)
            glDisableVertexAttribArray(i);
    }
    if (copies <= 0) return;
    if (item.multimesh) {
        if (gs.indexed)
            glDrawElementsInstanced(gs.primitive, gs.count, GL_UNSIGNED_INT, nullptr, copies);
        else
            glDrawArraysInstanced(gs.primitive, 0, gs.count, copies);
    } else if (gs.indexed) {
        glDrawElements(gs.primitive, gs.count, GL_UNSIGNED_INT, nullptr);
    } else {
        glDrawArrays(gs.primitive, 0, gs.count);
    }
}

void GlRenderer::fullscreen(GLuint program) {
    glUseProgram(program);
    glBindVertexArray(empty_vao_);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlRenderer::copy_texture(GLuint src, GLuint dst_fbo, glm::ivec2 dst_size, bool flip) {
    glBindFramebuffer(GL_FRAMEBUFFER, dst_fbo);
    glViewport(0, 0, dst_size.x, dst_size.y);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src);
    glUseProgram(copy_program_);
    glUniform1i(copy_source_loc_, 0);
    glUniform1i(copy_flip_loc_, flip);
    fullscreen(copy_program_);
}

void GlRenderer::draw_sky(const RenderWorld& world, const ViewSetup& view) {
    const ProceduralSky& s = env_->sky;
    GLuint p = sky_program_;
    glUseProgram(p);
    auto u = [&](const char* n) { return glGetUniformLocation(p, n); };
    glm::mat4 rot_view = view.view;
    rot_view[3] = glm::vec4(0, 0, 0, 1);
    const glm::mat4 inv = glm::inverse(view.projection * rot_view);
    glUniformMatrix4fv(u("u_inverse_view_projection"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(u("u_sky_top"), 1, glm::value_ptr(s.top_color));
    glUniform3fv(u("u_sky_horizon"), 1, glm::value_ptr(s.horizon_color));
    glUniform3fv(u("u_ground_horizon"), 1, glm::value_ptr(s.ground_horizon_color));
    glUniform3fv(u("u_ground_bottom"), 1, glm::value_ptr(s.ground_bottom_color));
    glUniform1f(u("u_sky_curve"), s.sky_curve);
    glUniform1f(u("u_ground_curve"), s.ground_curve);
    glUniform1f(u("u_sky_energy"), s.energy);
    const DirectionalLight3D* sun = world.sun();
    glUniform1i(u("u_sun_enabled"), sun && s.sun_disc);
    glUniform3fv(u("u_sun_direction"), 1, glm::value_ptr(sun_dir_));
    const glm::vec3 sc = sun ? sun->color * std::max(sun->energy, 0.0f) : glm::vec3(0.0f);
    glUniform3fv(u("u_sun_color"), 1, glm::value_ptr(sc));
    glUniform1f(u("u_sun_angle_max"), glm::radians(s.sun_angle_max));
    glUniform1f(u("u_sun_curve"), s.sun_curve);
    glUniform1i(u("u_tonemap"), static_cast<int>(env_->tonemap));
    glUniform1f(u("u_exposure"), env_->exposure);
    glUniform1f(u("u_white"), env_->white);
    fullscreen(p);
}

void GlRenderer::render_shadow_map(const RenderWorld& world, const ViewSetup& view, const DrawList& list,
                                   RenderStats& stats) {
    const DirectionalLight3D* sun = world.sun();
    shadow_on_ = false;
    if (!sun || !sun->shadow_enabled || !shadow_map_ || list.shadow_casters.empty()) return;
    const ShadowView shadow =
        directional_shadow_view(sun_dir_, view.eye, view.forward, sun->shadow_max_distance, shadow_size_);
    shadow_matrix_ = shadow.projection * shadow.view;
    ViewSetup sv;
    sv.view = shadow.view;
    sv.projection = shadow.projection;
    sv.eye = shadow.eye;
    const ViewSetup* saved = view_;
    view_ = &sv;
    ++view_stamp_;
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glViewport(0, 0, shadow_size_, shadow_size_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    for (const DrawItem& d : list.shadow_casters)
        draw_item(d, true, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    view_ = saved;
    ++view_stamp_;
    shadow_on_ = true;
}

void GlRenderer::draw_viewport(RenderWorld& world, Viewport& vp, const ViewSetup* view,
                               const DrawList& list) {
    Target& t = targets_[&vp];
    const glm::ivec2 rsize = vp.render_size();
    ensure_target(t, rsize, static_cast<int>(vp.msaa));
    RenderStats& stats = vp._stats();
    ++view_stamp_;
    view_ = view;
    if (view) {
        set_view_lights(world, *view);
        render_shadow_map(world, *view, list, stats);
    } else {
        shadow_on_ = false;
    }
    ++view_stamp_;

    glBindFramebuffer(GL_FRAMEBUFFER, t.msaa_fbo ? t.msaa_fbo : t.fbo);
    glViewport(0, 0, rsize.x, rsize.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const bool clear_only = vp.transparent_background || env_->background == Environment::Background::Clear;
    glm::vec3 bg =
        env_->background == Environment::Background::Color ? env_->background_color : glm::vec3(0.0f);
    glClearColor(bg.r, bg.g, bg.b, vp.transparent_background ? 0.0f : 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (view) {
        if (!clear_only && env_->background == Environment::Background::Sky) draw_sky(world, *view);
        for (const DrawItem& d : list.opaque)
            draw_item(d, false, stats);
        for (const DrawItem& d : list.transparent)
            draw_item(d, false, stats);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (t.msaa_fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msaa_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
        glBlitFramebuffer(0, 0, rsize.x, rsize.y, 0, 0, rsize.x, rsize.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Screen shaders: each reads the picture so far and writes the next one.
    GLuint picture = t.color;
    for (const auto& sm : vp.screen_shaders) {
        if (!sm || !sm->shader || sm->shader->kind() != ShaderKind::Screen) continue;
        Program* p = screen_program(*sm->shader);
        if (!p) continue;
        if (!t.post_fbo) {
            glGenFramebuffers(1, &t.post_fbo);
            t.post_color = make_color_texture(rsize);
            glBindFramebuffer(GL_FRAMEBUFFER, t.post_fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.post_color, 0);
        }
        const bool into_post = picture == t.color;
        glBindFramebuffer(GL_FRAMEBUFFER, into_post ? t.post_fbo : t.fbo);
        glViewport(0, 0, rsize.x, rsize.y);
        glUseProgram(p->id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, picture);
        glUniform1i(p->screen_loc, 0);
        glUniform2f(p->screen_pixel_size_loc, 1.0f / rsize.x, 1.0f / rsize.y);
        glUniform1f(p->loc[U_TIME], static_cast<float>(time_));
        int unit = 1;
        bind_user_params(*p, *sm, unit);
        glDisable(GL_BLEND);
        fullscreen(p->id);
        picture = into_post ? t.post_color : t.color;
    }
    // To where the picture is shown.
    if (vp.is_main()) {
        copy_texture(picture, frame_.fbo, window_size_);
    } else {
        auto& sub = static_cast<SubViewport&>(vp);
        const TexturePtr& tex = sub.texture();
        // Resized only when the view was: a picture drawn again is not a new image to whoever caches
        // by the texture's version.
        if (tex->width() != vp.size().x || tex->height() != vp.size().y) {
            Image& img = tex->edit_image();
            img.width = vp.size().x;
            img.height = vp.size().y;
        }
        GLuint name = texture_name(tex.get());
        if (!out_fbo_) glGenFramebuffers(1, &out_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, out_fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        copy_texture(picture, out_fbo_, vp.size(), true);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
    glViewport(0, 0, window_size_.x, window_size_.y);
}

void GlRenderer::draw_canvas(const CanvasMesh& mesh, glm::ivec2 size) {
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(canvas_program_);
    glUniform2f(canvas_size_loc_, static_cast<float>(size.x), static_cast<float>(size.y));
    glUniform1i(canvas_tex_loc_, 0);
    glBindVertexArray(canvas_vao_);
    const size_t vbytes = mesh.vertices.size() * sizeof(CanvasVertex);
    const size_t ibytes = mesh.indices.size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, canvas_vbo_);
    if (vbytes > canvas_vbo_bytes_) {
        canvas_vbo_bytes_ = std::max(vbytes, canvas_vbo_bytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(canvas_vbo_bytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), mesh.vertices.data());
    if (ibytes > canvas_ibo_bytes_) {
        canvas_ibo_bytes_ = std::max(ibytes, canvas_ibo_bytes_ * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(canvas_ibo_bytes_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), mesh.indices.data());
    glActiveTexture(GL_TEXTURE0);
    for (const CanvasBatch& b : mesh.batches) {
        if (!b.index_count) continue;
        if (b.has_clip) {
            const Rect2& c = b.clip;
            const int x = static_cast<int>(std::floor(c.position.x));
            const int y = static_cast<int>(std::floor(c.position.y));
            const int w = std::max(0, static_cast<int>(std::ceil(c.end().x)) - x);
            const int h = std::max(0, static_cast<int>(std::ceil(c.end().y)) - y);
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, size.y - (y + h), w, h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, texture_name(b.texture.get()));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.index_count), GL_UNSIGNED_INT,
                       (void*)(uintptr_t)(b.first_index * sizeof(uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void GlRenderer::end_frame() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, window_size_.x, window_size_.y, 0, 0, window_size_.x, window_size_.y,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    frame_valid_ = true;
    // A GL error means a bug here, not bad input: say so once, with the first code seen.
    GLenum e = glGetError();
    if (e != GL_NO_ERROR && !gl_error_reported_) {
        log_warn(strformat("the renderer caused GL error 0x%04x (reported once)", e));
        gl_error_reported_ = true;
    }
    while (e != GL_NO_ERROR)
        e = glGetError();
}

std::optional<Image> GlRenderer::capture_frame() {
    if (!frame_valid_ || !frame_.fbo) return std::nullopt;
    Image img;
    img.width = frame_.size.x;
    img.height = frame_.size.y;
    img.channels = 4;
    img.pixels.resize(static_cast<size_t>(img.width) * img.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows come bottom first.
    const size_t row = static_cast<size_t>(img.width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < img.height / 2; ++y) {
        uint8_t* a = &img.pixels[static_cast<size_t>(y) * row];
        uint8_t* b = &img.pixels[static_cast<size_t>(img.height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return img;
}

}  // namespace

std::unique_ptr<Renderer> make_gl_renderer(std::string* error) {
    auto r = std::make_unique<GlRenderer>();
    if (!r->init(error)) return nullptr;
    return r;
}

}  // namespace platform
