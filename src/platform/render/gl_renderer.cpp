// The OpenGL 3.3 core backend. Each viewport draws into its own targets at its render size (with
// multisampling when asked), runs its screen shaders, and is copied to where it is shown: the
// sub-viewport's texture or the frame target at window size, over which the canvas draws. The frame
// target is finally copied to the window, and stays readable for screenshots.
//
// This file holds the backend's life: start-up (the renderer's own programs and buffers, the release
// hooks of resources) and shutdown. The work of a frame lives beside it (see gl_renderer_internal.h).
#include <algorithm>
#include <cstddef>

#include <SDL2/SDL.h>

#include "platform/assets/image.h"
#include "platform/assets/shader_file.h"
#include "platform/render/gl_renderer_internal.h"

namespace platform {
namespace gl {

namespace {

// Each renderer started takes the next generation, so handles of an earlier one never match.
uint32_t g_generation = 0;
// The renderer resources release their GPU copies through (one at a time).
GlRenderer* g_live = nullptr;

}  // namespace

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
    timer_.destroy();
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
    glDeleteTextures(1, &patch_map_);
    glDeleteFramebuffers(1, &patch_fbo_);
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
    sky_program_ = link_program(head + "#define AT_FAR_PLANE\n" + fullscreen_vs_, head + sky_fs_, "sky", e);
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

    if (const GLubyte* name = glGetString(GL_RENDERER)) device_name_ = reinterpret_cast<const char*>(name);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast"})
        if (device_name_.find(soft) != std::string::npos) timer_.set_finish_probe(true);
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

}  // namespace gl

std::unique_ptr<Renderer> make_gl_renderer(std::string* error) {
    auto r = std::make_unique<gl::GlRenderer>();
    if (!r->init(error)) return nullptr;
    return r;
}

}  // namespace platform
