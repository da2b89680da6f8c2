// Shader programs: the scene program's variants (one per set of features, with a shader material's
// code spliced in), the screen programs, and the values they are given per view, per material and per
// shader parameter.
#include <algorithm>
#include <functional>
#include <string_view>
#include <variant>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/log.h"
#include "platform/render/gl_renderer_internal.h"

namespace platform::gl {

namespace {

// Each set bit becomes one #define in scene_program, in this order. F_TEXTURE | F_FOG_FADE, for
// instance, yields ALBEDO_TEXTURE and FOG_FADE. A bit without a row here would still get its own
// cache key, but compile to the same source as without it.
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
    {F_GLOW, "GLOW"},
    {F_DITHER, "DITHER"},
};

// Indexed by the U_ enum, so the order here must match it exactly; a swapped pair would send
// values to the wrong uniform without a GL error. A name a program lacks gets location -1, which
// glUniform calls ignore.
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
    "u_shadow_fast",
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

// The search resumes after the inserted text, so a replacement that contains the placeholder is
// not expanded again: "aXb" with X to XX gives "aXXb" and stops. `from` must not be empty, since
// an empty string matches at every position and the loop would not end.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    size_t p = 0;
    while ((p = s.find(from, p)) != std::string::npos) {
        s.replace(p, from.size(), to);
        p += to.size();
    }
    return s;
}

// Returns a shader the caller must delete, or 0 with `error` filled and the shader already
// deleted. `error` is left alone on success, and the driver's log is cut to fit the buffer.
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

// Added or subtracted black changes nothing, while a multiplied colour at full alpha is neutral at
// white, so these modes need fog variants of their own. Mix and premultiplied alpha take the
// default.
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

// Sets a shader parameter on a uniform of the type GLSL declared, converting between neighbouring
// types the way game code writes them (an integer for a float, a colour with or without alpha); false
// for a value that does not fit at all (nothing is set then, so no GL error).
bool set_user_uniform(const UserUniform& u, const ShaderParam& value) {
    const GLint l = u.location;
    // The comma expression assigns first and then yields true, so `out` changes only when the
    // value fits.
    auto as_float = [&](float& out) {
        if (auto f = std::get_if<float>(&value)) return out = *f, true;
        if (auto i = std::get_if<int>(&value)) return out = static_cast<float>(*i), true;
        return false;
    };
    // Widens any vector to four components, with z as 0 for a vec2 and missing_w as the last. With
    // missing_w 1, (1, 0.5, 0) becomes (1, 0.5, 0, 1), an opaque colour.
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
            // Integers go straight through, as a detour over float would lose precision above
            // 2^24. A float is truncated toward zero below: 2.9 becomes 2, and 0.5 given to a bool
            // becomes false.
            if (auto i = std::get_if<int>(&value)) {
                glUniform1i(l, *i);
                return true;
            }
            if (!as_float(f)) return false;
            glUniform1i(l, static_cast<GLint>(f));
            return true;
        // Longer vectors are accepted and cut: a vec4 given to a vec2 keeps x and y. The fill
        // value for w does not matter here or for vec3, because w is not sent.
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

}  // namespace

// The caller owns the returned program. On failure the result is 0, `error` names `what` and the
// stage or link step, and no GL object is left behind.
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
    // GL only marks an attached shader for deletion, so both stay alive as long as the program
    // needs them and go when it is deleted.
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
    // If either marker is missing, the whole source goes to fs and vs keeps what it held.
    size_t v = src.find("@vertex"), f = src.find("@fragment");
    if (v == std::string::npos || f == std::string::npos) {
        fs = src;
        return;
    }
    // 7 and 9 are the lengths of the markers, and "@vertex" has to come first for the count to be
    // right. In "@vertexAB@fragmentCD", v is 0 and f is 9, so vs gets two characters from 7, "AB",
    // and fs starts at 18 with "CD".
    vs = src.substr(v + 7, f - v - 7);
    fs = src.substr(f + 9);
}

// Builds a variant on first request and answers from programs_ afterwards. Failures are cached
// too, so a broken shader is compiled and logged once, then yields nullptr. A fresh build leaves
// its program current but a cache hit does not, so callers cannot rely on either.
Program* GlRenderer::scene_program(uint32_t features, const Shader* user) {
    // Features fill the low 20 bits and the shader's id sits above them: id 3 with features 5
    // gives 3 * 1048576 + 5 = 3145733. A feature bit at 20 or higher would run into the id and mix
    // up programs.
    const uint64_t key = (static_cast<uint64_t>(user ? user->id() : 0) << 20) | features;
    auto it = programs_.find(key);
    if (it != programs_.end()) return it->second.failed ? nullptr : &it->second;
    Program& p = programs_[key];
    // GLSL wants #version before anything else, so the defines follow it and the stage source
    // comes last.
    std::string defs = "#version 330 core\n";
    for (auto [f, name] : FEATURE_DEFINES)
        if (features & f) defs += std::string("#define ") + name + "\n";
    std::string vs = scene_vs_, fs = (features & F_DEPTH_ONLY) ? depth_fs_ : scene_fs_;
    if (user) {
        defs += "#define USER_CODE\n";
        // This is a plain text search. Without a vertex_main the placeholder is still replaced, by
        // nothing, so that its name does not reach the compiler.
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
        // Only the first failure is kept; init reports it when the plain variant does not build.
        if (first_error_.empty()) first_error_ = error;
        log_warn("shader program failed: " + error);
        return nullptr;
    }
    for (int i = 0; i < U_COUNT; ++i)
        p.loc[static_cast<size_t>(i)] = glGetUniformLocation(p.id, UNIFORM_NAMES[i]);
    GLuint bones = glGetUniformBlockIndex(p.id, "Bones");
    // Binding point 0 is where init attaches bones_ubo_. Variants without the block report
    // GL_INVALID_INDEX and are skipped.
    if (bones != GL_INVALID_INDEX) glUniformBlockBinding(p.id, bones, 0);
    // glUniform writes to the current program, so this must precede the sampler assignments. Those
    // units are stored in the program, so setting them once is enough.
    glUseProgram(p.id);
    glUniform1i(p.loc[U_ALBEDO_TEXTURE], 0);
    glUniform1i(p.loc[U_EMISSION_TEXTURE], 1);
    glUniform1i(p.loc[U_TOON_RAMP], 2);
    glUniform1i(p.loc[U_SHADOW_MAP], 3);
    if (user) track_shader(*user);
    return &p;
}

// Registers the shader so that its release hook can reach this renderer, keeping the id from which
// the program cache keys are made. A handle from an earlier renderer does not match the current
// generation, so the shader is registered anew.
void GlRenderer::track_shader(const Shader& s) {
    if (shaders_.find(s._gpu_handle, &s)) return;
    auto [h, id] = shaders_.add(&s);
    *id = s.id();
    // Callers hold the shader as const; the handle is the renderer's bookkeeping, not part of the
    // shader's content.
    const_cast<Shader&>(s)._gpu_handle = h;
}

// Keyed by shader id alone, as screen shaders have no feature variants. Only the fragment stage
// takes user code. Unlike scene_program, this neither makes the program current nor records
// first_error_.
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

// The program must be current, since the values go to whichever one is. The stamp limits the
// upload to once per program and view, so view_stamp_ has to change whenever any value sent here
// does.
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
    // The size of one shadow map texel in texture coordinates, for example 1/2048 for a map 2048
    // wide; without a map it is 0 instead of a division by zero.
    glUniform1f(L[U_SHADOW_TEXEL], shadow_size_ > 0 ? 1.0f / static_cast<float>(shadow_size_) : 0.0f);
    glUniform1i(L[U_SHADOW_FAST], shadow_fast_);
    glUniform1i(L[U_LIGHT_COUNT], light_count_);
    // The whole arrays are uploaded whatever light_count_ says, so entries beyond the count may
    // hold old lights.
    glUniform4fv(L[U_LIGHT_POSITION], MAX_LIGHTS, glm::value_ptr(light_pos_[0]));
    glUniform4fv(L[U_LIGHT_COLOR], MAX_LIGHTS, glm::value_ptr(light_color_[0]));
    glUniform4fv(L[U_LIGHT_SPOT], MAX_LIGHTS, glm::value_ptr(light_spot_[0]));
    glUniform1fv(L[U_LIGHT_SPOT_ATTENUATION], MAX_LIGHTS, light_spot_att_.data());
    glUniform1i(L[U_TONEMAP], static_cast<int>(e.tonemap));
    glUniform1f(L[U_EXPOSURE], e.exposure);
    glUniform1f(L[U_WHITE], e.white);
    glUniform3fv(L[U_FOG_COLOR], 1, glm::value_ptr(e.fog_color));
    // Disabled fog is sent as zero density, and a negative density is raised to zero.
    glUniform1f(L[U_FOG_DENSITY], e.fog_enabled ? std::max(e.fog_density, 0.0f) : 0.0f);
    glUniform1f(L[U_TIME], static_cast<float>(time_));
}

// The result is the feature half of scene_program's key, so each extra bit can cost another
// compile. For standard materials the depth pass returns before blend, texture and shading
// features, letting materials that differ only in those share a program.
uint32_t GlRenderer::features_of(const DrawItem& item, bool depth_only) const {
    uint32_t f = depth_only ? static_cast<uint32_t>(F_DEPTH_ONLY) : 0u;
    const Surface& s = item.mesh->surface(item.surface);
    if (item.multimesh) f |= F_INSTANCED;
    // Skinning needs both a pose on the item and bone indices in the surface; with just one of
    // them the surface is drawn unskinned.
    if (item.bones && !s.arrays.bone_indices.empty()) f |= F_SKINNED;
    // Only what fades leaves pixels out; a program without the test lets the software rasteriser test
    // depth before shading. Skinned bodies (characters, which fade as the camera nears them) carry it
    // from the start, so a fade never waits for a program to be built.
    if (!depth_only && (dither_everywhere_ || (f & F_SKINNED) || (item.owner && item.owner->dither_fade > 0.0f)))
        f |= F_DITHER;
    const Material& m = *item.material;
    // The kind decides which static_cast is valid. Shader materials leave early because the
    // remaining features come from StandardMaterial3D fields.
    if (m.kind() == Material::Kind::Shader) {
        const auto& sm = static_cast<const ShaderMaterial&>(m);
        if (sm.shader && sm.shader->options().unshaded) f |= F_UNSHADED;
        if (sm.shader && !depth_only) f |= fog_blend_features(sm.shader->options().blend);
        return f;
    }
    const auto& st = static_cast<const StandardMaterial3D&>(m);
    if (st.billboard_mode == BillboardMode::Enabled) f |= F_BILLBOARD;
    if (st.billboard_mode == BillboardMode::FixedY) f |= F_BILLBOARD_Y;
    // Growing by zero moves nothing, so it does not ask for a separate variant.
    if (st.grow && st.grow_amount != 0.0f) f |= F_GROW;
    if (st.transparency == Transparency::AlphaScissor) f |= F_ALPHA_SCISSOR;
    if (depth_only) return f;
    f |= fog_blend_features(st.blend_mode);
    if (st.albedo_texture) f |= F_TEXTURE;
    if (st.albedo_texture && st.uv1_triplanar) f |= F_TRIPLANAR;
    if (st.vertex_color_use_as_albedo) f |= F_VERTEX_COLOR;
    if (st.shading_mode == ShadingMode::Unshaded) f |= F_UNSHADED;
    if (st.diffuse_mode == DiffuseMode::Toon) f |= F_TOON;
    // The ramp counts only under toon shading, so a leftover ramp texture on another diffuse mode
    // does not create a needless variant.
    if (st.diffuse_mode == DiffuseMode::Toon && st.toon_ramp) f |= F_TOON_RAMP;
    if (st.emission_enabled && st.emission_texture) f |= F_EMISSION_TEXTURE;
    if (st.emission_enabled && st.emission_from_albedo) f |= F_GLOW;
    return f;
}

// Sets culling, depth and blending for every draw, so nothing carries over from the previous
// material. A ShaderMaterial without a shader keeps the defaults declared first.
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
            // In the transparent pass a shader marked transparent never writes depth, even with
            // depth_write on, while one not marked so still does. In the opaque pass depth_write
            // alone decides.
            depth_write = o.depth_write && (!transparent_pass || !o.transparent);
        }
    } else {
        const auto& st = static_cast<const StandardMaterial3D&>(m);
        cull = st.cull_mode;
        blend = st.blend_mode;
        depth_test = !st.no_depth_test;
        if (st.depth_draw_mode == DepthDrawMode::Disabled) depth_write = false;
        // Always overrides the pass default, so such a material writes depth even in the
        // transparent pass.
        if (st.depth_draw_mode == DepthDrawMode::Always) depth_write = true;
    }
    if (cull == CullMode::Disabled) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    // GL writes no depth while the test is disabled, so depth_write has no effect on a material
    // without it.
    if (depth_test) {
        glEnable(GL_DEPTH_TEST);
        // Equal depth passes, so a surface can be drawn again over its own depth; GL's default,
        // GL_LESS, would reject it.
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
    // Reverse subtract takes the source from the target: 0.8 in the target and 0.5 at alpha 0.4
    // leave 0.8 - 0.2 = 0.6.
    glBlendEquation(blend == BlendMode::Subtract ? GL_FUNC_REVERSE_SUBTRACT : GL_FUNC_ADD);
    switch (blend) {
        case BlendMode::Mix:
            // Alpha has its own factors so that coverage accumulates: 0.5 over 0.5 gives 0.5 + 0.5
            // * 0.5 = 0.75, where the colour factors would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Add:
        case BlendMode::Subtract:
            // The alpha factors, zero and one, leave the target's alpha as it was, under
            // subtraction as well.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Multiply:
            // Computes src * dst + dst * (1 - alpha). A target of 0.8 under 0.5 at alpha 1 becomes
            // 0.4; black at alpha 0 leaves 0.8 unchanged.
            glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            break;
        case BlendMode::PremultipliedAlpha:
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
}

// Expects `p` to be current. `unit` is the next free texture unit and advances with each texture
// bound, so the caller can see where the material's textures end.
void GlRenderer::bind_user_params(Program& p, const ShaderMaterial& m, int& unit) {
    for (const auto& [name, value] : m.shader_parameters()) {
        const UserUniform& u = p.uniform(name);
        // GLSL compilers drop uniforms the code does not use, so a missing location is skipped
        // without a warning.
        if (u.location < 0) continue;
        if (u.type == GL_SAMPLER_2D) {
            if (const TexturePtr* tex = std::get_if<TexturePtr>(&value)) {
                // OpenGL 3.3 guarantees 16 texture units per fragment shader; textures past the
                // last one are skipped.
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
        // insert reports true only for a new key. The key mixes program id and name hash, so a
        // collision could at worst suppress a message.
        if (warned_params_.insert(key).second)
            log_warn(strformat("shader %s: parameter '%s' does not fit its uniform; left unset",
                               m.shader ? m.shader->path().c_str() : "?", name.c_str()));
    }
    // Parameters this material never set must not keep another material's value (a program is shared
    // by every material of its shader): numbers read zero, samplers white.
    if (!m.shader) return;
    // Sixteen zeros cover a mat4; the shorter vector types read only the first few.
    static const float zeros[16] = {};
    for (const auto& u : m.shader->uniforms()) {
        if (m.shader_parameter(u.name)) continue;
        GLint l = p.uniform(u.name).location;
        if (l < 0) continue;
        // Types here are the names declared in the shader, not GL enums. Each unset sampler gets a
        // unit of its own, or it would read whatever texture its old unit now holds.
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

}  // namespace platform::gl
