// Fragment stage of every 3D surface: albedo, alpha, emission, then light (unless unshaded), fog and
// tone mapping. Lights: one directional sun with a shadow map, and up to MAX_LIGHTS omni/spot lights.
#include "common.glsl"

#define MAX_LIGHTS 8

in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_custom;
in vec3 v_local;

out vec4 frag_color;

uniform vec4 u_albedo;
uniform sampler2D u_albedo_texture;
uniform vec3 u_emission;  // colour times energy
uniform sampler2D u_emission_texture;
uniform float u_roughness;
uniform float u_specular;
uniform float u_alpha_scissor;
uniform vec3 u_camera_position;
uniform vec3 u_uv_scale;
uniform float u_triplanar_sharpness;

uniform vec3 u_ambient;
uniform bool u_sun_enabled;
uniform vec3 u_sun_direction;  // the way the light travels
uniform vec3 u_sun_color;      // colour times energy
uniform bool u_shadow_enabled;
uniform sampler2DShadow u_shadow_map;
uniform mat4 u_shadow_matrix;
uniform float u_shadow_bias;
uniform float u_shadow_texel;
uniform bool u_shadow_fast;  // one filtered tap, four only on a shadow's edge

uniform int u_light_count;
uniform vec4 u_light_position[MAX_LIGHTS];  // xyz, range
uniform vec4 u_light_color[MAX_LIGHTS];     // rgb times energy, attenuation
uniform vec4 u_light_spot[MAX_LIGHTS];      // direction, cos of the cone (-2 for omni)
uniform float u_light_spot_attenuation[MAX_LIGHTS];

uniform int u_toon_bands;
uniform sampler2D u_toon_ramp;
uniform float u_rim;
uniform float u_rim_power;
uniform vec3 u_rim_color;
uniform bool u_receive_shadows;
uniform bool u_fog_enabled;
uniform float u_dither_fade;  // share of the pixels left out, in a 4x4 ordered pattern

// What a shader material's fragment_main may read and write.
vec3 ALBEDO;
float ALPHA;
vec3 EMISSION;
float ROUGHNESS;
vec2 UV;
vec4 COLOR;
vec3 NORMAL;
vec3 VIEW;
vec3 WORLD_POSITION;
vec3 LOCAL_POSITION;
vec4 INSTANCE_CUSTOM;
vec4 FRAGCOORD;
bool UNSHADED_OUT;  // set true to skip lighting for this fragment
#define CAMERA_POSITION u_camera_position

// Light helpers, for shader materials that light themselves (toon looks).
vec3 ambient_light() { return u_ambient; }
vec3 sun_vector() { return u_sun_enabled ? -normalize(u_sun_direction) : vec3(0.0, 1.0, 0.0); }
vec3 sun_color() { return u_sun_enabled ? u_sun_color : vec3(0.0); }

float shadow_factor(vec3 world, vec3 n) {
    if (!u_shadow_enabled || !u_sun_enabled) return 1.0;
    vec4 p = u_shadow_matrix * vec4(world + n * u_shadow_bias, 1.0);
    vec3 c = p.xyz / p.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float z = c.z - 0.0005;
    if (u_shadow_fast) {
        // One tap filters the four nearest texels: wholly lit or wholly shadowed there, the wider
        // filter would say the same but at the very rim, so only a shadow's edge pays for it.
        float one = texture(u_shadow_map, vec3(c.xy, z));
        if (one <= 0.0 || one >= 1.0) return one;
    }
    float s = 0.0;
    for (int dx = -1; dx <= 1; dx += 2)
        for (int dy = -1; dy <= 1; dy += 2)
            s += texture(u_shadow_map, vec3(c.xy + vec2(dx, dy) * 0.5 * u_shadow_texel, z));
    return s * 0.25;
}
float sun_shadow() { return shadow_factor(WORLD_POSITION, NORMAL); }
// The shadow for a face whose normal meets the sun at `ndl`: a face turned away from it lies in its
// own shadow and needs no lookup (without shadow maps nothing is shadowed).
float sun_shadow_facing(float ndl) {
    if (!u_shadow_enabled || !u_sun_enabled) return 1.0;
    return ndl > 0.0 ? sun_shadow() : 0.0;
}

vec4 sample_albedo(sampler2D t) {
#ifdef TRIPLANAR
    vec3 w = pow(abs(NORMAL), vec3(u_triplanar_sharpness));
    w /= max(w.x + w.y + w.z, 1e-4);
    vec3 p = WORLD_POSITION * u_uv_scale;
    return texture(t, p.zy) * w.x + texture(t, p.xz) * w.y + texture(t, p.xy) * w.z;
#else
    return texture(t, UV);
#endif
}

#ifdef USER_CODE
USER_COMMON_CODE
USER_FRAGMENT_CODE
#endif

float diffuse_term(float ndl) {
#ifdef TOON
#ifdef TOON_RAMP
    return texture(u_toon_ramp, vec2(clamp(ndl * 0.5 + 0.5, 0.0, 1.0), 0.5)).r;
#else
    float b = float(max(u_toon_bands, 2));
    return floor(clamp(ndl, 0.0, 1.0) * b + 0.5) / b;
#endif
#else
    return max(ndl, 0.0);
#endif
}

vec3 shade(vec3 albedo) {
    vec3 n = NORMAL;
    vec3 v = VIEW;
    vec3 light = u_ambient * albedo;
    vec3 specular = vec3(0.0);
    float shininess = mix(256.0, 4.0, clamp(ROUGHNESS, 0.0, 1.0));
    if (u_sun_enabled) {
        vec3 l = -normalize(u_sun_direction);
        float ndl = dot(n, l);
        float d = diffuse_term(ndl);
        vec3 h = normalize(l + v);
#ifdef TOON
        float sp = step(0.5, pow(max(dot(n, h), 0.0), shininess)) * u_specular;
#else
        float sp = pow(max(dot(n, h), 0.0), shininess) * u_specular * 0.5 * step(0.0, ndl);
#endif
        // The shadow only scales the sun's light: where there is none (a face turned away from it)
        // the lookup is skipped.
        float sh = u_receive_shadows && (d > 0.0 || sp > 0.0) ? shadow_factor(WORLD_POSITION, n) : 1.0;
        light += albedo * u_sun_color * (d * sh);
        specular += u_sun_color * (sp * sh);
    }
    for (int i = 0; i < u_light_count && i < MAX_LIGHTS; ++i) {
        vec3 to = u_light_position[i].xyz - WORLD_POSITION;
        float dist = length(to);
        float range = u_light_position[i].w;
        if (dist >= range) continue;
        vec3 l = to / max(dist, 1e-4);
        float att = pow(1.0 - dist / range, max(u_light_color[i].w, 0.01));
        if (u_light_spot[i].w > -1.5) {
            float c = dot(-l, normalize(u_light_spot[i].xyz));
            if (c < u_light_spot[i].w) continue;
            float edge = (c - u_light_spot[i].w) / max(1.0 - u_light_spot[i].w, 1e-4);
            att *= pow(clamp(edge, 0.0, 1.0), max(u_light_spot_attenuation[i], 0.01));
        }
        light += albedo * u_light_color[i].rgb * diffuse_term(dot(n, l)) * att;
    }
    vec3 rim = u_rim * pow(1.0 - clamp(dot(n, v), 0.0, 1.0), max(u_rim_power, 0.01)) * u_rim_color *
               (u_sun_enabled ? u_sun_color : vec3(1.0));
    return light + specular + rim * albedo;
}

// A glow's light tone-mapped on its brightest channel: the hue stays, and light beyond what the
// screen shows lightens it toward white by at most GLOW_WHITE_LIMIT (a ring at energy 2 and a rune
// bar at 4 read as bright ink, the bar a little paler, neither as a white blot).
#define GLOW_WHITE_LIMIT 0.35
vec3 glow_tonemap(vec3 c) {
    c = max(c, vec3(0.0));
    float peak = max(c.r, max(c.g, c.b));
    if (peak <= 1e-5) return vec3(0.0);
    float shown = apply_tonemap(vec3(peak)).r;
    float over = max(peak * u_exposure, 1.0);
    float whiten = GLOW_WHITE_LIMIT * (1.0 - 1.0 / over);
    return mix(c / peak, vec3(1.0), whiten) * shown;
}

// The threshold of this pixel in a 4x4 ordered (Bayer) pattern, in (0, 1).
float dither_threshold(vec2 frag) {
    ivec2 p = ivec2(mod(frag, 4.0));
    int i = p.x + p.y * 4;
    const int bayer[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
    return (float(bayer[i]) + 0.5) / 16.0;
}

void main() {
#ifdef DITHER
    if (u_dither_fade > 0.0 && dither_threshold(gl_FragCoord.xy) < u_dither_fade) discard;
#endif
    UV = v_uv;
    COLOR = v_color;
    NORMAL = normalize(v_normal);
    if (!gl_FrontFacing) NORMAL = -NORMAL;
    WORLD_POSITION = v_world;
    LOCAL_POSITION = v_local;
    VIEW = normalize(u_camera_position - v_world);
    INSTANCE_CUSTOM = v_custom;
    FRAGCOORD = gl_FragCoord;
    UNSHADED_OUT = false;
    ROUGHNESS = u_roughness;
    vec4 base = u_albedo;
#ifdef VERTEX_COLOR
    base *= COLOR;
#endif
#ifdef INSTANCED
#ifndef VERTEX_COLOR
    base *= COLOR;
#endif
#endif
#ifdef ALBEDO_TEXTURE
    base *= sample_albedo(u_albedo_texture);
#endif
    ALBEDO = base.rgb;
    ALPHA = base.a;
    EMISSION = u_emission;
#ifdef GLOW
    EMISSION *= base.rgb;
#endif
#ifdef EMISSION_TEXTURE
    EMISSION *= texture(u_emission_texture, UV).rgb;
#endif
#ifdef USER_FRAGMENT
    fragment_main();
#endif
#ifdef ALPHA_SCISSOR
    if (ALPHA < u_alpha_scissor) discard;
    ALPHA = 1.0;
#endif
    vec3 c;
#ifdef UNSHADED
    c = ALBEDO;
#else
    c = UNSHADED_OUT ? ALBEDO : shade(ALBEDO);
#endif
    c += EMISSION;
    if (u_fog_enabled) {
        // Blended looks fade with the fog rather than taking its colour: an additive glow far off adds
        // nothing, not a patch of fog colour on top of the fogged scene behind it.
        float d = length(u_camera_position - v_world);
#if defined(FOG_FADE)
        c *= 1.0 - fog_amount(d);
#elif defined(FOG_TO_WHITE)
        c = mix(c, vec3(1.0), fog_amount(d));
#else
        c = apply_fog(c, d);
#endif
    }
#ifdef GLOW
    frag_color = vec4(glow_tonemap(c), clamp(ALPHA, 0.0, 1.0));
#else
    frag_color = vec4(apply_tonemap(c), clamp(ALPHA, 0.0, 1.0));
#endif
}
