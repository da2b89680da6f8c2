// The passes of a frame: clearing the frame target, each viewport's shadow map, sky, opaque and
// transparent items and screen shaders, the copy to where the viewport is shown, the canvas over it
// all, and the final copy to the window.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/log.h"
#include "platform/render/gl_renderer_internal.h"

namespace platform::gl {

void GlRenderer::begin_frame(RenderWorld& world, glm::ivec2 target_size) {
    ++frame_serial_;
    timer_.begin_frame(frame_serial_);
    timer_.enter(FramePass::Opaque);
    window_size_ = glm::max(target_size, glm::ivec2(1));
    ensure_target(frame_, window_size_, 0);
    drop_stale_targets(world);
    env_ = world.environment() ? world.environment().get() : &default_env_;
    shadow_fast_ = world.frame_options.fast_shadow_lookup;
    dither_everywhere_ = !world.frame_options.dither_only_where_faded;
    present_direct_ = world.frame_options.direct_present;
    // The sun is the same for every view; point lights are chosen per view (set_view_lights).
    const DirectionalLight3D* sun = world.sun();
    sun_on_ = sun != nullptr;
    if (sun) {
        sun_dir_ = sun->direction();
        sun_color_ = sun->color * sun->energy;
        shadow_bias_ = sun->shadow_bias;
    }
    if (sun && sun->shadow_enabled && shadow_size_ != world.directional_shadow_size())
        ensure_shadow_map(world.directional_shadow_size());
    else if (shadow_map_ && (!sun || !sun->shadow_enabled))
        drop_shadow_maps();
    glBindFramebuffer(GL_FRAMEBUFFER, frame_fbo());
    glViewport(0, 0, window_size_.x, window_size_.y);
    glDisable(GL_SCISSOR_TEST);
    // The main view covers the whole frame target (drawn into it or copied over it) before the canvas.
    if (!world.frame_options.direct_main_view && !present_direct_) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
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
            // A glow's emission is its own colour: the shader multiplies the energy by the albedo.
            const glm::vec3 em = !st.emission_enabled    ? glm::vec3(0.0f)
                                 : st.emission_from_albedo ? glm::vec3(st.emission_energy)
                                                           : st.emission * st.emission_energy;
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

void GlRenderer::draw_sky(const RenderWorld& world, const ViewSetup& view, bool behind_depth) {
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
    if (!behind_depth) {
        fullscreen(p);
        return;
    }
    // After the opaque objects: only where the depth is still the cleared far plane.
    glBindVertexArray(empty_vao_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Saves the live map's static depth under this frame's mover rectangles into the patch map, packed
// in rows as wide as the live map (which every rectangle fits), the patch map grown when they need more.
void GlRenderer::save_mover_patches() {
    mover_patches_.clear();
    int x = 0, y = 0, row = 0;
    for (const glm::ivec4& r : mover_rects_) {
        const int w = r.z - r.x, h = r.w - r.y;
        if (x + w > shadow_size_) {
            x = 0;
            y += row;
            row = 0;
        }
        mover_patches_.emplace_back(x, y);
        x += w;
        row = std::max(row, h);
    }
    if (mover_patches_.empty()) return;
    const glm::ivec2 need(shadow_size_, y + row);
    if (need.y > max_texture_size_) {
        // More than one patch map holds: the next frame draws the static shadow again instead.
        mover_patches_.clear();
        static_shadow_valid_ = false;
        return;
    }
    if (need.x != patch_size_.x || need.y > patch_size_.y) {
        // In steps of 128 rows, so a fighter's rectangle growing by a texel does not remake it.
        patch_size_ = {need.x, std::min(max_texture_size_, (need.y + 127) / 128 * 128)};
        make_depth_map(patch_map_, patch_fbo_, patch_size_);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, shadow_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, patch_fbo_);
    for (size_t i = 0; i < mover_rects_.size(); ++i) {
        const glm::ivec4& r = mover_rects_[i];
        const glm::ivec2 p = mover_patches_[i];
        glBlitFramebuffer(r.x, r.y, r.z, r.w, p.x, p.y, p.x + r.z - r.x, p.y + r.w - r.y, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
}

// Puts the saved static depth back where the last frame's movers were drawn.
void GlRenderer::restore_mover_patches() {
    if (mover_patches_.size() != mover_rects_.size() || !patch_fbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, patch_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadow_fbo_);
    for (size_t i = 0; i < mover_rects_.size(); ++i) {
        const glm::ivec4& r = mover_rects_[i];
        const glm::ivec2 p = mover_patches_[i];
        glBlitFramebuffer(p.x, p.y, p.x + r.z - r.x, p.y + r.w - r.y, r.x, r.y, r.z, r.w, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
}

// The texels a moving caster covers in the live map (its box as the light sees it, with a margin for
// the filter and the bias), merged into the rectangles the next frame restores.
void GlRenderer::add_mover_rect(const DrawItem& item) {
    if (!item.owner) return;
    const glm::mat4& m = item.model;
    const AABB box = item.owner->local_aabb().transformed(Transform3D(glm::mat3(m), glm::vec3(m[3])));
    glm::vec2 lo(1e9f), hi(-1e9f);
    const glm::vec3 e = box.end();
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 c = shadow_matrix_ * glm::vec4(i & 1 ? e.x : box.position.x, i & 2 ? e.y : box.position.y,
                                                       i & 4 ? e.z : box.position.z, 1.0f);
        const glm::vec2 t = (glm::vec2(c) / c.w * 0.5f + 0.5f) * static_cast<float>(shadow_size_);
        lo = glm::min(lo, t);
        hi = glm::max(hi, t);
    }
    constexpr int MARGIN = 3;  // texels
    glm::ivec4 r(static_cast<int>(std::floor(lo.x)) - MARGIN, static_cast<int>(std::floor(lo.y)) - MARGIN,
                 static_cast<int>(std::ceil(hi.x)) + MARGIN, static_cast<int>(std::ceil(hi.y)) + MARGIN);
    r = glm::clamp(r, glm::ivec4(0), glm::ivec4(shadow_size_));
    if (r.z <= r.x || r.w <= r.y) return;
    // Merge with every rectangle it meets, until it meets none (parts of one fighter become one).
    for (size_t i = 0; i < mover_rects_.size();) {
        const glm::ivec4& o = mover_rects_[i];
        if (o.x <= r.z && r.x <= o.z && o.y <= r.w && r.y <= o.w) {
            r = glm::ivec4(std::min(r.x, o.x), std::min(r.y, o.y), std::max(r.z, o.z), std::max(r.w, o.w));
            mover_rects_[i] = mover_rects_.back();
            mover_rects_.pop_back();
            i = 0;
        } else {
            ++i;
        }
    }
    mover_rects_.push_back(r);
}

void GlRenderer::render_shadow_map(const RenderWorld& world, const DrawList& list, RenderStats& stats) {
    const DirectionalLight3D* sun = world.sun();
    shadow_on_ = false;
    if (!sun || !sun->shadow_enabled || !shadow_map_ ||
        (list.shadow_casters.empty() && list.static_shadow_casters.empty()))
        return;
    const bool keep = list.shadow_fitted && world.frame_options.keep_static_shadows;
    shadow_matrix_ = list.shadow.projection * list.shadow.view;
    ViewSetup sv;
    sv.view = list.shadow.view;
    sv.projection = list.shadow.projection;
    sv.eye = list.shadow.eye;
    const ViewSetup* saved = view_;
    view_ = &sv;
    ++view_stamp_;
    timer_.enter(FramePass::Shadow);
    glViewport(0, 0, shadow_size_, shadow_size_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    if (keep) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
        if (list.static_shadows_changed || !static_shadow_valid_) {
            glClear(GL_DEPTH_BUFFER_BIT);
            for (const DrawItem& d : list.static_shadow_casters)
                draw_item(d, true, stats);
            static_shadow_valid_ = true;
        } else {
            // Where the movers were last frame; everywhere else the live map holds only static depth.
            restore_mover_patches();
        }
        mover_rects_.clear();
        for (const DrawItem& d : list.shadow_casters)
            add_mover_rect(d);
        save_mover_patches();
        for (const DrawItem& d : list.shadow_casters)
            draw_item(d, true, stats);
    } else {
        static_shadow_valid_ = false;
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
        glClear(GL_DEPTH_BUFFER_BIT);
        for (const DrawItem& d : list.static_shadow_casters)
            draw_item(d, true, stats);
        for (const DrawItem& d : list.shadow_casters)
            draw_item(d, true, stats);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    view_ = saved;
    ++view_stamp_;
    shadow_on_ = true;
}

void GlRenderer::draw_viewport(RenderWorld& world, Viewport& vp, const ViewSetup* view,
                               const DrawList& list) {
    const glm::ivec2 rsize = vp.render_size();
    // The main view with nothing that needs its own picture draws straight into the frame target.
    bool screen_passes = false;
    for (const auto& sm : vp.screen_shaders)
        screen_passes = screen_passes || (sm && sm->shader && sm->shader->kind() == ShaderKind::Screen &&
                                          screen_program(*sm->shader));
    const bool direct = vp.is_main() && world.frame_options.direct_main_view && !present_direct_ &&
                        !screen_passes && vp.msaa == Msaa::Off && rsize == window_size_;
    Target& t = direct ? frame_ : targets_[&vp];
    if (!direct) ensure_target(t, rsize, static_cast<int>(vp.msaa));
    RenderStats& stats = vp._stats();
    ++view_stamp_;
    view_ = view;
    if (view) {
        set_view_lights(world, *view);
        render_shadow_map(world, list, stats);
    } else {
        shadow_on_ = false;
    }
    ++view_stamp_;

    timer_.enter(FramePass::Opaque);
    glBindFramebuffer(GL_FRAMEBUFFER, t.msaa_fbo ? t.msaa_fbo : t.fbo);
    glViewport(0, 0, rsize.x, rsize.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const bool clear_only = vp.transparent_background || env_->background == Environment::Background::Clear;
    glm::vec3 bg =
        env_->background == Environment::Background::Color ? env_->background_color : glm::vec3(0.0f);
    glClearColor(bg.r, bg.g, bg.b, vp.transparent_background ? 0.0f : 1.0f);
    const bool sky = view && !clear_only && env_->background == Environment::Background::Sky;
    const bool sky_last = sky && world.frame_options.sky_after_opaque;
    // A sky drawn last fills every pixel the opaque objects leave: its colour needs no clear.
    glClear((sky_last ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (view) {
        if (sky && !sky_last) {
            timer_.enter(FramePass::Sky);
            draw_sky(world, *view, false);
        }
        for (const DrawItem& d : list.opaque) {
            timer_.enter(d.outline ? FramePass::Outlines : FramePass::Opaque);
            draw_item(d, false, stats);
        }
        if (sky_last) {
            timer_.enter(FramePass::Sky);
            draw_sky(world, *view, true);
        }
        timer_.enter(FramePass::Transparent);
        for (const DrawItem& d : list.transparent)
            draw_item(d, false, stats);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    timer_.enter(FramePass::Upscale);
    // A multisampled main view at window size with no screen shader resolves straight to where it is
    // shown, without the copy through its own picture.
    const bool resolve_to_frame = t.msaa_fbo && vp.is_main() && !screen_passes && rsize == window_size_ &&
                                  world.frame_options.direct_main_view && resolve_to_frame_works_;
    if (resolve_to_frame) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msaa_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_fbo());
        if (present_direct_ && !resolve_to_frame_checked_) {
            // The window's own buffer may differ from ours in format, which a resolve does not allow:
            // try once, and copy through the picture from then on if the driver refuses.
            while (glGetError() != GL_NO_ERROR) {
            }
        }
        glBlitFramebuffer(0, 0, rsize.x, rsize.y, 0, 0, rsize.x, rsize.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (present_direct_ && !resolve_to_frame_checked_) {
            resolve_to_frame_checked_ = true;
            resolve_to_frame_works_ = glGetError() == GL_NO_ERROR;
        }
    }
    if (t.msaa_fbo && !(resolve_to_frame && resolve_to_frame_works_)) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msaa_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
        glBlitFramebuffer(0, 0, rsize.x, rsize.y, 0, 0, rsize.x, rsize.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    const bool shown = resolve_to_frame && resolve_to_frame_works_;
    // Screen shaders: each reads the picture so far and writes the next one.
    GLuint picture = t.color;
    for (const auto& sm : vp.screen_shaders) {
        if (!sm || !sm->shader || sm->shader->kind() != ShaderKind::Screen) continue;
        Program* p = screen_program(*sm->shader);
        if (!p) continue;
        timer_.enter(FramePass::ScreenFilter);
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
    timer_.enter(FramePass::Upscale);
    if (direct || shown) {
        // Already there.
    } else if (vp.is_main()) {
        copy_texture(picture, frame_fbo(), window_size_);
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
    glBindFramebuffer(GL_FRAMEBUFFER, frame_fbo());
    glViewport(0, 0, window_size_.x, window_size_.y);
}

void GlRenderer::draw_canvas(const CanvasMesh& mesh, glm::ivec2 size) {
    timer_.enter(FramePass::Ui);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_fbo());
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
    timer_.enter(FramePass::Present);
    if (!present_direct_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, window_size_.x, window_size_.y, 0, 0, window_size_.x, window_size_.y,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    presented_direct_ = present_direct_;
    timer_.end_frame();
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

}  // namespace platform::gl
