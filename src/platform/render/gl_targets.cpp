// Render targets: each viewport's picture (resolved colour and depth, a multisampled pair when asked,
// a second picture for screen shaders), the frame target at window size, the sun's shadow map, and
// reading the frame back.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl_renderer_internal.h"

namespace platform::gl {

GLuint make_color_texture(glm::ivec2 size, GLuint existing) {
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

// Targets of sub-viewports that are gone.
void GlRenderer::drop_stale_targets(const RenderWorld& world) {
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
}

void make_depth_map(GLuint& map, GLuint& fbo, glm::ivec2 size) {
    if (!map) glGenTextures(1, &map);
    glBindTexture(GL_TEXTURE_2D, map);
    // 16 bits: the shadow box is some tens of metres deep, so a step is under a millimetre, and the
    // map (4096 on the highest level) takes half the memory of 24.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size.x, size.y, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!fbo) glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

// The sun's depth map at `size` pixels square (the patches saved under the movers are sized by it).
void GlRenderer::ensure_shadow_map(int size) {
    shadow_size_ = size;
    make_depth_map(shadow_map_, shadow_fbo_, {size, size});
    static_shadow_valid_ = false;
    mover_rects_.clear();
    mover_patches_.clear();
    patch_size_ = glm::ivec2(0);
}

void GlRenderer::drop_shadow_maps() {
    GLuint maps[] = {shadow_map_, patch_map_};
    glDeleteTextures(2, maps);
    GLuint fbos[] = {shadow_fbo_, patch_fbo_};
    glDeleteFramebuffers(2, fbos);
    shadow_map_ = patch_map_ = shadow_fbo_ = patch_fbo_ = 0;
    shadow_size_ = 0;
    patch_size_ = glm::ivec2(0);
    static_shadow_valid_ = false;
    mover_rects_.clear();
    mover_patches_.clear();
}

std::optional<Image> GlRenderer::capture_frame() {
    if (!frame_valid_ || !frame_.fbo) return std::nullopt;
    Image img;
    img.width = presented_direct_ ? window_size_.x : frame_.size.x;
    img.height = presented_direct_ ? window_size_.y : frame_.size.y;
    img.channels = 4;
    img.pixels.resize(static_cast<size_t>(img.width) * img.height * 4);
    // A frame drawn into the window is read from its back buffer (good until the swap).
    glBindFramebuffer(GL_READ_FRAMEBUFFER, presented_direct_ ? 0 : frame_.fbo);
    if (presented_direct_) glReadBuffer(GL_BACK);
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

}  // namespace platform::gl
