// GPU copies of meshes, textures and instance buffers: made on first use, uploaded again when the
// resource's version moved, and released through the handle the resource carries.
#include <algorithm>
#include <cstddef>

#include "platform/assets/image.h"
#include "platform/core/log.h"
#include "platform/render/gl_renderer_internal.h"

namespace platform::gl {

namespace {

// A texture's sampling choices as one number: changing any of them after the first upload (a cached
// texture set to repeat by a later user, say) must reach the GPU too.
int sampler_key(const Texture& t) {
    // Packs the three choices into bits 0 to 2, so the key runs from 0 to 7: nearest with repeat
    // and no mipmaps gives 1 | 2 = 3. A fresh GpuTexture holds -1, which no key equals.
    return (t.filter == TextureFilter::Nearest ? 1 : 0) | (t.wrap == TextureWrap::Repeat ? 2 : 0) |
           (t.mipmaps ? 4 : 0);
}

}  // namespace

// take() frees the slot but leaves its data in place until add() fills the slot again, so the GL
// names can still be read here. A handle of another generation, or of a slot already freed, gives
// null and nothing is deleted.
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
    // The pointer leads into the freed slot, and the id stays readable because nothing is added to
    // shaders_ before this method returns.
    const uint64_t* id = shaders_.take(h);
    if (!id) return;
    for (auto it = programs_.begin(); it != programs_.end();) {
        // A scene program's key holds the shader id above bit 20, so one shader can own several
        // programs: with id 5, the keys (5 << 20) | 1 and (5 << 20) | 3 both go. Screen programs
        // are keyed by the id alone, hence the single lookup below.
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

// Uploads just the surfaces whose version moved. The result points into the slot table's vector,
// which may move its elements when another mesh is added, so don't hold it across such a call.
GpuMesh* GlRenderer::mesh_data(const Mesh& m) {
    GpuMesh* g = meshes_.find(m._gpu_handle, &m);
    if (!g) {
        auto [h, d] = meshes_.add(&m);
        const_cast<Mesh&>(m)._gpu_handle = h;
        g = d;
    }
    // The list only grows here. If the mesh has fewer surfaces than before, the surplus entries
    // keep their buffers until release_mesh.
    if (g->surfaces.size() < static_cast<size_t>(m.surface_count()))
        g->surfaces.resize(static_cast<size_t>(m.surface_count()));
    for (int i = 0; i < m.surface_count(); ++i) {
        const Surface& s = m.surface(i);
        GpuSurface& gs = g->surfaces[static_cast<size_t>(i)];
        // The vao test is needed besides the version, because a new GpuSurface starts at version 0
        // and could match a surface that was never uploaded.
        if (gs.vao && gs.version == s.version) continue;
        const SurfaceArrays& a = s.arrays;
        // Must be read before the names are generated below, or every first upload would count as
        // a rebuild.
        const bool rebuilt = gs.vao != 0;  // uploaded before: a mesh rebuilt at run time, kept dynamic
        if (!gs.vao) {
            glGenVertexArrays(1, &gs.vao);
            glGenBuffers(1, &gs.vbo);
            glGenBuffers(1, &gs.ibo);
        }
        const size_t n = a.positions.size();
        // Room for all six attributes at 72 bytes a vertex, even if some are absent: 100 vertices
        // reserve 7200 bytes. No array may have more entries than positions, or the writes below
        // could run past the end.
        const size_t bytes = n * (sizeof(glm::vec3) * 2 + sizeof(glm::vec2) + sizeof(glm::vec4) +
                                  sizeof(glm::u16vec4) + sizeof(glm::vec4));
        glBindVertexArray(gs.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gs.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr,
                     rebuilt ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        size_t off = 0;
        // Lays the attributes out as whole blocks one after another, not interleaved. With 100
        // vertices that have positions and uvs but no normals, positions start at 0 and uvs at
        // 1200. An absent attribute is switched off, since a reused VAO may still have it enabled
        // from the last upload.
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
        // Bone indices go through the integer pointer call, so the shader receives them as
        // integers instead of converted floats.
        put(4, a.bone_indices.data(), a.bone_indices.size() * sizeof(glm::u16vec4), 4, GL_UNSIGNED_SHORT,
            true);
        put(5, a.bone_weights.data(), a.bone_weights.size() * sizeof(glm::vec4), 4, GL_FLOAT, false);
        // A VAO remembers its enabled attributes, so locations 6 to 10 are cleared in case an
        // earlier draw turned them on.
        for (GLuint l = 6; l <= 10; ++l)
            glDisableVertexAttribArray(l);
        // The index buffer binding is part of the VAO's state, so it has to be made while this VAO
        // is bound.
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
        // Storage is renewed under the same name and only when the size differs, so a version
        // change alone doesn't wipe the picture drawn into it. The first call always allocates, as
        // g.size starts at 0 and the size here is at least 1.
        if (size != g.size) make_color_texture(size, g.name);
        g.size = size;
        g.version = t.version();
        return g.name;
    }
    const bool grey = img.channels == 1;
    // Rows are tightly packed. Under GL's default alignment of 4, a grey row 5 pixels wide would
    // be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (img.empty() || (img.channels != 1 && img.channels != 4) ||
        img.pixels.size() < static_cast<size_t>(img.width) * img.height * img.channels) {
        const uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    } else if (img.width > max_texture_size_ || img.height > max_texture_size_) {
        // Larger than this driver takes: drawn from a copy scaled down to fit rather than not at all.
        const float k =
            static_cast<float>(max_texture_size_) / static_cast<float>(std::max(img.width, img.height));
        // With a limit of 1024, a 4096x2048 image gets k = 0.25 and becomes 1024x512. The lower
        // clamp keeps a very thin image from shrinking to 0 pixels.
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
    // Set on every upload, because the name is reused and would otherwise keep the swizzle of an
    // earlier image with other channels.
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA,
                     grey && !img.empty() ? swizzle_grey : swizzle_rgba);
    const bool nearest = t.filter == TextureFilter::Nearest;
    const bool mips = t.mipmaps && !img.empty();
    // Builds the chain from level 0, so it must follow the upload. A mipmap filter without a full
    // chain would leave the texture incomplete.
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
    // The image's own size, even when a scaled-down copy was uploaded.
    g.size = {img.width, img.height};
    // The driver holds its own copy now (in main memory on a software rasteriser).
    if (release_uploaded_pixels_ && !t.keep_pixels) const_cast<Texture&>(t)._drop_pixels();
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
    // Render targets are compared by size, because upload_texture returns before storing a sampler
    // key for them; comparing keys would upload them again on each call.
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
    // At most one upload per buffer and frame, however many draws ask for it. uploaded_frame
    // starts at 0, so frame_serial_ must already be above 0, or a new buffer would be returned
    // without storage.
    if (g->uploaded_frame == frame_serial_) return g;
    g->uploaded_frame = frame_serial_;
    auto& m = const_cast<MultiMesh&>(mm);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    const auto& data = m._data();
    const size_t stride = MultiMesh::FLOATS_PER_INSTANCE * sizeof(float);
    if (g->size_version != m._size_version() || g->capacity < m.instance_count()) {
        // Sends everything, with room for at least one float so that an empty set still gets
        // storage.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(std::max<size_t>(data.size(), 1) * sizeof(float)),
                     data.empty() ? nullptr : data.data(), GL_DYNAMIC_DRAW);
        g->capacity = m.instance_count();
        g->size_version = m._size_version();
        // The result is dropped on purpose: the whole buffer has just been sent, so the pending
        // range needs no upload of its own.
        m._take_dirty_range();
        stats.instances_uploaded += m.instance_count();
        return g;
    }
    // The range counts instances and excludes e: b = 10 and e = 13 send three instances, starting
    // 10 strides into the buffer.
    auto [b, e] = m._take_dirty_range();
    if (e > b) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(b * stride),
                        static_cast<GLsizeiptr>((e - b) * stride),
                        data.data() + static_cast<size_t>(b) * MultiMesh::FLOATS_PER_INSTANCE);
        stats.instances_uploaded += e - b;
    }
    return g;
}

}  // namespace platform::gl
